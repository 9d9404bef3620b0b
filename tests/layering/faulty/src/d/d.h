// The other half of the circle.
#pragma once
#include "c/c.h"
