// Sources of the kind the desktop layer is made of, each doing one thing (chosen by a USE_…
// definition); compiled with the desktop's options, USE_FILES must pass and every other one be
// refused.
#include <string>

#include "platform/dos.h"
#include "platform/session/host.h"

#if defined(USE_FILES)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// The file system and the environment are the desktop's: folders, files written and renamed.
bool Uses() {
  DIR* folder = opendir(".");
  if (folder != nullptr) {
    closedir(folder);
  }
  std::ofstream("x") << std::getenv("HOME");
  const int fd = open("x", O_RDONLY | O_CLOEXEC);
  struct stat info;
  const bool is_file = fstat(fd, &info) == 0 && close(fd) == 0;
  return std::filesystem::directory_iterator(".") != std::filesystem::directory_iterator() &&
         is_file && unlink("x") == 0;
}
#elif defined(USE_FORK)
int Uses() {
  return fork();
}
#elif defined(USE_SPAWN)
#include <spawn.h>
#elif defined(USE_SYSTEM)
int Uses() {
  return ::system("true");
}
#elif defined(USE_TERMIOS)
#include <termios.h>
#elif defined(USE_SIGNALS)
int Uses() {
  struct sigaction action {};
  return sigaction(SIGINT, &action, nullptr);
}
#elif defined(USE_SDL)
extern "C" int SDL_Init(unsigned flags);
int Uses() {
  return SDL_Init(0);
}
#endif
