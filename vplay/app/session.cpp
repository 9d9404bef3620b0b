// Playback (device, keys, signals, progress) and conversion to WAV, both streaming chunk by
// chunk from the decoder.
#include "app/session.h"

#include <memory>
#include <optional>
#include <vector>

#include "app/file_reader.h"
#include "app/messages.h"
#include "console/report.h"
#include "console/terminal.h"
#include "output/audio_device.h"
#include "output/wav_writer.h"
#include "voc/decoder.h"
#include "voc/scan.h"

namespace vplay::app {
namespace {

constexpr std::size_t kPlayChunkFrames = 1024;  // small, so the queue stays short
constexpr std::size_t kWavChunkFrames = 16384;
constexpr double kQueueAheadSeconds = 0.25;  // decoded ahead of what is heard
constexpr int kPollMs = 10;
constexpr double kProgressEverySeconds = 0.1;

// An open voice file and its first decoded frames.
class Source {
 public:
  Source(Messages& messages, bool loop_endless, std::size_t chunk_frames)
      : messages_(messages), loop_endless_(loop_endless), frames_(2 * chunk_frames) {}

  // Opens the file (scanning it first when asked) and checks the header; an exit status on
  // failure.
  std::optional<int> open(const std::string& path, bool scan) {
    std::string reason;
    if (!reader_.open(path, reason)) {
      messages_.error(reason);
      return kBadFile;
    }
    if (scan) {
      summary_ = voc::scan(reader_, loop_endless_);
    }
    decoder_ =
        std::make_unique<voc::Decoder>(reader_, voc::DecodeOptions{loop_endless_}, &messages_);
    if (const voc::Fault fault = decoder_->open()) {
      messages_.error(voc::describe(fault));
      return kBadFile;
    }
    return std::nullopt;
  }

  // Decodes the first chunk, which gives the format to start with; an exit status on failure.
  std::optional<int> start() {
    if (next() == 0) {
      messages_.error(voc::describe(decoder_->error()));
      return kBadFile;
    }
    return std::nullopt;
  }

  // Decodes the next chunk; 0 at the end.
  std::size_t next() {
    count_ = decoder_->read(frames_.data(), frames_.size() / 2);
    return count_;
  }
  const std::int16_t* frames() const { return frames_.data(); }
  std::size_t count() const { return count_; }
  voc::StreamFormat format() const { return decoder_->format(); }
  const std::optional<voc::Summary>& summary() const { return summary_; }
  // After the last chunk: reports an error that cut the file short; true if there was one.
  bool report_error() const {
    const voc::Fault fault = decoder_->error();
    if (fault && fault.code != voc::FaultCode::no_sound_data) {
      messages_.error(voc::describe(fault));
      return true;
    }
    return false;
  }

 private:
  Messages& messages_;
  bool loop_endless_;
  FileReader reader_;
  std::optional<voc::Summary> summary_;
  std::unique_ptr<voc::Decoder> decoder_;
  std::vector<std::int16_t> frames_;
  std::size_t count_ = 0;
};

class Playback {
 public:
  Playback(Messages& messages, Source& source, output::AudioDevice& device,
           console::Terminal& terminal)
      : messages_(messages), source_(source), device_(device), terminal_(terminal) {}

  // Plays to the end or until stopped; false when a chunk could not be queued.
  bool run() {
    std::string error;
    if (!device_.queue(source_.frames(), source_.count(), source_.format(), error)) {
      return fail(error);
    }
    device_.start();
    while (wait_while_queued(kQueueAheadSeconds) && source_.next() > 0) {
      if (!device_.queue(source_.frames(), source_.count(), source_.format(), error)) {
        return fail(error);
      }
    }
    if (stopped_) {
      device_.clear();
      return true;
    }
    if (!device_.queue_tail(error)) {
      return fail(error);
    }
    wait_while_queued(0);
    show_progress(true);
    return true;
  }

 private:
  // Waits while more than `seconds` of audio are queued; false when stopped meanwhile.
  bool wait_while_queued(double seconds) {
    while (!stopped_ && device_.queued_seconds() > seconds) {
      stopped_ = terminal_.wait_key(kPollMs) || console::StopSignals::requested();
      show_progress(false);
    }
    stopped_ = stopped_ || console::StopSignals::requested();
    return !stopped_;
  }

  void show_progress(bool at_end) {
    const double played = device_.played_seconds();
    if (!at_end && played - shown_seconds_ < kProgressEverySeconds) {
      return;
    }
    shown_seconds_ = played;
    const auto& summary = source_.summary();
    const double total = summary ? summary->seconds : 0;
    messages_.progress(console::progress_line(at_end ? std::max(played, total) : played, total,
                                              summary && summary->endless));
  }

  bool fail(const std::string& error) {
    messages_.error("cannot play: " + error);
    return false;
  }

  Messages& messages_;
  Source& source_;
  output::AudioDevice& device_;
  console::Terminal& terminal_;
  bool stopped_ = false;
  double shown_seconds_ = -1;
};

}  // namespace

int play(const Command& command) {
  console::StopSignals::install();
  Messages messages(command.file, command.quiet, true);
  // Keys can stop an endless repeat only when standard input is a terminal.
  console::Terminal terminal;
  const bool keys = console::Terminal::keys_available();
  Source source(messages, keys, kPlayChunkFrames);
  if (const auto status = source.open(command.file, true)) {
    return *status;
  }
  // The scan tells the format of the first frames, so the device opens and the line on what
  // is played comes before any text block is shown. Without it the first chunk tells.
  const auto& summary = source.summary();
  const bool scanned = summary && summary->first_frames;
  if (!scanned) {
    if (const auto status = source.start()) {
      return *status;
    }
  }
  const voc::StreamFormat first_frames = scanned ? *summary->first_frames : source.format();
  output::AudioDevice device;
  std::string reason;
  if (!device.open(first_frames, reason)) {
    messages.error("no audio device: " + reason);
    return kNoAudioDevice;
  }
  messages.info(console::describe_playback(command.file, summary, first_frames));
  if (scanned) {
    if (const auto status = source.start()) {
      return *status;
    }
  }
  if (keys && terminal.enter_key_mode()) {
    messages.info("Press any key to stop");
  }
  const bool played = Playback(messages, source, device, terminal).run();
  device.close();
  terminal.restore();
  messages.end_progress();
  if (console::StopSignals::requested()) {
    console::StopSignals::reraise();
  }
  return played && !source.report_error() ? kPlayed : kBadFile;
}

int write_wav(const Command& command) {
  console::StopSignals::install();
  Messages messages(command.file, command.quiet, false);
  Source source(messages, false, kWavChunkFrames);
  if (const auto status = source.open(command.file, false)) {
    return *status;
  }
  if (const auto status = source.start()) {
    return *status;
  }
  output::WavWriter wav;
  std::string error;
  if (!wav.open(command.wav_path, source.format(), error)) {
    messages.error_about(command.wav_path, error);
    return kOutputNotWritten;
  }
  do {
    if (!wav.write(source.frames(), source.count(), source.format(), error)) {
      messages.error_about(command.wav_path, error);
      return kOutputNotWritten;
    }
    if (console::StopSignals::requested()) {
      wav.abandon();
      console::StopSignals::reraise();
    }
  } while (source.next() > 0);
  if (source.report_error()) {
    return kBadFile;
  }
  if (!wav.commit(error)) {
    messages.error_about(command.wav_path, error);
    return kOutputNotWritten;
  }
  return kPlayed;
}

}  // namespace vplay::app
