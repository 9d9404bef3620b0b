// Duration and first format from the block headers alone, seeking over the payloads.
#include "voc/scan.h"

#include "voc/input_buffer.h"

namespace vplay::voc {
namespace {

class Scanner {
 public:
  Scanner(ByteReader& reader, bool loop_endless)
      : in_(reader, 4096), walker_(in_, [](const Fault&) {}), loop_endless_(loop_endless) {}

  bool run() {
    if (walker_.open()) {
      return false;
    }
    Block block;
    while (!walker_.next(block) && block.kind != BlockKind::end) {
      take(block);
    }
    return true;
  }
  const Summary& summary() const { return summary_; }

 private:
  void take(const Block& block) {
    switch (block.kind) {
      case BlockKind::sound: {
        const std::uint64_t present = in_.skip(block.payload_bytes);
        const std::uint64_t frames =
            sample_count(block.format.codec, present, !block.continuation) /
            block.format.stream.channels;
        if (frames > 0 && !summary_.first_sound) {
          summary_.first_sound = block.format;
        }
        add_frames(frames, block.format.stream);
        break;
      }
      case BlockKind::silence:
        add_frames(block.silence_frames, block.format.stream);
        break;
      case BlockKind::repeat_start:
        if (!in_repeat_) {
          in_repeat_ = true;
          repeat_count_ = block.value;
          body_seconds_ = 0;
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
  }

  void add_frames(std::uint64_t frames, StreamFormat format) {
    if (frames == 0) {
      return;
    }
    if (!summary_.first_frames) {
      summary_.first_frames = format;
    }
    const double seconds = double(frames) / format.rate_hz;
    summary_.seconds += seconds;
    body_seconds_ += seconds;
  }

  void end_repeat() {
    in_repeat_ = false;
    if (body_seconds_ == 0) {
      return;  // an empty body ends its loop at once
    }
    if (repeat_count_ == kEndlessRepeat) {
      summary_.endless = summary_.endless || loop_endless_;
    } else {
      summary_.seconds += body_seconds_ * repeat_count_;
    }
  }

  InputBuffer in_;
  BlockWalker walker_;
  bool loop_endless_;
  Summary summary_;
  bool in_repeat_ = false;
  std::uint16_t repeat_count_ = 0;
  double body_seconds_ = 0;
};

}  // namespace

std::optional<Summary> scan(ByteReader& reader, bool loop_endless) {
  if (!reader.seekable() || !reader.seek(0)) {
    return std::nullopt;
  }
  Scanner scanner(reader, loop_endless);
  const bool ok = scanner.run();
  reader.seek(0);
  if (!ok) {
    return std::nullopt;
  }
  return scanner.summary();
}

}  // namespace vplay::voc
