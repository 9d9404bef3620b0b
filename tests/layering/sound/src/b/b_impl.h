// b itself.
#pragma once
