// Sources of the kind the subsystems are made of, each reaching the host in one way (chosen by
// a USE_… definition); compiled with the subsystems' options, all but USE_DOS_SERVICES must be
// refused.
#include <cstdint>
#include <string>

#include "platform/dos.h"

#if defined(USE_DOS_SERVICES)
int Uses() {
  dos::printf("");
  if (dos::getenv("VOC") == nullptr) {
    dos::exit(0);
  }
  return dos::system("true");
}
#elif defined(USE_GETENV)
#include <cstdlib>
const char* Uses() {
  return std::getenv("VOC");
}
#elif defined(USE_SYSTEM)
int Uses() {
  return ::system("true");
}
#elif defined(USE_PRINTF)
#include <cstdio>
int Uses() {
  return std::printf("x\n");
}
#elif defined(USE_FOPEN)
#include <cstdio>
bool Uses() {
  return std::fopen("x", "r") != nullptr;
}
#elif defined(USE_DIRENT)
#include <dirent.h>
#elif defined(USE_UNISTD)
#include <unistd.h>
#elif defined(USE_FSTREAM)
#include <fstream>
#elif defined(USE_FILESYSTEM)
#include <filesystem>
#elif defined(USE_SDL)
#include <SDL2/SDL.h>
#endif
