// One half of a circle.
#pragma once
#include "d/d.h"
