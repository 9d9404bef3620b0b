// Formatting of the playback line, the progress line and file text.
#include "terminal/lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vplay::terminal {
namespace {

constexpr int kBarWidth = 30;
constexpr std::size_t kMinStatusBar = 8;
constexpr std::size_t kMinStatusName = 4;
constexpr std::string_view kPlayingKeys = "Space:pause <-/->:seek other:stop";
constexpr std::string_view kPausedKeys = "PAUSED  Space:resume other:stop";

bool is_continuation(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The bytes of the character at `at`: a whole UTF-8 sequence where one starts there, else the
// one byte (plain ASCII, or a byte of another encoding).
std::size_t character_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead > 0xF4    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC2 ? 2
                                            : 1;
  for (std::size_t k = 1; k < length; ++k) {
    if (!is_continuation(text, at + k)) {
      return 1;
    }
  }
  return length;
}

// A C1 control (0x80 to 0x9F), which a terminal may take as the start of an escape sequence:
// as a byte of its own, or as the UTF-8 of U+0080 to U+009F.
bool is_c1_control(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (length == 1) {
    return byte >= 0x80 && byte <= 0x9F;
  }
  return length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

// A character a terminal would act on rather than show: C0, DEL or C1.
bool is_control(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte < 0x20 || byte == 0x7F || is_c1_control(text, at, length);
}

// Columns a character takes; any from U+1100 on is counted as wide, so that a line of East
// Asian text never runs past its room (it may fall a little short).
std::size_t columns_of(std::string_view text, std::size_t at, std::size_t length) {
  return length >= 3 && static_cast<unsigned char>(text[at]) >= 0xE1 ? 2 : 1;
}

std::size_t columns(std::string_view text) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = character_length(text, i);
    total += columns_of(text, i, length);
    i += length;
  }
  return total;
}

// `text` in at most `room` columns, cut between characters and marked with '~' when cut.
std::string cut_to(std::string_view text, std::size_t room) {
  if (columns(text) <= room) {
    return std::string(text);
  }
  std::string out;
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = character_length(text, i);
    const std::size_t width = columns_of(text, i, length);
    if (used + width + 1 > room) {
      break;
    }
    out.append(text, i, length);
    used += width;
    i += length;
  }
  return room > 0 ? out + '~' : out;
}

std::string bar(double share, std::size_t width) {
  const auto filled = static_cast<std::size_t>(std::clamp(share, 0.0, 1.0) * double(width) + 0.5);
  return "[" + std::string(filled, '#') + std::string(width - filled, ' ') + "]";
}

}  // namespace

std::string stream_text(voc::StreamFormat format) {
  return std::to_string(format.rate_hz) + " Hz, " + (format.channels == 2 ? "stereo" : "mono");
}

std::string format_duration(double seconds) {
  const long long milliseconds = std::llround(std::max(0.0, seconds) * 1000);
  const long long tenths = (milliseconds + 50) / 100;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

std::string describe_playback(std::string_view name, const std::optional<voc::Summary>& summary,
                              voc::StreamFormat first_frames) {
  std::string line(name);
  line += ": ";
  if (summary && summary->first_sound) {
    const voc::SoundFormat& format = *summary->first_sound;
    line += std::string(voc::codec_name(format.codec)) + ", " + stream_text(format.stream) + ", ";
  } else if (first_frames.rate_hz > 0) {
    line += stream_text(first_frames) + ", ";
  }
  if (!summary) {
    line += "duration unknown";
  } else if (summary->endless) {
    line += "endless";
  } else {
    line += format_duration(summary->seconds);
  }
  return printable(line);
}

std::string progress_line(double elapsed_seconds, double total_seconds, bool endless) {
  std::string line = format_duration(elapsed_seconds);
  if (endless) {
    return line + " (endless)";
  }
  if (total_seconds <= 0) {
    return line;
  }
  line += " / " + format_duration(total_seconds) + " [";
  const double share = std::clamp(elapsed_seconds / total_seconds, 0.0, 1.0);
  const int filled = static_cast<int>(share * kBarWidth + 0.5);
  line += std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "]";
  return line;
}

std::string status_line(const Status& status, std::size_t width_columns) {
  const bool has_bar = !status.endless && status.total_seconds > 0;
  std::string time = format_duration(status.elapsed_seconds);
  if (status.endless) {
    time += " (endless)";
  } else if (has_bar) {
    time += " / " + format_duration(status.total_seconds);
  }
  const std::string keys =
      status.keys ? "  " + std::string(status.paused ? kPausedKeys : kPlayingKeys) : "";
  // "NAME  TIME [BAR]  KEYS": the name and the bar share what the rest leaves.
  const std::size_t fixed = 2 + time.size() + (has_bar ? 3 : 0) + keys.size();
  const std::size_t room = width_columns > fixed ? width_columns - fixed : 0;
  const std::size_t bar_room = has_bar ? kMinStatusBar : 0;
  std::string name = printable(status.name);
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '\n' || c == '\t'; }, '?');
  name = cut_to(name, std::max(kMinStatusName, room > bar_room ? room - bar_room : 0));
  std::string line = name + "  " + time;
  if (has_bar) {
    const std::size_t left = room > columns(name) ? room - columns(name) : 0;
    line += " " + bar(status.elapsed_seconds / status.total_seconds, std::max(kMinStatusBar, left));
  }
  return line + keys;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = character_length(text, i);
    const bool kept = text[i] == '\n' || text[i] == '\t';
    if (!kept && is_control(text, i, length)) {
      out += '?';
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = character_length(text, i);
    const char c = text[i];
    if (c == '\n' || c == '\t' || c == '\r') {
      out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (is_control(text, i, length)) {
      for (std::size_t k = i; k < i + length; ++k) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[k]));
        out += hex;
      }
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

}  // namespace vplay::terminal
