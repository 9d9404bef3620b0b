// The block listing: one line per block with its offset, type, length and what it holds.
#include "app/info.h"

#include <cstdio>
#include <optional>

#include "app/exit_status.h"
#include "app/file_reader.h"
#include "app/messages.h"
#include "output/wav_writer.h"
#include "signals/stop_signals.h"
#include "terminal/lines.h"
#include "voc/scan.h"

namespace vplay::app {
namespace {

// Prints a table of the blocks in each voice file, followed by its total duration and the WAV form
// it would convert to. For each file, list_file opens a FileReader and hands it with a Listing to
// voc::list_blocks, which calls back with the header, blocks and faults. The totals come from the
// summary that call returns, while the Listing remembers whether an error was reported; both
// decide the file's status. The stop signals are installed before the first file is opened, since
// FileReader relies on them to end a blocked open or read.
std::string type_name(std::uint8_t type) {
  using voc::BlockType;
  switch (static_cast<BlockType>(type)) {
    case BlockType::terminator:
      return "terminator";
    case BlockType::sound:
      return "sound";
    case BlockType::continuation:
      return "continuation";
    case BlockType::silence:
      return "silence";
    case BlockType::marker:
      return "marker";
    case BlockType::text:
      return "text";
    case BlockType::repeat_start:
      return "repeat start";
    case BlockType::repeat_end:
      return "repeat end";
    case BlockType::extended:
      return "extended";
    case BlockType::new_sound:
      return "new sound";
  }
  // A type byte that matches no enumerator leaves the switch and ends here; on_block prints its
  // number in front, so the block can still be told apart.
  return "unknown";
}

// The division is done in double: 5000 frames at 8000 Hz give "0.625 s". Even the largest 64-bit
// count at 1 Hz takes 26 characters, so the buffer cuts nothing off.
std::string seconds_text(std::uint64_t frames, std::uint32_t rate_hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", double(frames) / rate_hz);
  return text;
}

// "11111 Hz, mono, 8-bit PCM"
std::string sound_text(const voc::SoundFormat& format) {
  return terminal::stream_text(format.stream) + ", " + std::string(voc::codec_name(format.codec));
}

class Listing final : public voc::BlockObserver {
 public:
  explicit Listing(Messages& messages) : messages_(messages) {}

  void on_header(const voc::BlockWalker::Header& header) override {
    // The high byte is the major version and the low byte the minor, in decimal: 0x0114 prints as
    // 1.20.
    std::printf("voice file version %u.%02u, first block at byte %u\n", header.version >> 8,
                header.version & 0xFF, header.data_offset);
    std::printf("%10s  %-16s %8s\n", "byte", "type", "length");
  }

  void on_block(const voc::Block& block, std::uint64_t frames, std::string_view text) override {
    std::printf("%10llu  %-16s %8u  %s\n", static_cast<unsigned long long>(block.offset),
                (std::to_string(block.type) + " " + type_name(block.type)).c_str(), block.length,
                details(block, frames, text).c_str());
  }

  void on_fault(const voc::Fault& fault) override {
    // A warning stays among the block lines on standard output and leaves the exit status alone.
    if (voc::is_warning(fault.code)) {
      std::printf("warning: %s\n", voc::describe(fault).c_str());
    } else {
      // Standard output may be buffered while standard error is not: flushing first keeps the
      // error after the blocks that came before it.
      std::fflush(stdout);
      messages_.error(voc::describe(fault));
      failed_ = true;
    }
  }

  bool failed() const { return failed_; }

 private:
  static std::string details(const voc::Block& block, std::uint64_t frames, std::string_view text) {
    switch (block.kind) {
      case voc::BlockKind::sound:
        return sound_text(block.format) + ", " + seconds_text(frames, block.format.stream.rate_hz) +
               (block.continuation ? " (continued)" : "");
      case voc::BlockKind::silence:
        return "silence, " + terminal::stream_text(block.format.stream) + ", " +
               seconds_text(frames, block.format.stream.rate_hz);
      case voc::BlockKind::marker:
        return "marker " + std::to_string(block.value);
      case voc::BlockKind::text:
        // One payload byte beyond the text is allowed for: 10 characters from 11 bytes close with
        // a plain quote, from 12 bytes with "...".
        return "\"" + terminal::escaped(text) +
               (block.payload_bytes > text.size() + 1 ? "...\"" : "\"");
      case voc::BlockKind::repeat_start:
        return block.value == voc::kEndlessRepeat
                   ? std::string("repeat endlessly")
                   : "repeat " + std::to_string(block.value) + " more times";
      case voc::BlockKind::other:
        // A rate of zero means the block gave no usable format, so it is listed as skipped.
        if (block.type == std::uint8_t(voc::BlockType::extended) && block.format.stream.rate_hz) {
          return sound_text(block.format) + " for the next sound block";
        }
        return "skipped";
      default:
        return "";
    }
  }

  Messages& messages_;
  bool failed_ = false;
};

// Lists `file` on standard output (errors on standard error); an exit status.
int list_file(const std::string& file) {
  Messages messages(file, false, false);
  FileReader reader;
  std::string reason;
  if (!reader.open(file, reason)) {
    messages.error(reason);
    return kBadFile;
  }
  // The name on one line, as a text block's text is shown.
  std::printf("%s:\n", terminal::escaped(file).c_str());
  Listing listing(messages);
  const auto summary = voc::list_blocks(reader, listing);
  if (!summary) {
    return kBadFile;
  }
  std::printf("total %s\n", terminal::format_duration(summary->seconds).c_str());
  if (summary->first_frames) {
    // What --wav makes of it; from an input it cannot scan first, always 16-bit.
    const auto form = output::wav_form(reader.seekable() ? summary : std::nullopt);
    std::printf("as WAV: %s PCM, %s\n", form == output::SampleForm::u8 ? "8-bit" : "16-bit",
                terminal::stream_text(*summary->first_frames).c_str());
  }
  std::fflush(stdout);
  return listing.failed() ? kBadFile : kSuccess;
}

}  // namespace

int list_files(const Command& command) {
  signals::StopSignals::install(false);
  int status = kSuccess;
  for (const std::string& file : command.files) {
    const int file_status = list_file(file);
    if (status == kSuccess) {
      status = file_status;
    }
    if (signals::StopSignals::requested()) {
      signals::StopSignals::reraise();
    }
  }
  return status;
}

}  // namespace vplay::app
