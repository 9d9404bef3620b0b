// A command's output read on a thread of its own: the terminal is emptied while the text
// screen takes in and draws what came before, so the command seldom waits for room and the
// screen spends no time on reads.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "posix/event.h"

namespace platform {

class TerminalReader {
 public:
  // What the reader holds at most before it leaves the rest in the terminal (which then makes
  // the command wait, as a full terminal does); a take brings about this much at most.
  static constexpr std::size_t kHeldBytes = std::size_t{1} << 18;

  // Reads the terminal (a non-blocking descriptor, left open) until its end or stop(). Where
  // no thread can be started, take() reads the terminal itself.
  explicit TerminalReader(int terminal_fd);
  ~TerminalReader();
  TerminalReader(const TerminalReader&) = delete;
  TerminalReader& operator=(const TerminalReader&) = delete;

  // Readable while output waits to be taken, or once the end was reached.
  int ready_fd() const;
  // Replaces `bytes` with the output read since the last call (once the thread is stopped:
  // that, then what the terminal holds now); false when there was none.
  bool take(std::string& bytes);
  // Every writer closed its side of the terminal; what came before may wait to be taken.
  bool at_end() const { return at_end_; }
  // Ends the thread; later calls do nothing. What it read stays to be taken.
  void stop();

 private:
  void run();
  // Waits for room to hold more and, unless the terminal is known to have some, for output
  // (or its end); false when asked to stop.
  bool wait_until_readable(bool terminal_has_output);
  bool has_room();
  void hold(const char* bytes, std::size_t count);
  void finish();
  void read_directly(std::string& bytes);

  int terminal_fd_;
  posix::Event ready_;    // raised while held_ has bytes or at the end
  posix::Event control_;  // wakes the thread: room was made, or stop
  std::mutex mutex_;
  std::string held_;          // read and not yet taken; guarded by mutex_
  bool room_wanted_ = false;  // the thread waits for room; guarded by mutex_
  std::atomic<bool> at_end_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace platform
