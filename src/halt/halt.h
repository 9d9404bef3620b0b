// Ending the program on a condition it cannot go on with: the message, a key wait, status 1.
// A leaf: it stands on the platform alone, so every subsystem may include it.
#pragma once

// Writes the message (given in pieces, each printed as it stands) and "Press any key to halt:",
// waits for a key and ends the process with status 1.
[[noreturn]] void Halt(const char* first, const char* second = "", const char* third = "");

// The same from graphics mode: graphics is closed and the text screen cleared first.
[[noreturn]] void Halt_From_Graphics(const char* first, const char* second = "");
