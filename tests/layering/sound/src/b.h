// The face of b.
#pragma once
#include "b/b_impl.h"
