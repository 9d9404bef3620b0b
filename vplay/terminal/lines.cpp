// Formatting of the playback line, the progress line and file text.
#include "terminal/lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vplay::terminal {
namespace {

constexpr int kBarWidth = 30;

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

std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) {
      c = '?';
    }
  }
  return out;
}

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
      case '"':
        out += '\\';
        out += c;
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", byte);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace vplay::terminal
