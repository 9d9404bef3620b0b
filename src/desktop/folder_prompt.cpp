// The folder prompt's loop on the text screen: the line, the completion's choices and why a
// path is no folder, until a folder is accepted or Escape goes back.
#include "desktop/folder_prompt.h"

#include "desktop/desktop.h"
#include "desktop/folder_completion.h"
#include "desktop/line_editor.h"
#include "desktop/start.h"
#include "desktop/text_screen_visit.h"
#include "platform/session/quit.h"
#include "platform/text/text_view.h"

namespace desktop {
namespace {

using platform::text_screen;
namespace text = platform::text;

constexpr char kLabel[] = "Folder: ";
constexpr int kLabelColumns = sizeof kLabel - 1;
constexpr char kKeys[] = "Tab completes a folder's name, Enter lists the folder, Escape goes back.";
constexpr int kLineRow = 3;
constexpr int kMessageRow = 5;
// Room for the line's characters, a column left for the cursor behind the last one.
constexpr std::size_t kLineRoom = text::kColumns - kLabelColumns - 1;

// The prompt's screen: a title, the line (its part around the cursor when it is longer than
// the room), a message under it, and the keys at the bottom, over the list's kept picture.
class PromptScreen {
 public:
  void show(const LineEditor& line, const std::string& message) {
    const std::size_t first = line.cursor() > kLineRoom ? line.cursor() - kLineRoom : 0;
    const std::string shown = line.shown(first, kLineRoom);
    text_screen().write(at(kLineRow, 1) + kLabel + shown + "\x1b[K" + at(kMessageRow, 1) +
                        "\x1b[J" + message + at(text::kRows, 1) + kKeys +
                        at(kLineRow, kLabelColumns + 1 + static_cast<int>(line.cursor() - first)));
  }

 private:
  TextScreenVisit visit_{"Open a folder of voice files"};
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

std::optional<std::string> prompt_for_folder(const std::string& start,
                                             const std::string& first_message) {
  PromptScreen screen;
  LineEditor line(start);
  std::string message = first_message;
  for (;;) {
    screen.show(line, message);
    const auto input = platform::wait_on_text_screen(-1);
    if (platform::asks_to_quit(input)) {
      platform::note_quit_request();
    }
    if (!input || input->kind != platform::InputEvent::Kind::Key ||
        platform::is_interrupt_key(input->key)) {
      platform::honour_quit_request();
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
        const Path_Check check = check_path(path);
        if (check.kind == Path_Kind::Folder) {
          return absolute_folder_path(path);
        }
        message = line.text() + ": " +
                  (check.reason.empty() ? std::string("not a folder") : check.reason);
        break;
      }
    }
  }
}

}  // namespace desktop
