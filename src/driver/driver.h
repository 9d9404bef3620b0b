// The program driver: graphics start-up, the start-up order, the main loop and the shut-down.
#pragma once

// Registers the driver and enters the 640 × 480, 16-colour graphics mode, or ends the
// process with a message when that cannot be done.
void Graphics_Setup();

// The whole life of the program: start-up, click loop until Quit, shut-down. Ends the process.
[[noreturn]] void Run_Program();

// Blanks the screen, closes graphics, clears the text screen and ends with status 0.
// Quit, a window close and Ctrl+C all end the program this way.
[[noreturn]] void Shut_Down();
