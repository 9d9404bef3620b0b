// Ending the program with a message, a key wait and status 1.
#include "halt/halt.h"

#include "platform/dos.h"
#include "platform/graphics.h"

void Halt(const char* first, const char* second, const char* third) {
  dos::printf(first);
  dos::printf(second);
  dos::printf(third);
  dos::printf("Press any key to halt:");
  dos::getch();
  dos::exit(1);
}

void Halt_From_Graphics(const char* first, const char* second) {
  closegraph();
  dos::clrscr();
  Halt(first, second);
}
