// Included by its own folder only.
#pragma once
