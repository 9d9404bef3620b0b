// A command for the shell tests that says when an interrupt can reach it: it writes the file
// named by its argument once it runs and then waits up to 30 s, its signal actions those it
// was started with.
#include <unistd.h>

#include <fstream>

int main(int argc, char** argv) {
  if (argc != 2 || !std::ofstream(argv[1])) {
    return 2;
  }
  sleep(30);  // an interrupt ends the process here
  return 0;
}
