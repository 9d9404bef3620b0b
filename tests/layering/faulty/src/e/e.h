// A folder without a line.
#pragma once
