// Includes a folder it may not.
#include "b/b.h"
