// The top level.
#include "a/a.h"
