// Runs the real vplay for the end-to-end tests: with standard input from /dev/null (or a
// pseudo-terminal that the test holds both ends of), output captured to files, extra
// environment, limits (never a core file), every signal at its default action unless asked
// to be ignored, and waits with a deadline.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vplay::testing {

struct Outcome {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

struct ProcessSetup {
  std::map<std::string, std::string> env = {};
  bool terminal = false;  // standard input, output and error on a pseudo-terminal
  // On the terminal, started by a shell-like parent as its foreground job, so that it may
  // stop and continue as jobs do (signals then go to the job).
  bool job = false;
  std::optional<uid_t> user = std::nullopt;              // run as this user (the caller is root)
  std::optional<rlim_t> file_size_limit = std::nullopt;  // in bytes, as `ulimit -f` sets it
  std::vector<int> ignored_signals = {};  // as nohup ignores SIGHUP; the others at default
  std::string standard_input = "/dev/null";
};

class Process {
 public:
  Process(const std::filesystem::path& dir, std::vector<std::string> args, ProcessSetup setup = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  void signal(int number);
  // The kernel function the program sleeps in ("0" when running).
  std::string waiting_in() const;
  // What the program's open descriptors lead to, as the system names them (a file without a
  // name reads "FOLDER/#INODE (deleted)").
  std::vector<std::string> open_files() const;
  // A signal sent to the program waits to be delivered.
  bool signal_pending() const;
  // The most memory the program has held so far, in kB.
  long peak_memory_kb() const;
  // Waits up to `timeout` for the end; kills the program after it.
  Outcome wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits until the process is stopped (true) or the deadline passes.
  bool wait_stopped(std::chrono::milliseconds timeout);
  // On a terminal: what the program has written so far.
  std::string screen();
  // On a terminal: types `bytes`.
  void type(const std::string& bytes);
  // On a terminal: its modes now, and the bytes waiting to be read.
  termios modes() const;
  int queued_input() const;

 private:
  void read_screen();
  pid_t job_group() const;

  pid_t pid_ = -1;
  std::filesystem::path out_;
  std::filesystem::path err_;
  int master_ = -1;
  int slave_ = -1;
  std::string screen_;
  bool ended_ = false;
};

// Polls `condition` every few milliseconds until it holds or `timeout` passes.
bool wait_for(const std::function<bool()>& condition,
              std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace vplay::testing
