// The wake pipe: a byte written into it wakes the program's one wait. Signal handlers write it
// (async-signal-safe); the window's wait, or the wait without a window, watches its read end.
#pragma once

namespace platform::wake_pipe {

// Makes the pipe (later calls do nothing); false when it could not be made.
bool create();
// The end the wait watches; -1 before create().
int read_end();
// Empties the pipe after the wait saw it readable.
void drain();
// Reads a non-blocking pipe's read end until it is empty (drain() for the wake pipe).
void drain(int read_fd);
// Wakes the wait; async-signal-safe, and harmless before create().
void wake();

}  // namespace platform::wake_pipe
