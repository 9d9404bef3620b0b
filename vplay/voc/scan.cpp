// Duration, frame count and first format from the block headers alone, seeking over the
// payloads.
#include "voc/scan.h"

#include <algorithm>
#include <array>

#include "voc/input_buffer.h"

namespace vplay::voc {
namespace {

constexpr std::size_t kTextPreviewBytes = 200;

class Scanner {
 public:
  Scanner(ByteReader& reader, bool loop_endless, BlockObserver* observer)
      : in_(reader, 4096),
        walker_(in_, [this](const Fault& warning) { report(warning); }),
        loop_endless_(loop_endless),
        observer_(observer) {
    if (observer_) {
      walker_.show_every_block();
    }
  }

  // False when asked to stop before the end.
  bool run() {
    if (const Fault fault = walker_.open()) {
      report(fault);
      return false;
    }
    if (observer_) {
      observer_->on_header(walker_.header());
    }
    Block block;
    for (;;) {
      if (in_.stop_requested()) {
        return false;
      }
      if (const Fault fault = walker_.next(block)) {
        report(fault);
        break;
      }
      if (block.kind == BlockKind::end || !take(block)) {
        break;
      }
    }
    if (!summary_.endless && !(clock_ && clock_->saturated())) {
      summary_.frames_at_first_rate = clock_ ? clock_->frames() : 0;
    }
    return true;
  }
  const Summary& summary() const { return summary_; }

 private:
  void report(const Fault& fault) {
    if (observer_) {
      observer_->on_fault(fault);
    }
  }

  // False at an error that ends the walk.
  bool take(const Block& block) {
    std::uint64_t frames = 0;
    std::string_view text;
    std::array<char, kTextPreviewBytes> preview{};
    switch (block.kind) {
      case BlockKind::sound: {
        const std::uint64_t present = in_.skip(block.payload_bytes);
        frames = sample_count(block.format.codec, present, !block.continuation) /
                 block.format.stream.channels;
        if (frames > 0 && !summary_.first_sound) {
          summary_.first_sound = block.format;
          summary_.sole_codec = block.format.codec;
        } else if (frames > 0 && summary_.sole_codec != block.format.codec) {
          summary_.sole_codec.reset();  // the first sound block set it: codecs differ
        }
        add_frames(frames, block.format.stream);
        break;
      }
      case BlockKind::silence:
        frames = block.silence_frames;
        add_frames(frames, block.format.stream);
        break;
      case BlockKind::text:
        if (observer_) {
          const std::size_t wanted = static_cast<std::size_t>(
              std::min<std::uint64_t>(block.payload_bytes, preview.size()));
          const std::size_t got = in_.read(reinterpret_cast<std::uint8_t*>(preview.data()), wanted);
          text = std::string_view(preview.data(), got);
          text = text.substr(0, text.find('\0'));
        }
        break;
      case BlockKind::repeat_start:
        if (in_repeat_) {
          report({FaultCode::nested_repeat, 0, block.offset});  // as playback fails on it
          return false;
        }
        start_repeat(block.value);
        break;
      case BlockKind::repeat_end:
        if (in_repeat_) {
          end_repeat();
        }
        break;
      default:
        break;
    }
    if (observer_) {
      observer_->on_block(block, frames, text);
    }
    return true;
  }

  void add_frames(std::uint64_t frames, StreamFormat format) {
    if (frames == 0) {
      return;
    }
    if (!summary_.first_frames) {
      summary_.first_frames = format;
      clock_.emplace(format.rate_hz);
    }
    summary_.one_format = summary_.one_format && format == *summary_.first_frames;
    clock_->advance(frames, format.rate_hz);
    if (in_repeat_) {
      remember(frames, format.rate_hz);
    }
    const double seconds = double(frames) / format.rate_hz;
    summary_.seconds += seconds;
    body_.seconds += seconds;
  }

  void start_repeat(std::uint16_t count) {
    in_repeat_ = true;
    body_ = Body{};
    body_.count = count;
    if (!in_.seekable()) {
      report({FaultCode::repeat_not_seekable});
      body_.count = 0;  // played once, as playback does
    }
  }

  // A body is counted as its first run and the rest, on a clock of its own that starts at the
  // rest's first change of rate: what every further pass adds.
  void remember(std::uint64_t frames, std::uint32_t rate_hz) {
    if (body_.first_rate_hz == 0) {
      body_.first_rate_hz = rate_hz;
    }
    if (!body_.rest && rate_hz == body_.first_rate_hz) {
      body_.first_frames += frames;
      return;
    }
    if (!body_.rest) {
      body_.rest.emplace(summary_.first_frames->rate_hz);
    }
    body_.rest->advance(frames, rate_hz);
  }

  void end_repeat() {
    in_repeat_ = false;
    if (body_.seconds == 0) {
      return;  // an empty body ends its loop at once
    }
    if (body_.count == kEndlessRepeat) {
      summary_.endless = summary_.endless || loop_endless_;
      return;
    }
    summary_.seconds += body_.seconds * body_.count;
    clock_->repeat(body_.first_frames, body_.first_rate_hz,
                   body_.rest.value_or(FrameClock(summary_.first_frames->rate_hz)), body_.count);
  }

  // The open repeat: its further passes, and the frames of its first one.
  struct Body {
    std::uint16_t count = 0;
    double seconds = 0;
    std::uint32_t first_rate_hz = 0;  // of the body's first run
    std::uint64_t first_frames = 0;
    std::optional<FrameClock> rest;  // the runs after the first
  };

  InputBuffer in_;
  BlockWalker walker_;
  bool loop_endless_;
  BlockObserver* observer_;
  Summary summary_;
  std::optional<FrameClock> clock_;  // at the rate of the first frames
  bool in_repeat_ = false;
  Body body_;
};

}  // namespace

std::optional<Summary> scan(ByteReader& reader, bool loop_endless) {
  if (!reader.seekable() || !reader.seek(0)) {
    return std::nullopt;
  }
  Scanner scanner(reader, loop_endless, nullptr);
  const bool ok = scanner.run();
  reader.seek(0);
  if (!ok) {
    return std::nullopt;
  }
  return scanner.summary();
}

std::optional<Summary> list_blocks(ByteReader& reader, BlockObserver& observer) {
  Scanner scanner(reader, false, &observer);
  if (!scanner.run()) {
    return std::nullopt;
  }
  return scanner.summary();
}

}  // namespace vplay::voc
