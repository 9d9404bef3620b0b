// The line being typed in the folder prompt: its characters, the cursor among them, and what each
// key does to them (pure: no screen, no files).
#pragma once

#include <cstddef>
#include <string>

#include "platform/session/host.h"

namespace desktop {

class LineEditor {
 public:
  enum class Outcome { Editing, Accepted, Cancelled, Complete };

  explicit LineEditor(const std::string& text) { replace(text); }
  // Characters are inserted at the cursor; Backspace and Delete remove one before or at it;
  // Left, Right, Home and End move it; Enter accepts, Escape cancels, Tab asks for completion.
  Outcome apply(const platform::Key& key);
  // The whole line, the cursor at its end.
  void replace(const std::string& text);

  // The line's bytes: a byte of another encoding comes back out as it went in.
  std::string text() const;
  // `count` characters from `first` as the screen shows them: a byte of another encoding as its
  // Latin-1 character.
  std::string shown(std::size_t first, std::size_t count) const;
  std::size_t cursor() const { return cursor_; }

 private:
  std::u32string characters_;
  std::size_t cursor_ = 0;
};

}  // namespace desktop
