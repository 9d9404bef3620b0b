// The wait on a desktop program's output, and a quit request's end of it.
#include "platform/session/program_output.h"

#include "platform/session/quit.h"

namespace platform {

bool read_program_output(ProgramOutput& output, std::string& text) {
  for (;;) {
    const auto event = host().events->next(-1, output.ready_fd());
    if (asks_to_quit(event) || quit_pending()) {
      output.end();
      note_quit_request();
      honour_quit_request();
      return false;
    }
    if (event && event->kind == InputEvent::Kind::Readable && !output.read(text)) {
      return true;
    }
  }
}

}  // namespace platform
