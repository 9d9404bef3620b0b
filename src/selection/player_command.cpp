// The player's command line, with the path quoted for the shell.
#include "selection/player_command.h"

#include <cstring>

namespace {

constexpr char kPlayer[] = "vplay ";
constexpr char kQuiet[] = " /Q";

// Builds a command line in `out` piece by piece; once a piece does not fit, nothing more is
// added and the line counts as not built.
class CommandWriter {
 public:
  CommandWriter(char* out, unsigned long out_bytes) : out_(out), out_bytes_(out_bytes) { put(""); }
  void put(const char* piece) {
    const unsigned long n = std::strlen(piece);
    if (!fits_ || used_ + n >= out_bytes_) {
      fits_ = false;
      return;
    }
    std::memcpy(out_ + used_, piece, n + 1);
    used_ += n;
  }
  // The text inside a single-quoted shell word: each ' closes the word, is escaped, reopens it.
  void put_quoted_text(const char* text) {
    for (const char* c = text; *c != '\0'; c++) {
      const char one[2] = {*c, '\0'};
      put(*c == '\'' ? "'\\''" : one);
    }
  }
  // True when every piece fitted; otherwise `out` is left empty.
  bool finish() {
    if (!fits_ && out_bytes_ > 0) {
      out_[0] = '\0';
    }
    return fits_;
  }

 private:
  char* out_;
  unsigned long out_bytes_;
  unsigned long used_ = 0;
  bool fits_ = true;
};

}  // namespace

bool Build_Command(const char* directory, const char* name, char* out, unsigned long out_bytes) {
  CommandWriter command(out, out_bytes);
  command.put(kPlayer);
  // An empty path (no directory, nothing listed) adds no word: the player gets no empty argument.
  if (directory[0] != '\0' || name[0] != '\0') {
    command.put("'");
    // A path that starts with '-' would read as an option to the player.
    const char first = directory[0] != '\0' ? directory[0] : name[0];
    command.put(first == '-' ? "./" : "");
    command.put_quoted_text(directory);
    command.put_quoted_text(name);
    command.put("'");
  }
  command.put(kQuiet);
  return command.finish();
}
