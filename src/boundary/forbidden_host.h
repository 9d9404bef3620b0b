// Included first into every source of the program's own subsystems (dulm_parts, see
// src/CMakeLists.txt): the host's process, file, environment, terminal and SDL calls become
// compile errors there, so only src/platform/ reaches the host, whatever folder a source is in.
#pragma once

// These names are also the names of the DOS services the subsystems call (dos::getenv,
// dos::system, dos::printf, dos::exit), so they cannot be poisoned as words; the host's own
// functions are marked instead, and the build turns every use of them into an error
// (-Werror=deprecated-declarations). They are marked before the library's headers declare them,
// so that the later declarations keep the mark, and so do the std:: names that <cstdlib> and
// <cstdio> bring in by using-declarations: clang marks those only when the first declaration is
// marked.
#define DULM_HOST_ONLY \
  __attribute__((      \
      deprecated("the host is reached through src/platform/ only: use the dos:: services")))
extern "C" {
DULM_HOST_ONLY char* getenv(const char*) noexcept;
DULM_HOST_ONLY int system(const char*);
DULM_HOST_ONLY int printf(const char*, ...);
DULM_HOST_ONLY void exit(int) noexcept;
}
#undef DULM_HOST_ONLY

// The C and C++ library headers that other standard headers pull in are read first, so that
// they are not refused for merely declaring what is forbidden below.
#include <stdio.h>
#include <stdlib.h>
#include <cstdio>
#include <cstdlib>
#include <iosfwd>

// Every other way to the host: any mention is an error, and so is including a header that
// declares one of them (dirent.h, unistd.h, fstream, filesystem, iostream, SDL.h, …). Each group
// says what the program's code uses instead.
// The environment: dos::getenv.
#pragma GCC poison secure_getenv setenv unsetenv putenv clearenv environ
// Files and folders: dos::findfirst and dos::findnext.
#pragma GCC poison fopen freopen fdopen tmpfile opendir fdopendir readdir closedir scandir
#pragma GCC poison basic_ifstream basic_ofstream basic_fstream basic_filebuf
#pragma GCC poison directory_iterator recursive_directory_iterator
// Processes: dos::system to run a command, dos::exit to end.
#pragma GCC poison popen pclose fork vfork execl execlp execle execv execvp execvpe
#pragma GCC poison posix_spawn posix_spawnp waitpid _Exit quick_exit
// Output: dos::printf, dos::print_error, dos::clrscr.
#pragma GCC poison puts fputs fprintf fwrite putchar perror cout cerr clog
// The terminal and signals: dos::getch; quit requests reach the shut-down handler
// (set_shutdown_handler).
#pragma GCC poison isatty tcgetattr tcsetattr sigaction
// The window, its input and pauses: initgraph and the graphics calls, int86 (interrupt 0x33),
// dos::delay.
#pragma GCC poison SDL_Init SDL_InitSubSystem SDL_Quit SDL_CreateWindow SDL_CreateRenderer
#pragma GCC poison SDL_PollEvent SDL_WaitEvent SDL_WaitEventTimeout SDL_GetMouseState SDL_Delay
