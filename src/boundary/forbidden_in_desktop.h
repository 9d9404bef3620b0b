// Included first into every source of the desktop layer (dulm_desktop, dulm_command_line, see
// src/desktop/CMakeLists.txt): the desktop may use the file system and the environment, but
// processes, the terminal, signals and SDL are the platform's back-ends', reached through the
// Host's seams (the desktop's own programs, the folder choosers, through DesktopPrograms).
#pragma once

// The C library headers that declare a forbidden name beside the file calls the desktop uses are
// read first, so that including them stays possible; only using the names below is refused.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

// `system` is also the name of the DOS service (dos::system), so it cannot be poisoned as a
// word; the host's own function is marked instead, and the build turns its use into an error
// (-Werror=deprecated-declarations).
extern "C" {
__attribute__((deprecated("the desktop runs no commands: the platform's back-ends do"))) int system(
    const char*);
}

// Processes: the Host's DesktopPrograms runs a desktop program, dos::system a command.
#pragma GCC poison fork vfork execl execlp execle execv execvp execvpe popen pclose
#pragma GCC poison posix_spawn posix_spawnp waitpid waitid kill killpg setsid setpgid
// The terminal: the text screen (platform/text/) shows what the desktop asks on the screen.
#pragma GCC poison isatty tcgetattr tcsetattr tcsetpgrp cfmakeraw openpty forkpty posix_openpt
// Signals: quit requests reach the desktop as they reach any wait (platform/session/quit.h).
#pragma GCC poison signal sigaction sigprocmask raise
// The window and its input: the platform's graphics calls and seams.
#pragma GCC poison SDL_Init SDL_InitSubSystem SDL_Quit SDL_CreateWindow SDL_CreateRenderer
#pragma GCC poison SDL_PollEvent SDL_WaitEvent SDL_WaitEventTimeout SDL_GetMouseState SDL_Delay
