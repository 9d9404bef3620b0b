// The wait on a desktop program: its output up to a bound, its exit, the time its end may take,
// and a quit request's end of it.
#include "platform/session/program_output.h"

#include <algorithm>
#include <optional>

#include "platform/session/quit.h"

namespace platform {
namespace {

// Rounds up, so 0.4 ms left becomes a wait of 1 ms, not a busy loop of zero waits. A passed
// deadline gives 0, as a negative value would read as the -1 that stands for no deadline.
int milliseconds_until(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - host().clock->now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

}  // namespace

ProgramRun wait_for_program(ProgramOutput& program, std::size_t most_output) {
  ProgramRun run;
  bool output_open = true;
  std::optional<SteadyClock::time_point> deadline;
  for (;;) {
    const std::optional<int> status = program.exited();
    if (status) {
      run.status = *status;
      if (!output_open) {
        return run;
      }
    }
    // Whichever half comes first, exit or closed output, starts the clock; `!deadline` keeps later
    // rounds from pushing it back.
    if ((status || !output_open) && !deadline) {
      deadline = host().clock->now() + kProgramEndWait;
    }
    if (deadline && host().clock->now() >= *deadline) {
      program.end();
      if (!status) {
        run.end = ProgramRun::End::Ended;
      }
      return run;
    }
    const auto event = host().events->next(deadline ? milliseconds_until(*deadline) : -1,
                                           output_open ? program.ready_fd() : -1);
    // A signal handler only sets the flag, so the event alone would not show its request.
    if (asks_to_quit(event) || quit_pending()) {
      program.end();
      // A window close arrives as an event with the flag still clear, and honour_quit_request()
      // returns at once unless it is set.
      note_quit_request();
      honour_quit_request();
      run.end = ProgramRun::End::Ended;
      return run;
    }
    if (output_open && event && event->kind == InputEvent::Kind::Readable) {
      output_open = program.read(run.output);
      if (run.output.size() > most_output) {
        program.end();
        run.end = ProgramRun::End::TooMuchOutput;
        return run;
      }
    }
  }
}

}  // namespace platform
