// Playback: the audio device fed a chunk at a time, keys and signals, job control and the
// progress line.
#include "app/playback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/exit_status.h"
#include "app/messages.h"
#include "app/source.h"
#include "output/audio_device.h"
#include "signals/stop_signals.h"
#include "terminal/key_mode.h"
#include "terminal/lines.h"

namespace vplay::app {
namespace {

constexpr std::size_t kChunkFrames = 1024;  // small, so the queue stays short
// The queue is filled to the first mark, then left to drain to the second before it is filled
// again, so playback wakes a few times a second.
constexpr double kQueueAheadSeconds = 0.5;
constexpr double kRefillSeconds = 0.25;
constexpr double kProgressEverySeconds = 0.1;

// Suspends with the terminal restored on SIGTSTP, and takes keys again once continued.
void follow_job_control(terminal::KeyMode& key_mode, bool& want_keys) {
  bool resumed = signals::StopSignals::take_continue();
  if (signals::StopSignals::take_suspend()) {
    want_keys = want_keys || key_mode.active();
    key_mode.restore();
    // Returns once continued, or at once where the job may not stop (an orphaned process
    // group, as under a shell without job control): keys are taken again either way.
    signals::StopSignals::suspend_now();
    resumed = true;
  }
  if (resumed && want_keys) {
    key_mode.enter();  // in the foreground only
  }
}

class Playback {
 public:
  Playback(Messages& messages, Source& source, output::AudioDevice& device,
           terminal::KeyMode& key_mode, bool& want_keys)
      : messages_(messages),
        source_(source),
        device_(device),
        key_mode_(key_mode),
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
    const std::size_t piece =
        std::max<std::size_t>(1, std::size_t{kChunkFrames} * format.rate_hz / device_.rate_hz());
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
      key_pressed_ = key_mode_.wait_key(static_cast<int>(std::ceil(wait * 1000)));
      follow_job_control(key_mode_, want_keys_);
      stopped_ = key_pressed_ || signals::StopSignals::requested();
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
    messages_.progress(terminal::progress_line(at_end ? std::max(played, total) : played, total,
                                               summary && summary->endless));
  }

  bool fail(const std::string& error) {
    messages_.error("cannot play: " + error);
    return false;
  }

  Messages& messages_;
  Source& source_;
  output::AudioDevice& device_;
  terminal::KeyMode& key_mode_;
  bool& want_keys_;
  bool stopped_ = false;
  bool key_pressed_ = false;
  double shown_seconds_ = -1;
};

struct PlayResult {
  int status = kPlayed;
  bool stop_all = false;  // a key or a signal stopped playback
};

PlayResult play_file(const std::string& file, bool quiet, bool keys, terminal::KeyMode& key_mode,
                     bool& want_keys) {
  Messages messages(file, quiet, true);
  // Keys can stop an endless repeat only when standard input is a terminal.
  Source source(messages, keys, kChunkFrames);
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
  messages.info(terminal::describe_playback(file, summary, first_frames));
  if (keys && (key_mode.active() || key_mode.enter())) {
    want_keys = true;
    messages.info("Press any key to stop");
  }
  if (scanned) {
    if (const auto status = source.start()) {
      return {*status};
    }
  }
  Playback playback(messages, source, device, key_mode, want_keys);
  const bool played = playback.run();
  device.close();
  messages.end_progress();
  const bool stop_all = playback.stopped_by_key() || signals::StopSignals::requested();
  return {played && !source.report_error() ? kPlayed : kBadFile, stop_all};
}

}  // namespace

int play_files(const Command& command) {
  terminal::KeyMode key_mode;
  const bool reads_standard_input =
      std::find(command.files.begin(), command.files.end(), "-") != command.files.end();
  const bool keys = !reads_standard_input && terminal::KeyMode::keys_available();
  // Suspending needs care only when the terminal is in key mode.
  signals::StopSignals::install(keys);
  bool want_keys = false;
  int status = kPlayed;
  for (const std::string& file : command.files) {
    const PlayResult result = play_file(file, command.quiet, keys, key_mode, want_keys);
    if (status == kPlayed) {
      status = result.status;
    }
    if (result.stop_all || signals::StopSignals::requested()) {
      break;
    }
  }
  key_mode.restore();
  if (signals::StopSignals::requested()) {
    signals::StopSignals::reraise();
  }
  return status;
}

}  // namespace vplay::app
