// Splitting terminal input into keys: ESC [ ... final (CSI), ESC O x (SS3), ESC and one
// character (Alt+key), or a single byte.
#include "terminal/keys.h"

#include <algorithm>

namespace vplay::terminal {
namespace {

constexpr char kEscape = '\x1b';

bool is_csi_final(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// The length of the key that starts at `at`; where its sequence is cut short, the bytes left.
std::size_t key_length(std::string_view bytes, std::size_t at) {
  if (bytes[at] != kEscape || at + 1 == bytes.size()) {
    return 1;
  }
  const char introducer = bytes[at + 1];
  if (introducer == 'O') {
    return std::min<std::size_t>(3, bytes.size() - at);
  }
  if (introducer != '[') {
    return 2;
  }
  std::size_t end = at + 2;
  while (end < bytes.size() && !is_csi_final(bytes[end])) {
    ++end;
  }
  return std::min(end + 1, bytes.size()) - at;
}

// An arrow with or without modifiers: CSI C, CSI 1;2 C, SS3 C.
Key key_of(std::string_view key) {
  if (key == " ") {
    return Key::pause;
  }
  const bool sequence = key.size() >= 3 && key[0] == kEscape && (key[1] == '[' || key[1] == 'O');
  if (sequence && (key.size() == 3 || key[1] == '[')) {
    if (key.back() == 'C') {
      return Key::forward;
    }
    if (key.back() == 'D') {
      return Key::back;
    }
  }
  return Key::stop;
}

}  // namespace

std::vector<Key> parse_keys(std::string_view bytes) {
  std::vector<Key> keys;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = key_length(bytes, at);
    keys.push_back(key_of(bytes.substr(at, length)));
    at += length;
  }
  return keys;
}

bool ends_inside_sequence(std::string_view bytes) {
  std::size_t at = 0;
  std::size_t length = 0;
  while (at < bytes.size()) {
    length = key_length(bytes, at);
    at += length;
  }
  if (length == 0) {
    return false;
  }
  const std::string_view last = bytes.substr(bytes.size() - length);
  if (last[0] != kEscape) {
    return false;
  }
  if (last.size() == 1) {
    return true;
  }
  if (last[1] == 'O') {
    return last.size() < 3;
  }
  return last[1] == '[' && (last.size() == 2 || !is_csi_final(last.back()));
}

}  // namespace vplay::terminal
