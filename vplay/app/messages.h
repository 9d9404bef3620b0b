// Everything the player prints: errors and warnings on standard error naming the file, text
// and markers as they are reached, and the progress line kept in place on a terminal.
#pragma once

#include <string>
#include <string_view>

#include "voc/decoder.h"

namespace vplay::app {

class Messages final : public voc::DecodeListener {
 public:
  // `show_blocks`: print text and marker blocks. `quiet` 1: print nothing but errors and the
  // line kept in place; 2: nothing but errors.
  Messages(std::string_view file, unsigned quiet, bool show_blocks);

  // "vplay: FILE: what", always shown, unless a stop signal cut the work short.
  void error(std::string_view what) { error_about(file_, what); }
  void error_about(std::string_view path, std::string_view what);
  // "vplay: FILE: warning: what", unless quiet.
  void warning(std::string_view what);
  void info(std::string_view line);
  // Redraws the progress or status line in place (only on a terminal, unless quiet 2).
  void progress(std::string_view line);
  bool shows_progress() const { return progress_allowed_; }
  bool quiet() const { return quiet_; }
  // Ends the progress line, so what follows starts on a line of its own.
  void end_progress();

  void on_text(std::string_view piece, bool last) override;
  void on_marker(std::uint16_t value) override;
  void on_warning(const voc::Fault& warning) override;
  bool shows_blocks() const override { return show_blocks_; }

 private:
  void clear_progress();

  std::string file_;
  bool quiet_;
  bool show_blocks_;
  bool progress_allowed_;
  // One line of the terminal, whichever instance drew it: the file's or a folder's progress.
  static inline bool progress_shown_ = false;
  bool in_text_ = false;
};

}  // namespace vplay::app
