// The picker's entry: runs the program; command-line arguments are not used.
#include "driver/driver.h"

int main() {
  Run_Program();
}
