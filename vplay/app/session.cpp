// Playback (device, keys, signals, progress) and conversion to WAV, both streaming chunk by
// chunk from the decoder.
#include "app/session.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "app/file_reader.h"
#include "app/info.h"
#include "app/messages.h"
#include "console/report.h"
#include "console/terminal.h"
#include "output/audio_device.h"
#include "output/output_file.h"
#include "output/wav_writer.h"
#include "voc/decoder.h"
#include "voc/scan.h"

namespace vplay::app {
namespace {

constexpr std::size_t kPlayChunkFrames = 1024;  // small, so the queue stays short
// The queue is filled to the first mark, then left to drain to the second before it is filled
// again, so playback wakes a few times a second.
constexpr double kQueueAheadSeconds = 0.5;
constexpr double kRefillSeconds = 0.25;
constexpr double kProgressEverySeconds = 0.1;

// An open voice file and its first decoded frames.
class Source {
 public:
  Source(Messages& messages, bool loop_endless, std::size_t chunk_frames)
      : messages_(messages), loop_endless_(loop_endless), frames_(2 * chunk_frames) {}

  // Opens the file; an exit status on failure.
  std::optional<int> open(const std::string& path) {
    std::string reason;
    if (!reader_.open(path, reason)) {
      messages_.error(reason);
      return kBadFile;
    }
    return std::nullopt;
  }

  // Scans the file first when asked (where it can seek), then checks the header; an exit
  // status on failure.
  std::optional<int> begin(bool scan) {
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
  voc::Decoder& decoder() { return *decoder_; }
  const std::optional<voc::Summary>& summary() const { return summary_; }
  FileReader& reader() { return reader_; }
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

// Suspends with the terminal restored on SIGTSTP, and takes keys again once continued.
void follow_job_control(console::Terminal& terminal, bool& want_keys) {
  bool resumed = console::StopSignals::take_continue();
  if (console::StopSignals::take_suspend()) {
    want_keys = want_keys || terminal.in_key_mode();
    terminal.restore();
    // Returns once continued, or at once where the job may not stop (an orphaned process
    // group, as under a shell without job control): keys are taken again either way.
    console::StopSignals::suspend_now();
    resumed = true;
  }
  if (resumed && want_keys) {
    terminal.enter_key_mode();  // in the foreground only
  }
}

class Playback {
 public:
  Playback(Messages& messages, Source& source, output::AudioDevice& device,
           console::Terminal& terminal, bool& want_keys)
      : messages_(messages),
        source_(source),
        device_(device),
        terminal_(terminal),
        want_keys_(want_keys) {}

  // Plays to the end or until stopped; false when a chunk could not be queued.
  bool run() {
    std::string error;
    device_.start();
    if (!queue_chunk(error)) {
      return fail(error);
    }
    bool more = true;
    while (more && !stopped_) {
      while (more && !stopped_ && device_.queued_seconds() < kQueueAheadSeconds) {
        more = source_.next() > 0;
        if (more && !queue_chunk(error)) {
          return fail(error);
        }
      }
      wait_while_queued(kRefillSeconds);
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

  bool stopped_by_key() const { return key_pressed_; }

 private:
  // Queues the decoded chunk. Frames of a rate far below the device's are queued a few at a
  // time, waiting between them, so that their converted audio never piles up in the queue.
  bool queue_chunk(std::string& error) {
    const voc::StreamFormat format = source_.format();
    const std::size_t piece = std::max<std::size_t>(
        1, std::size_t{kPlayChunkFrames} * format.rate_hz / device_.rate_hz());
    const std::size_t count = source_.count();
    for (std::size_t done = 0; done < count && !stopped_; done += piece) {
      const std::size_t frames = std::min(piece, count - done);
      if (!device_.queue(source_.frames() + done * format.channels, frames, format, error)) {
        return false;
      }
      if (done + frames < count) {
        wait_while_queued(kQueueAheadSeconds);
      }
    }
    return true;
  }

  // Sleeps on the terminal while more than `seconds` of audio are queued, waking for a key, a
  // signal or the next progress line.
  void wait_while_queued(double seconds) {
    while (!stopped_) {
      const double queued = device_.queued_seconds();
      if (queued <= seconds) {
        return;
      }
      double wait = queued - seconds;
      if (messages_.shows_progress()) {
        wait = std::min(wait, kProgressEverySeconds);
      }
      key_pressed_ = terminal_.wait_key(static_cast<int>(std::ceil(wait * 1000)));
      follow_job_control(terminal_, want_keys_);
      stopped_ = key_pressed_ || console::StopSignals::requested();
      show_progress(false);
    }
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
  bool& want_keys_;
  bool stopped_ = false;
  bool key_pressed_ = false;
  double shown_seconds_ = -1;
};

struct PlayResult {
  int status = kPlayed;
  bool stop_all = false;  // a key or a signal stopped playback
};

PlayResult play_file(const std::string& file, bool quiet, bool keys, console::Terminal& terminal,
                     bool& want_keys) {
  Messages messages(file, quiet, true);
  // Keys can stop an endless repeat only when standard input is a terminal.
  Source source(messages, keys, kPlayChunkFrames);
  if (const auto status = source.open(file)) {
    return {*status};
  }
  if (const auto status = source.begin(true)) {
    return {*status};
  }
  // The scan tells the format of the first frames, so the device opens and the line on what
  // is played comes before any text block is shown. Without it the first chunk tells.
  const auto& summary = source.summary();
  const bool scanned = summary && summary->first_frames;
  if (!scanned) {
    if (const auto status = source.start()) {
      return {*status};
    }
  }
  const voc::StreamFormat first_frames = scanned ? *summary->first_frames : source.format();
  output::AudioDevice device;
  std::string reason;
  if (!device.open(first_frames, reason)) {
    messages.error("no audio device: " + reason);
    return {kNoAudioDevice, true};
  }
  messages.info(console::describe_playback(file, summary, first_frames));
  if (keys && (terminal.in_key_mode() || terminal.enter_key_mode())) {
    want_keys = true;
    messages.info("Press any key to stop");
  }
  if (scanned) {
    if (const auto status = source.start()) {
      return {*status};
    }
  }
  Playback playback(messages, source, device, terminal, want_keys);
  const bool played = playback.run();
  device.close();
  messages.end_progress();
  const bool stop_all = playback.stopped_by_key() || console::StopSignals::requested();
  return {played && !source.report_error() ? kPlayed : kBadFile, stop_all};
}

// Ends the process by the stop signal, when one came.
void stop_if_asked(output::OutputFile& file) {
  if (console::StopSignals::requested()) {
    file.abandon();
    console::StopSignals::reraise();
  }
}

}  // namespace

int play(const Command& command) {
  console::Terminal terminal;
  const bool reads_standard_input =
      std::find(command.files.begin(), command.files.end(), "-") != command.files.end();
  const bool keys = !reads_standard_input && console::Terminal::keys_available();
  // Suspending needs care only when the terminal is in key mode.
  console::StopSignals::install(keys);
  bool want_keys = false;
  int status = kPlayed;
  for (const std::string& file : command.files) {
    const PlayResult result = play_file(file, command.quiet, keys, terminal, want_keys);
    if (status == kPlayed) {
      status = result.status;
    }
    if (result.stop_all || console::StopSignals::requested()) {
      break;
    }
  }
  terminal.restore();
  if (console::StopSignals::requested()) {
    console::StopSignals::reraise();
  }
  return status;
}

int write_wav(const Command& command) {
  console::StopSignals::install(false);
  const std::string& file = command.files.front();
  Messages messages(file, command.quiet, false);
  Source source(messages, false, 0);  // the WAV writer decodes into buffers of its own
  output::OutputFile out({console::StopSignals::requested, console::StopSignals::wake_fd()});
  // Reports a failure, unless a stop signal caused it: then the process ends by that signal.
  const auto failed = [&](int status, const std::string& path, const std::string& error) {
    stop_if_asked(out);
    if (!error.empty()) {
      messages.error_about(path, error);
    }
    out.abandon();
    return status;
  };
  if (const auto status = source.open(file)) {
    return failed(*status, file, "");
  }
  std::string error;
  if (!out.open(command.wav_path, source.reader().identity(), error)) {
    return failed(kOutputNotWritten, command.wav_path, error);
  }
  // The scan tells the WAV's form, and a stream's header declares the frames it counts at the
  // first rate.
  if (const auto status = source.begin(true)) {
    return failed(*status, file, "");
  }
  const auto& summary = source.summary();
  const auto expected = summary ? summary->frames_at_first_rate : std::nullopt;
  voc::Decoder& decoder = source.decoder();
  const std::optional<voc::StreamFormat> first = decoder.next_format();
  if (!first) {
    messages.error(voc::describe(decoder.error()));
    return failed(kBadFile, file, "");
  }
  output::WavWriter wav(out, *first, expected, output::wav_form(summary));
  if (!wav.start(error)) {
    return failed(kOutputNotWritten, command.wav_path, error);
  }
  for (bool ended = false; !ended;) {
    if (!wav.write_next(decoder, ended, error)) {
      return failed(kOutputNotWritten, command.wav_path, error);
    }
    stop_if_asked(out);
  }
  stop_if_asked(out);
  if (source.report_error()) {
    return failed(kBadFile, file, "");
  }
  if (!wav.finish(error) || !out.commit(error)) {
    return failed(kOutputNotWritten, command.wav_path, error);
  }
  return kPlayed;
}

int list_files(const Command& command) {
  console::StopSignals::install(false);
  int status = kPlayed;
  for (const std::string& file : command.files) {
    const int file_status = list_file(file);
    if (status == kPlayed) {
      status = file_status;
    }
    if (console::StopSignals::requested()) {
      console::StopSignals::reraise();
    }
  }
  return status;
}

}  // namespace vplay::app
