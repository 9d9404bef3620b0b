// The fakes: what each records or answers, and that FakeHost puts them in place of the host.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/fakes/fakes.h"

namespace {

using platform::InputEvent;
using platform::fakes::FakeHost;
using platform::fakes::FakeWindowEvents;

// A click is scripted as press, release and pause, and a quit request as the event and a pause.
// That makes five entries, taken one per next call, so the order of the calls below matters.
TEST(FakeWindowEvents, HandsOutOneScriptedEntryPerCallWithPausesThenThrows) {
  FakeWindowEvents pointer;
  pointer.click(10, 20);
  pointer.push_quit();

  const auto press = pointer.next(10, -1);
  ASSERT_TRUE(press.has_value());
  EXPECT_EQ(press->kind, InputEvent::Kind::Pointer);
  EXPECT_EQ(pointer.now.buttons, 1);
  EXPECT_EQ(pointer.now.x_px, 10);
  EXPECT_EQ(pointer.now.y_px, 20);

  EXPECT_EQ(pointer.next(10, -1)->pointer.buttons, 0);
  EXPECT_EQ(pointer.now.buttons, 0);
  EXPECT_FALSE(pointer.next(0, -1)) << "the pause after the click";

  EXPECT_EQ(pointer.next(10, -1)->kind, InputEvent::Kind::QuitRequest);
  EXPECT_EQ(pointer.now.x_px, 10);  // a quit request moves nothing
  EXPECT_FALSE(pointer.next(0, -1));

  // The five entries are used up, so the sixth call throws where a real wait could block.
  EXPECT_THROW(pointer.next(10, -1), platform::fakes::ScriptExhausted);
}

// Input scripted for after a redraw must survive the drop that follows a shown window.
TEST(FakeWindowEvents, DropPendingKeepsTheScriptAndAnswersTheStateNow) {
  FakeWindowEvents pointer;
  pointer.push(2, 5, 6);
  // The push takes two calls, one for its state and one for its pause, which leaves the script
  // empty before the click.
  pointer.next(0, -1);
  pointer.next(0, -1);
  pointer.click(100, 200);

  // The answer is the last state handed out, 2 at 5, 6, and not the click still waiting at 100,
  // 200. The click's three entries stay in the script.
  const platform::PointerState state = pointer.drop_pending();
  EXPECT_EQ(state.buttons, 2);
  EXPECT_EQ(state.x_px, 5);
  EXPECT_EQ(pointer.script.size(), 3U);
}

TEST(FakeDisplay, OpensOrFailsWithTheChosenReason) {
  platform::fakes::FakeDisplay display;
  std::string reason;
  EXPECT_TRUE(display.open(reason));
  EXPECT_TRUE(display.is_open);
  display.close();
  EXPECT_FALSE(display.is_open);

  display.open_succeeds = false;
  display.open_failure_reason = "no screen here";
  EXPECT_FALSE(display.open(reason));
  EXPECT_EQ(reason, "no screen here");
  EXPECT_FALSE(display.is_open);
}

// Constructing FakeHost is all it takes to redirect the dos calls.
TEST(FakeHost, ServesTheDosCallsWhileInstalled) {
  FakeHost fakes;
  dos::printf("Press any key");
  dos::clrscr();
  dos::print_error("oops");
  dos::getch();
  dos::delay(400);
  // Has to be set before the call, since dos::system hands this value back as its result.
  fakes.shell.result.start_error = 5;
  EXPECT_EQ(dos::system("vplay 'a.voc' /Q"), 5);

  // Text and the screen clear are recorded in one string, so their order shows too; errors are
  // kept apart.
  EXPECT_EQ(fakes.console.output, "Press any key<CLS>");
  EXPECT_EQ(fakes.console.errors, "oops\n");
  EXPECT_EQ(fakes.console.key_waits, 1);
  EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>{400});
  ASSERT_EQ(fakes.shell.calls.size(), 1U);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay 'a.voc' /Q");
  EXPECT_FALSE(fakes.shell.calls[0].window_open);
  EXPECT_FALSE(fakes.shell.calls[0].text_mode);
  try {
    // The fake throws in place of ending the process, so the catch returns and the failure below
    // is reached only if exit comes back.
    dos::exit(3);
  } catch (const platform::fakes::ProcessExit& exit) {
    EXPECT_EQ(exit.status, 3);
    return;
  }
  ADD_FAILURE() << "dos::exit came back";
}

TEST(FakeHost, InstallsAllFakesAndRestoresTheRealHost) {
  // Read before any fake exists, to compare with after the inner scope.
  platform::Console* real_console = platform::host().console;
  {
    // The fakes last only for this block; leaving it destroys FakeHost, which puts the former
    // console back.
    FakeHost fakes;
    EXPECT_EQ(platform::host().console, &fakes.console);
    EXPECT_EQ(platform::host().events, &fakes.events);
    fakes.remove_mouse_driver();
    EXPECT_FALSE(platform::host().mouse_driver);
    EXPECT_EQ(platform::host().display, &fakes.display);
    EXPECT_EQ(platform::host().clock, &fakes.clock);
  }
  EXPECT_EQ(platform::host().console, real_console);
}

}  // namespace
