// Duration, frame count and first format from the block headers alone, seeking over the
// payloads.
#include "voc/scan.h"

#include <algorithm>
#include <array>
#include <vector>

#include "voc/input_buffer.h"

namespace vplay::voc {
namespace {

// Runs of a repeated body remembered to count its passes at the first rate; a body of more
// varied runs leaves the frame count unknown.
constexpr std::size_t kMaxBodyRuns = 256;
constexpr std::size_t kTextPreviewBytes = 200;

struct Run {
  std::uint64_t frames;
  std::uint32_t rate_hz;
};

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
      if (const Fault fault = walker_.next(block)) {
        report(fault);
        break;
      }
      if (block.kind == BlockKind::end) {
        break;
      }
      take(block);
    }
    if (countable_ && !summary_.endless) {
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

  void take(const Block& block) {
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
        if (!in_repeat_) {
          in_repeat_ = true;
          repeat_count_ = block.value;
          body_seconds_ = 0;
          body_runs_.clear();
          body_too_varied_ = false;
        }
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
    body_seconds_ += seconds;
  }

  void remember(std::uint64_t frames, std::uint32_t rate_hz) {
    if (!body_runs_.empty() && body_runs_.back().rate_hz == rate_hz) {
      body_runs_.back().frames += frames;
    } else if (body_runs_.size() < kMaxBodyRuns) {
      body_runs_.push_back({frames, rate_hz});
    } else {
      body_too_varied_ = true;
    }
  }

  void end_repeat() {
    in_repeat_ = false;
    if (body_seconds_ == 0) {
      return;  // an empty body ends its loop at once
    }
    if (repeat_count_ == kEndlessRepeat) {
      summary_.endless = summary_.endless || loop_endless_;
      return;
    }
    summary_.seconds += body_seconds_ * repeat_count_;
    count_repeats();
  }

  // The frames of the further passes, at the first rate.
  void count_repeats() {
    if (body_runs_.size() == 1) {
      clock_->advance(body_runs_[0].frames * repeat_count_, body_runs_[0].rate_hz);
      return;
    }
    if (body_too_varied_) {
      countable_ = false;
      return;
    }
    for (unsigned pass = 0; pass < repeat_count_; ++pass) {
      for (const Run& run : body_runs_) {
        clock_->advance(run.frames, run.rate_hz);
      }
    }
  }

  InputBuffer in_;
  BlockWalker walker_;
  bool loop_endless_;
  BlockObserver* observer_;
  Summary summary_;
  std::optional<FrameClock> clock_;  // at the rate of the first frames
  bool countable_ = true;
  bool in_repeat_ = false;
  std::uint16_t repeat_count_ = 0;
  double body_seconds_ = 0;
  std::vector<Run> body_runs_;
  bool body_too_varied_ = false;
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
