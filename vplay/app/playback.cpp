// Playback: one audio device for all the files, fed a chunk at a time so that files join
// without a gap; keys (pause, seek, stop), signals, job control and the line kept in place.
#include "app/playback.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/exit_status.h"
#include "app/messages.h"
#include "app/seek.h"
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
constexpr double kPausedWaitSeconds = 1;
constexpr double kSeekSeconds = 5;
// An 80-column terminal, its last column left free so that the line never wraps.
constexpr std::size_t kStatusColumns = 79;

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

// What lasts from one file to the next: the device, opened for the first file's first
// frames, the terminal's key mode and the pause.
struct Session {
  output::AudioDevice device;
  terminal::KeyMode key_mode;
  unsigned quiet = 0;
  bool keys = false;       // standard input is a terminal this process may read
  bool want_keys = false;  // key mode was entered (and is entered again after a suspend)
  bool started = false;
  bool paused = false;
  bool stopped = false;      // by a key or a signal: the files after it are not played
  bool left_queued = false;  // a file ended with its last audio still in the queue
};

// One file played on the session's device.
class Playback {
 public:
  Playback(Session& session, Messages& messages, Source& source, std::string name)
      : session_(session),
        device_(session.device),
        messages_(messages),
        source_(source),
        name_(std::move(name)),
        decoded_(device_.rate_hz()) {}

  // Plays the file, its first chunk decoded already. When `last`, waits until the device has
  // played it all; otherwise returns with its end still queued, so the next file follows at
  // once. False when a chunk could not be queued.
  bool run(bool last) {
    origin_seconds_ = -device_.sound_seconds();
    std::string error;
    decoded_.advance(source_.count(), source_.format().rate_hz);
    if (!queue_chunk(0, error)) {
      return fail(error);
    }
    bool more = true;
    bool tail_queued = false;
    for (;;) {
      stopped_ = stopped_ || signals::StopSignals::requested();
      if (stopped_) {
        device_.clear();
        session_.left_queued = false;
        return true;
      }
      if (seek_to_) {
        if (!seek(more, error)) {
          return fail(error);
        }
        tail_queued = false;
      } else if (more && device_.queued_seconds() < kQueueAheadSeconds) {
        more = source_.next() > 0;
        decoded_.advance(source_.count(), source_.format().rate_hz);
        if (more && !queue_chunk(0, error)) {
          return fail(error);
        }
      } else if (more) {
        wait(kRefillSeconds);
      } else if (!last) {
        session_.left_queued = true;
        show_progress(true);
        return true;
      } else if (!tail_queued) {
        if (!device_.queue_tail(error)) {
          return fail(error);
        }
        tail_queued = true;
      } else if (device_.queued_seconds() > 0) {
        wait(0);
      } else {
        break;
      }
    }
    session_.left_queued = false;
    show_progress(true);
    return true;
  }

  bool stopped() const { return stopped_; }

 private:
  // Queues the decoded chunk from frame `first` on. Frames of a rate far below the device's
  // are queued a few at a time, waiting between them, so that their converted audio never
  // piles up in the queue.
  bool queue_chunk(std::size_t first, std::string& error) {
    const voc::StreamFormat format = source_.format();
    const std::size_t piece =
        std::max<std::size_t>(1, std::size_t{kChunkFrames} * format.rate_hz / device_.rate_hz());
    const std::size_t count = source_.count();
    for (std::size_t done = first; done < count && !stopped_ && !seek_to_; done += piece) {
      const std::size_t frames = std::min(piece, count - done);
      if (!device_.queue(source_.frames() + done * format.channels, frames, format, error)) {
        return false;
      }
      if (done + frames < count) {
        while (device_.queued_seconds() > kQueueAheadSeconds && !stopped_ && !seek_to_) {
          wait(kQueueAheadSeconds);
        }
      }
    }
    return true;
  }

  // Sleeps on the terminal while more than `seconds` of audio are queued (or while paused),
  // once, waking for a key, a signal or the next progress line.
  void wait(double seconds) {
    if (!session_.started && !session_.paused) {
      device_.start();
      session_.started = true;
    }
    const double queued = device_.queued_seconds();
    if (queued <= seconds && !session_.paused) {
      return;
    }
    double wait = session_.paused ? kPausedWaitSeconds : queued - seconds;
    if (messages_.shows_progress()) {
      wait = std::min(wait, kProgressEverySeconds);
    }
    const auto keys = session_.key_mode.wait_keys(static_cast<int>(std::ceil(wait * 1000)));
    follow_job_control(session_.key_mode, session_.want_keys);
    for (const terminal::Key key : keys) {
      take(key);
    }
    stopped_ = stopped_ || signals::StopSignals::requested();
    show_progress(false);
  }

  void take(terminal::Key key) {
    switch (key) {
      case terminal::Key::pause:
        session_.paused = !session_.paused;
        if (session_.paused) {
          device_.pause();
        } else {
          device_.start();
          session_.started = true;
        }
        redraw_ = true;
        break;
      case terminal::Key::back:
        ask_seek(-kSeekSeconds);
        break;
      case terminal::Key::forward:
        ask_seek(kSeekSeconds);
        break;
      case terminal::Key::stop:
        stopped_ = true;
        break;
    }
  }

  // Each seek key moves on from where the one before it lands.
  void ask_seek(double step_seconds) {
    const double from = seek_to_.value_or(elapsed_seconds());
    if (const auto target =
            seek_target(from, step_seconds, length_seconds(), source_.reader().seekable())) {
      seek_to_ = target;
    }
  }

  // Moves to the position the seek keys asked for: back from the start of the file when it
  // lies before what is decoded, then decoding and dropping frames up to it. False when a
  // chunk could not be queued.
  bool seek(bool& more, std::string& error) {
    const std::optional<double> target = seek_to_;
    seek_to_.reset();
    const auto target_frames = static_cast<std::uint64_t>(*target * device_.rate_hz());
    if (target_frames < decoded_.frames()) {
      if (!source_.rewind()) {
        return true;
      }
      decoded_ = voc::FrameClock(device_.rate_hz());
    }
    device_.clear();
    origin_seconds_ = *target - device_.sound_seconds();
    redraw_ = true;
    for (;;) {
      more = source_.next() > 0;
      if (!more) {
        return true;
      }
      const std::size_t dropped = frames_before(decoded_, source_.count(), source_.format().rate_hz,
                                                target_frames, device_.rate_hz());
      if (dropped < source_.count()) {
        return queue_chunk(dropped, error);
      }
    }
  }

  std::optional<double> length_seconds() const {
    const auto& summary = source_.summary();
    if (!summary || summary->endless) {
      return std::nullopt;
    }
    return summary->seconds;
  }

  // What has been heard of this file: the device's count from where the file (or the last
  // seek) began.
  double elapsed_seconds() const {
    return std::max(0.0, origin_seconds_ + device_.played_seconds());
  }

  void show_progress(bool at_end) {
    const auto& summary = source_.summary();
    const double total = summary ? summary->seconds : 0;
    const double elapsed = at_end ? std::max(elapsed_seconds(), total) : elapsed_seconds();
    if (!at_end && !redraw_ && std::abs(elapsed - shown_seconds_) < kProgressEverySeconds) {
      return;
    }
    shown_seconds_ = elapsed;
    redraw_ = false;
    const bool endless = summary && summary->endless;
    if (session_.quiet > 0) {
      messages_.progress(terminal::status_line(
          {name_, elapsed, total, endless, session_.paused, session_.key_mode.active()},
          kStatusColumns));
      return;
    }
    std::string line = terminal::progress_line(elapsed, total, endless);
    if (session_.paused) {
      line += "  (paused: Space resumes)";
    }
    messages_.progress(line);
  }

  bool fail(const std::string& error) {
    messages_.error("cannot play: " + error);
    return false;
  }

  Session& session_;
  output::AudioDevice& device_;
  Messages& messages_;
  Source& source_;
  std::string name_;
  voc::FrameClock decoded_;        // frames decoded from the file, counted at the device's rate
  double origin_seconds_ = 0;      // the file's position when the device had played nothing
  std::optional<double> seek_to_;  // where the seek keys ask to go
  bool stopped_ = false;
  bool redraw_ = false;
  double shown_seconds_ = -1;
};

// The name shown on the status line: the file's own name, without its folder.
std::string shown_name(const std::string& file) {
  const std::string name = std::filesystem::path(file).filename().string();
  return name.empty() ? file : name;
}

int play_file(Session& session, const std::string& file, bool last) {
  Messages messages(file, session.quiet, true);
  // Keys can stop an endless repeat only when standard input is a terminal.
  Source source(messages, session.keys, kChunkFrames);
  if (const auto status = source.open(file)) {
    return *status;
  }
  if (const auto status = source.begin(true)) {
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
  std::string reason;
  if (!session.device.is_open() && !session.device.open(first_frames, reason)) {
    messages.error("no audio device: " + reason);
    session.stopped = true;
    return kNoAudioDevice;
  }
  messages.info(terminal::describe_playback(file, summary, first_frames));
  if (session.keys && (session.key_mode.active() || session.key_mode.enter())) {
    session.want_keys = true;
    messages.info("Space pauses, Left / Right seek 5 s. Press any key to stop");
  }
  if (scanned) {
    if (const auto status = source.start()) {
      return *status;
    }
  }
  Playback playback(session, messages, source, shown_name(file));
  const bool played = playback.run(last);
  messages.end_progress();
  session.stopped = playback.stopped() || signals::StopSignals::requested();
  if (session.stopped) {
    session.left_queued = false;
  }
  return played && !source.report_error() ? kPlayed : kBadFile;
}

// When the files after the last one played could not be played: plays out what is queued.
void play_out(Session& session) {
  std::string error;
  if (!session.device.queue_tail(error)) {
    return;
  }
  if (!session.paused) {
    session.device.start();
  }
  while (session.device.queued_seconds() > 0 && !signals::StopSignals::requested()) {
    const double queued = session.device.queued_seconds();
    const auto keys = session.key_mode.wait_keys(static_cast<int>(std::ceil(queued * 1000)));
    follow_job_control(session.key_mode, session.want_keys);
    if (!keys.empty()) {
      break;
    }
  }
}

}  // namespace

int play_files(const Command& command) {
  Session session;
  session.quiet = command.quiet;
  const bool reads_standard_input =
      std::find(command.files.begin(), command.files.end(), "-") != command.files.end();
  session.keys = !reads_standard_input && terminal::KeyMode::keys_available();
  // Suspending needs care only when the terminal is in key mode.
  signals::StopSignals::install(session.keys);
  int status = kPlayed;
  for (std::size_t i = 0; i < command.files.size() && !session.stopped; ++i) {
    const int result = play_file(session, command.files[i], i + 1 == command.files.size());
    if (status == kPlayed) {
      status = result;
    }
  }
  if (session.left_queued && !session.stopped) {
    play_out(session);
  }
  session.device.close();
  session.key_mode.restore();
  if (signals::StopSignals::requested()) {
    signals::StopSignals::reraise();
  }
  return status;
}

}  // namespace vplay::app
