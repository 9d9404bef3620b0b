// The session policy of a command on the text screen: frame pacing, keys while output pours
// in, and a quit request's hang-up.
#include "platform/text/command_session.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/session/quit.h"
#include "platform/text/text_view.h"

namespace platform {
namespace {

// Output is taken in by the screen in pieces of this size, the clock looked at between them,
// so that a picture is drawn on time however much output waits.
constexpr std::size_t kPieceBytes = 32768;

class CommandSession {
 public:
  explicit CommandSession(CommandStream& command) : command_(command) {
    text_screen().set_key_output([this](std::string_view bytes) { command_.write(bytes); });
  }
  ~CommandSession() { text_screen().set_key_output(nullptr); }
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;

  int run() {
    for (;;) {
      const bool more = show_output();
      if (const auto status = command_.ended()) {
        show_output();  // what it wrote just before its end
        show_text_screen();
        return *status;
      }
      if (quit_pending()) {
        const int status = command_.hang_up();
        honour_quit_request();
        return status;
      }
      if (more) {
        handle_waiting_events();
      } else {
        handle(wait_on_text_screen(command_.ready_fd()));
      }
    }
  }

 private:
  // Takes in the output read so far, drawing the screen whenever a frame's time has passed;
  // true when it drew with output still to come.
  bool show_output() {
    bool drew = false;
    while (command_.read(output_)) {
      const std::string_view all = output_;
      for (std::size_t at = 0; at < all.size(); at += kPieceBytes) {
        text_screen().write(all.substr(at, kPieceBytes));
        if (clock().now() - last_draw_ >= kTextFrameInterval) {
          show_text_screen();
          last_draw_ = clock().now();
          drew = true;
        }
      }
      if (drew) {
        return true;
      }
    }
    return false;
  }

  // Keys go to the command (through the text screen's encoding); a quit request is noted.
  void handle(const std::optional<InputEvent>& event) {
    if (!event) {
      return;
    }
    if (event->kind == InputEvent::Kind::Key) {
      text_screen().send_key(event->key);
    } else if (event->kind == InputEvent::Kind::QuitRequest) {
      note_quit_request();
    }
  }

  // The window's events that are there already, without waiting (a quit request answers every
  // wait while it is pending: it ends the look).
  void handle_waiting_events() {
    while (!quit_pending()) {
      const auto event = host().events->next(0, -1);
      if (!event) {
        return;
      }
      handle(event);
    }
  }

  static Clock& clock() { return *host().clock; }

  CommandStream& command_;
  std::string output_;
  SteadyClock::time_point last_draw_ = clock().now();
};

}  // namespace

int run_command_session(CommandStream& command) {
  return CommandSession(command).run();
}

}  // namespace platform
