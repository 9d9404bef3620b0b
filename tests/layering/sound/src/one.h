// A header that is a folder of its own.
#pragma once
