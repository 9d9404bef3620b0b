// The folder prompt: line editing, Tab completion of folder names, and the prompt's loop on the
// text screen.
#include "desktop/folder_prompt.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "desktop/desktop.h"
#include "desktop/start.h"
#include "platform/graphics.h"
#include "platform/session/quit.h"
#include "platform/session/window_mode.h"
#include "platform/text/text_view.h"
#include "platform/utf8.h"

namespace platform::chooser {
namespace {

std::size_t common_prefix_length(const std::vector<std::string>& names) {
  const std::string& first = names.front();
  std::size_t length = first.size();
  for (const auto& name : names) {
    std::size_t same = 0;
    while (same < length && same < name.size() && name[same] == first[same]) {
      ++same;
    }
    length = same;
  }
  // A cut inside a UTF-8 character would leave half of it on the line.
  while (length > 0 && length < first.size() &&
         (static_cast<unsigned char>(first[length]) & 0xC0) == 0x80) {
    --length;
  }
  return length;
}

using Name = Key::Name;

bool is_typed_character(const Key& key) {
  return key.name == Name::Character && !key.ctrl && !key.alt && key.character >= 0x20 &&
         key.character != 0x7F;
}

// A byte that begins no valid UTF-8 sequence (a name in another encoding) is kept on the line
// as a code point no valid sequence decodes to, and comes back out as the same byte: such a
// folder is still found once the line is edited. On screen it shows as its Latin-1 character.
constexpr char32_t kStrayByteBase = 0xDC00;

char32_t line_character(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  return character.size() == 1 && lead >= 0x80 ? kStrayByteBase + lead
                                               : utf8::code_point(character);
}

enum class StrayBytes { AsTheyWere, AsLatin1 };

std::string line_bytes(std::u32string_view characters, StrayBytes stray) {
  std::string out;
  for (const char32_t c : characters) {
    const bool is_stray = c >= kStrayByteBase + 0x80 && c <= kStrayByteBase + 0xFF;
    if (is_stray && stray == StrayBytes::AsTheyWere) {
      out += static_cast<char>(c - kStrayByteBase);
    } else {
      utf8::append(out, is_stray ? c - kStrayByteBase : c);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> list_subfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error)) {
    std::error_code kind_error;
    if (entry->is_directory(kind_error)) {
      names.push_back(entry->path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string expand_home(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) {
    return path;
  }
  return home + path.substr(1);
}

Completion complete_folder(const std::string& line, const FolderLister& list) {
  const std::size_t cut = line.rfind('/') == std::string::npos ? 0 : line.rfind('/') + 1;
  const std::string folder = line.substr(0, cut);
  const std::string start = line.substr(cut);
  if (folder.empty() && start == "~") {
    return {"~/", {}};
  }
  std::vector<std::string> fitting;
  for (auto& name : list(expand_home(folder))) {
    const bool hidden_fits = name[0] != '.' || (!start.empty() && start[0] == '.');
    if (name.starts_with(start) && hidden_fits && name != "." && name != "..") {
      fitting.push_back(std::move(name));
    }
  }
  if (fitting.empty()) {
    return {line, {}};
  }
  if (fitting.size() == 1) {
    return {folder + fitting.front() + "/", {}};
  }
  const std::size_t agreed = common_prefix_length(fitting);
  if (agreed > start.size()) {
    return {folder + fitting.front().substr(0, agreed), {}};
  }
  return {line, fitting};
}

LineEditor::Outcome LineEditor::apply(const Key& key) {
  if (is_typed_character(key)) {
    characters_.insert(cursor_++, 1, key.character);
    return Outcome::Editing;
  }
  if (key.ctrl || key.alt) {
    return Outcome::Editing;
  }
  switch (key.name) {
    case Name::Enter:
      return Outcome::Accepted;
    case Name::Escape:
      return Outcome::Cancelled;
    case Name::Tab:
      return Outcome::Complete;
    case Name::Backspace:
      if (cursor_ > 0) {
        characters_.erase(--cursor_, 1);
      }
      break;
    case Name::Delete:
      if (cursor_ < characters_.size()) {
        characters_.erase(cursor_, 1);
      }
      break;
    case Name::Left:
      cursor_ -= cursor_ > 0 ? 1 : 0;
      break;
    case Name::Right:
      cursor_ += cursor_ < characters_.size() ? 1 : 0;
      break;
    case Name::Home:
      cursor_ = 0;
      break;
    case Name::End:
      cursor_ = characters_.size();
      break;
    default:
      break;
  }
  return Outcome::Editing;
}

void LineEditor::replace(const std::string& text) {
  characters_.clear();
  utf8::for_each_character(
      text, [this](std::string_view character) { characters_ += line_character(character); });
  cursor_ = characters_.size();
}

std::string LineEditor::text() const {
  return line_bytes(characters_, StrayBytes::AsTheyWere);
}

namespace {

constexpr char kLabel[] = "Folder: ";
constexpr int kLabelColumns = sizeof kLabel - 1;
constexpr char kKeys[] = "Tab completes a folder's name, Enter lists the folder, Escape goes back.";
constexpr int kLineRow = 3;
constexpr int kMessageRow = 5;
// Room for the line's characters, a column left for the cursor behind the last one.
constexpr std::size_t kLineRoom = text::kColumns - kLabelColumns - 1;

std::string at(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The prompt's screen: a title, the line (its part around the cursor when it is longer than
// the room), a message under it, and the keys at the bottom. The window shows the text screen
// meanwhile as in text mode, the framebuffer kept as it is; afterwards the picture is shown
// again, and the mouse driver takes the pointer's state afresh as after any return to graphics.
class PromptScreen {
 public:
  PromptScreen() {
    text_screen().clear();
    text_screen().write(at(1, 1) + "Open a folder of voice files");
    apply_mode_call(ModeCall::Restorecrtmode);
  }
  ~PromptScreen() {
    text_screen().clear();
    apply_mode_call(ModeCall::Setgraphmode);
    host().display->present(framebuffer());
  }
  PromptScreen(const PromptScreen&) = delete;
  PromptScreen& operator=(const PromptScreen&) = delete;

  void show(const LineEditor& line, const std::string& message) {
    const std::size_t first = line.cursor() > kLineRoom ? line.cursor() - kLineRoom : 0;
    const std::string shown = line_bytes(
        std::u32string_view(line.characters()).substr(first, kLineRoom), StrayBytes::AsLatin1);
    text_screen().write(at(kLineRow, 1) + kLabel + shown + "\x1b[K" + at(kMessageRow, 1) +
                        "\x1b[J" + message + at(text::kRows, 1) + kKeys +
                        at(kLineRow, kLabelColumns + 1 + static_cast<int>(line.cursor() - first)));
  }
};

// The folders that fit, as many as the rows between the message and the keys hold.
std::string joined(const std::vector<std::string>& names) {
  constexpr std::size_t kRoom = (text::kRows - 1 - kMessageRow) * text::kColumns;
  std::string out;
  for (const auto& name : names) {
    if (out.size() + name.size() + 3 > kRoom - 3) {
      return out + "...";
    }
    out += name + "/  ";
  }
  return out;
}

}  // namespace

std::optional<std::string> prompt_for_folder(const std::string& start) {
  PromptScreen screen;
  LineEditor line(start);
  std::string message;
  for (;;) {
    screen.show(line, message);
    const auto input = wait_on_text_screen(-1);
    if (asks_to_quit(input)) {
      note_quit_request();
    }
    if (!input || input->kind != InputEvent::Kind::Key || is_interrupt_key(input->key)) {
      honour_quit_request();
      continue;
    }
    message.clear();
    switch (line.apply(input->key)) {
      case LineEditor::Outcome::Editing:
        break;
      case LineEditor::Outcome::Cancelled:
        return std::nullopt;
      case LineEditor::Outcome::Complete: {
        const Completion completion = complete_folder(line.text(), list_subfolders);
        line.replace(completion.line);
        message = joined(completion.choices);
        break;
      }
      case LineEditor::Outcome::Accepted: {
        const std::string path = expand_home(line.text());
        const desktop::Path_Check check = desktop::check_path(path);
        if (check.kind == desktop::Path_Kind::Folder) {
          return opening::absolute_folder_path(path);
        }
        message = line.text() + ": " +
                  (check.reason.empty() ? std::string("not a folder") : check.reason);
        break;
      }
    }
  }
}

}  // namespace platform::chooser
