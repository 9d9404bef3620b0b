// What the player shows: the line on what is played, the progress line, and file text made
// safe for a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "voc/scan.h"

namespace vplay::terminal {

// "11111 Hz, mono": the rate and the channels.
std::string stream_text(voc::StreamFormat format);
// "1:05.3": minutes, seconds and tenths, rounded as the milliseconds a listing shows are
// (1.74998 s, listed as 1.750 s, is 0:01.8).
std::string format_duration(double seconds);
// "NAME: 8-bit PCM, 11111 Hz, mono, 0:01.5" (or "endless"); without a summary (an input that
// cannot be scanned) the rate and channels of the first frames (when known) and no duration.
std::string describe_playback(std::string_view name, const std::optional<voc::Summary>& summary,
                              voc::StreamFormat first_frames);
// "0:00.7 / 0:01.5 [#####               ]"; a total of 0 draws no bar.
std::string progress_line(double elapsed_seconds, double total_seconds, bool endless);
// The one line quiet playback keeps on a terminal.
struct Status {
  std::string_view name;  // as given: made printable and cut to its room here
  double elapsed_seconds = 0;
  double total_seconds = 0;  // 0: unknown
  bool endless = false;
  bool paused = false;
  bool keys = true;  // keys can be read: they are shown
};
// "NAME  0:00.7 / 0:01.5 [#####     ]  Space:pause <-/->:seek other:stop", at most
// `width_columns` wide: the bar takes the room the name leaves, and a name too long for its
// room ends in '~'. Paused, the keys become "PAUSED  Space:resume other:stop"; where no keys
// can be read, the line ends after the bar.
std::string status_line(const Status& status, std::size_t width_columns);
// Text from a file, with control characters (escape sequences), C1 ones included, replaced by
// '?'.
std::string printable(std::string_view text);
// Text from a file on one line: control characters (C1 ones included, byte by byte), the
// backslash and the double quote written as C writes them in a string ("\n", "\x1b", "\x9b",
// "\\", "\"").
std::string escaped(std::string_view text);

}  // namespace vplay::terminal
