// A folder whose includes are all listed.
#include <vector>

#include "a/a.h"
#include "b.h"
#include "generated/not_here.h"
#include "one.h"
