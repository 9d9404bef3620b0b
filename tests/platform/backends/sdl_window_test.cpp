// The SDL window on SDL's dummy video driver: which drivers count as a display, how SDL events
// become pointer states, keys and quit requests, and the real clock's wait on them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/backends/backends.h"

// SDL's video start-up connects to D-Bus, whose library keeps a buffer to the end; not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace platform {
namespace {

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string reason;
    ASSERT_TRUE(sdl_display().open(reason)) << reason;
  }
  void TearDown() override { sdl_display().close(); }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

  static void push_text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    push(event);
  }

  static void push_button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    push(event);
  }

  static void push_window_event(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    push(event);
  }

  // A short wait rather than none: SDL hands out events pushed since its last look at the
  // queue only on the next look.
  static std::optional<InputEvent> next() { return sdl_events().next(100, -1); }
};

TEST_F(SdlWindowTest, ButtonsBecomeBitsWithThePositionInFramebufferPixels) {
  struct Step {
    Uint32 type;
    Uint8 button;
    std::uint16_t buttons_after;
  };
  const Step steps[] = {
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1}, {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3},
      {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2},   {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 6},
      {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 4},  {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 0},
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0},
  };
  int x = 10;
  for (const Step& step : steps) {
    push_button(step.type, step.button, x, 20);
    const auto event = next();
    ASSERT_TRUE(event.has_value()) << "step " << x - 10;
    EXPECT_EQ(event->kind, InputEvent::Kind::Pointer);
    EXPECT_EQ(event->pointer.buttons, step.buttons_after);
    EXPECT_EQ(event->pointer.x_px, x);  // the dummy desktop gives a window at scale 1
    EXPECT_EQ(event->pointer.y_px, 20);
    ++x;
  }
}

TEST_F(SdlWindowTest, PositionsOutsideThePictureAreClamped) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 5000;
  motion.motion.y = -7;
  push(motion);
  const auto event = next();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->pointer.x_px, 639);
  EXPECT_EQ(event->pointer.y_px, 0);
}

TEST_F(SdlWindowTest, WindowCloseAndQuitBecomeQuitRequests) {
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  for (int i = 0; i < 2; ++i) {
    const auto event = next();
    ASSERT_TRUE(event.has_value()) << i;
    EXPECT_EQ(event->kind, InputEvent::Kind::QuitRequest) << i;
  }
}

// The test's only window.
SDL_Window* program_window() {
  for (Uint32 id = 1; id < 100; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      return window;
    }
  }
  return nullptr;
}

// The window's own keys, in every mode: they give no input.
TEST_F(SdlWindowTest, AltEnterAndF11ToggleFullScreen) {
  SDL_Window* window = program_window();
  ASSERT_NE(window, nullptr);
  for (const auto& [sym, mod] :
       {std::pair{SDLK_RETURN, KMOD_LALT}, std::pair{SDLK_F11, KMOD_NONE}}) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = sym;
    key.key.keysym.mod = static_cast<Uint16>(mod);
    for (const bool full_after : {true, false}) {
      push(key);
      EXPECT_FALSE(next().has_value()) << sym;
      EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, full_after)
          << sym;
    }
  }
}

// A hide and a show between two waits never reach the screen; what is asked for last does, at
// the next wait.
TEST_F(SdlWindowTest, PointerVisibilityTakesEffectAtTheNextWait) {
  sdl_events().set_cursor_visible(false);
  sdl_events().set_cursor_visible(true);
  sdl_events().set_cursor_visible(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_FALSE(sdl_events().next(0, -1).has_value());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  sdl_events().set_cursor_visible(true);
  EXPECT_FALSE(sdl_events().next(0, -1).has_value());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlWindowTest, WindowEventsAreHandledAndGiveNoInput) {
  push_window_event(SDL_WINDOWEVENT_EXPOSED);
  push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED);
  EXPECT_FALSE(next().has_value());
}

TEST_F(SdlWindowTest, InputQueuedInTextModeIsDroppedOnTheWayBack) {
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 100);
  push_text("abc");
  EXPECT_EQ(sdl_events().drop_pending().buttons, 0);
  EXPECT_FALSE(next().has_value());
  EXPECT_FALSE(sdl_events().next(20, -1).has_value());
}

// Named keys and Ctrl or Alt combinations come as key presses; characters as text input, in
// whatever layout the keyboard has.
TEST_F(SdlWindowTest, KeysBecomeTerminalKeys) {
  struct Case {
    const char* label;
    SDL_Keycode sym;
    Uint16 mod;
    Key expected;
  };
  const Case cases[] = {
      {"up", SDLK_UP, KMOD_NONE, Key{Key::Name::Up}},
      {"shift+tab", SDLK_TAB, KMOD_LSHIFT, Key{Key::Name::Tab, 0, 0, true}},
      {"F5", SDLK_F5, KMOD_NONE, Key{Key::Name::Function, 0, 5}},
      {"enter", SDLK_RETURN, KMOD_NONE, Key{Key::Name::Enter}},
      {"ctrl+c", SDLK_c, KMOD_LCTRL, Key{Key::Name::Character, U'c', 0, false, false, true}},
      {"alt+x", SDLK_x, KMOD_LALT, Key{Key::Name::Character, U'x', 0, false, true, false}},
  };
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = c.sym;
    event.key.keysym.mod = c.mod;
    push(event);
    const auto input = sdl_events().next(100, -1);
    ASSERT_TRUE(input.has_value()) << c.label;
    ASSERT_EQ(input->kind, InputEvent::Kind::Key) << c.label;
    EXPECT_EQ(input->key.name, c.expected.name) << c.label;
    EXPECT_EQ(input->key.character, c.expected.character) << c.label;
    EXPECT_EQ(input->key.function_number, c.expected.function_number) << c.label;
    EXPECT_EQ(input->key.shift, c.expected.shift) << c.label;
    EXPECT_EQ(input->key.alt, c.expected.alt) << c.label;
    EXPECT_EQ(input->key.ctrl, c.expected.ctrl) << c.label;
  }
}

TEST_F(SdlWindowTest, TextInputGivesOneKeyACharacter) {
  push_text("a\xC3\xA9\xE2\x94\x80");  // a, e acute, a box-drawing line
  for (const char32_t expected : {U'a', U'\u00E9', U'\u2500'}) {
    const auto input = sdl_events().next(100, -1);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->kind, InputEvent::Kind::Key);
    EXPECT_EQ(input->key.character, expected);
  }
}

// Keys, wheel turns and drops come in order with the pointer's input (the mouse driver holds
// them for the program in graphics mode).
TEST_F(SdlWindowTest, PointerWaitPassesKeysWheelTurnsAndDropsOn) {
  push_text("q");
  auto input = next();
  ASSERT_TRUE(input.has_value());
  EXPECT_EQ(input->kind, InputEvent::Kind::Key);
  EXPECT_EQ(input->key.character, U'q');

  struct Turn {
    Sint32 y;
    Uint32 direction;
    int steps;
  };
  for (const Turn turn : {Turn{-1, SDL_MOUSEWHEEL_NORMAL, 1}, Turn{2, SDL_MOUSEWHEEL_NORMAL, -2},
                          Turn{-1, SDL_MOUSEWHEEL_FLIPPED, -1}}) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = turn.y;
    wheel.wheel.direction = turn.direction;
    push(wheel);
    input = next();
    ASSERT_TRUE(input.has_value()) << turn.y;
    EXPECT_EQ(input->kind, InputEvent::Kind::Wheel);
    EXPECT_EQ(input->wheel_steps, turn.steps) << turn.y << " " << turn.direction;
  }
  SDL_Event sideways{};
  sideways.type = SDL_MOUSEWHEEL;
  sideways.wheel.x = 1;
  push(sideways);
  EXPECT_FALSE(next().has_value());

  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = SDL_strdup("/music/a b/BIRD.VOC");
  push(drop);
  input = next();
  ASSERT_TRUE(input.has_value());
  EXPECT_EQ(input->kind, InputEvent::Kind::Drop);
  EXPECT_EQ(input->path, "/music/a b/BIRD.VOC");
}

// Whether Ctrl+C asks to quit is the core's to decide (a running command takes it as a key):
// the window passes it on as the key it is, in every mode.
TEST_F(SdlWindowTest, CtrlCComesAsTheKeyItIs) {
  for (const SDL_Keymod held : {KMOD_LCTRL, KMOD_RCTRL}) {
    SDL_Event ctrl_c{};
    ctrl_c.type = SDL_KEYDOWN;
    ctrl_c.key.keysym.sym = SDLK_c;
    ctrl_c.key.keysym.mod = held;
    push(ctrl_c);
    const auto input = next();
    ASSERT_TRUE(input.has_value());
    ASSERT_EQ(input->kind, InputEvent::Kind::Key);
    EXPECT_TRUE(is_interrupt_key(input->key));
  }
}

// The one wait sees a command's output while it waits for window input.
TEST_F(SdlWindowTest, WaitWakesWhenTheWatchedDescriptorBecomesReadable) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_FALSE(sdl_events().next(20, ends[0]).has_value());
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(ends[1], "x", 1), 1);
  });
  const auto input = sdl_events().next(10'000, ends[0]);
  writer.join();
  ASSERT_TRUE(input.has_value());
  EXPECT_EQ(input->kind, InputEvent::Kind::Readable);
  close(ends[0]);
  close(ends[1]);
}

TEST_F(SdlWindowTest, WaitingWithNothingQueuedAnswersNothing) {
  EXPECT_FALSE(sdl_events().next(5, -1).has_value());
}

// The real clock's wait ends at the first event before its deadline and leaves the event for
// the window's events to hand out; with nothing queued it lasts to the deadline.
TEST_F(SdlWindowTest, TheClockWaitEndsAtAnEventAndLeavesItQueued) {
  while (next().has_value()) {
  }  // what the window's start queued
  Clock& clock = real_clock();
  const auto quiet_start = clock.now();
  EXPECT_FALSE(clock.wait_until(quiet_start + std::chrono::milliseconds(20)));
  EXPECT_GE(clock.now() - quiet_start, std::chrono::milliseconds(20));

  push_window_event(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(clock.wait_until(clock.now() + std::chrono::seconds(30)));
  const auto event = next();
  ASSERT_TRUE(event.has_value()) << "the event stayed queued";
  EXPECT_EQ(event->kind, InputEvent::Kind::QuitRequest);
}

TEST(SdlWindowStart, SdlFallingBackToAnInvisibleDriverOnItsOwnIsAFailedStart) {
  unsetenv("SDL_VIDEODRIVER");
  setenv("DISPLAY", ":9999", 1);  // nothing listens there
  unsetenv("WAYLAND_DISPLAY");
  std::string reason;
  if (sdl_display().open(reason)) {
    sdl_display().close();
    GTEST_SKIP() << "a real display was reachable";
  }
  EXPECT_NE(reason.find("no display could be opened"), std::string::npos) << reason;
}

}  // namespace
}  // namespace platform
