// The keys playback acts on, read from a terminal's bytes: Space, the Left and Right arrows,
// and every other key, an arrow's or a function key's escape sequence counted as one key.
#pragma once

#include <string_view>
#include <vector>

namespace vplay::terminal {

enum class Key { pause, back, forward, stop };

// The keys in `bytes`, in order. A sequence cut short at the end counts as one stopping key.
std::vector<Key> parse_keys(std::string_view bytes);
// True when `bytes` end inside an escape sequence (a lone Escape included): the rest of it may
// still be on its way.
bool ends_inside_sequence(std::string_view bytes);

}  // namespace vplay::terminal
