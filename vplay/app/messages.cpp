// Output of the player on standard output and standard error.
#include "app/messages.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "signals/stop_signals.h"
#include "terminal/lines.h"

namespace vplay::app {

Messages::Messages(std::string_view file, unsigned quiet, bool show_blocks)
    : file_(terminal::printable(file)),
      quiet_(quiet > 0),
      show_blocks_(show_blocks && quiet == 0),
      progress_allowed_(quiet < 2 && isatty(STDOUT_FILENO)) {}

void Messages::error_about(std::string_view path, std::string_view what) {
  // What failed was cut short by the signal that ends the player, unless it is a file-size
  // limit: the write it stopped failed for a reason of its own.
  if (signals::StopSignals::requested() && signals::StopSignals::number() != SIGXFSZ) {
    return;
  }
  clear_progress();
  std::fflush(stdout);
  const std::string name = terminal::printable(path);
  std::fprintf(stderr, "vplay: %s: %.*s\n", name.c_str(), int(what.size()), what.data());
}

void Messages::info(std::string_view line) {
  if (quiet_) {
    return;
  }
  clear_progress();
  std::printf("%.*s\n", int(line.size()), line.data());
  std::fflush(stdout);
}

void Messages::progress(std::string_view line) {
  if (!progress_allowed_) {
    return;
  }
  std::printf("\r%.*s\033[K", int(line.size()), line.data());
  std::fflush(stdout);
  progress_shown_ = true;
}

void Messages::end_progress() {
  if (progress_shown_) {
    std::printf("\n");
    std::fflush(stdout);
    progress_shown_ = false;
  }
}

void Messages::clear_progress() {
  if (progress_shown_) {
    std::printf("\r\033[K");
    progress_shown_ = false;
  }
}

void Messages::on_text(std::string_view piece, bool last) {
  if (!show_blocks_) {
    return;
  }
  if (!in_text_) {
    clear_progress();
    in_text_ = true;
  }
  const std::string text = terminal::printable(piece);
  std::fputs(text.c_str(), stdout);
  if (last) {
    std::fputc('\n', stdout);
    std::fflush(stdout);
    in_text_ = false;
  }
}

void Messages::on_marker(std::uint16_t value) {
  if (show_blocks_) {
    info("Marker " + std::to_string(value));
  }
}

void Messages::warning(std::string_view what) {
  if (!quiet_) {
    error("warning: " + std::string(what));
  }
}

void Messages::on_warning(const voc::Fault& fault) {
  warning(voc::describe(fault));
}

}  // namespace vplay::app
