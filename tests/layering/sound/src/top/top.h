// A folder that includes nothing.
#pragma once
