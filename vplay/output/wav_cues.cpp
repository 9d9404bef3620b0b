// Cue points both ways: marks to `cue ` and `LIST`/`adtl` chunks, and those chunks read back.
#include "output/wav_cues.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace vplay::output {
namespace {

constexpr std::uint32_t kFirstFreeId = 0x10000;  // above every marker value
constexpr std::string_view kMarkerLabel = "marker ";
// The most bytes of cue and list chunks read from one file: 65,536 cue points with their
// labels and notes never need more; chunks past it are skipped.
constexpr std::uint64_t kMaxReadBytes = std::uint64_t{1} << 26;
// Six 32-bit fields: id, play position, chunk name, chunk start, block start and sample offset.
// cue_chunks() writes this layout and read_cue_points() steps by it, so the two must change
// together.
constexpr std::size_t kCuePointBytes = 24;

// Shifts put the low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02
// 01.
void put(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>(value >> (8 * i)));
  }
}

// The size field counts the body without its pad byte: a body of 5 bytes says 5 but takes 14 with
// the 8-byte head and the pad. The readers below round up the same way.
void put_chunk(std::string& out, std::string_view id, std::string_view body) {
  out += id;
  put(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  if (body.size() % 2 != 0) {
    out.push_back('\0');
  }
}

// A `labl` or `note`: the cue point's id and a NUL-terminated text.
void put_text_chunk(std::string& out, std::string_view id, std::uint32_t cue,
                    std::string_view text) {
  // The stored size includes the id and the NUL: "marker 7" makes 4 + 8 + 1 = 13 bytes, which
  // put_chunk() then pads.
  std::string body;
  put(body, cue);
  body += text;
  body.push_back('\0');
  put_chunk(out, id, body);
}

std::uint32_t get(const std::uint8_t* bytes) {
  // The top byte is widened to unsigned before its shift, as 0x80 or more shifted by 24 would not
  // fit a signed int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
}

// 0 and 0xFFFF are refused. Whatever passes fits 16 bits, so voice_marks() can narrow it without
// loss.
bool fits_marker(std::uint64_t value) {
  return value >= 1 && value <= 0xFFFE;
}

// The number of a label "marker N", when it is one.
std::optional<std::uint32_t> labelled_marker(std::string_view label) {
  if (!label.starts_with(kMarkerLabel)) {
    return std::nullopt;
  }
  const std::string_view digits = label.substr(kMarkerLabel.size());
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The digits must run to the label's end: "marker 12" gives 12, while "marker 12b", a bare
  // "marker " and a number past 32 bits give nothing.
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return value;
}

// A text chunk's text: up to its first NUL.
std::string zstring(std::span<const std::uint8_t> bytes) {
  // Without a NUL the search ends at the span's end, and the whole span is the text.
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return {bytes.begin(), end};
}

// The parts of a file the cue points come from.
struct CueChunks {
  std::vector<std::uint8_t> cue;
  std::vector<std::vector<std::uint8_t>> lists;  // the bodies of `LIST`/`adtl` after "adtl"
};

std::optional<std::vector<std::uint8_t>> read_body(const ReadAt& read_at, std::uint64_t offset,
                                                   std::uint32_t bytes) {
  // The full size is allocated before anything is read, so the caller must first check it against
  // the file's size and the budget. A short read gives no body at all.
  std::vector<std::uint8_t> body(bytes);
  if (read_at(offset, body.data(), bytes) != bytes) {
    return std::nullopt;
  }
  return body;
}

CueChunks find_cue_chunks(const ReadAt& read_at, std::uint64_t size) {
  CueChunks found;
  std::uint8_t riff[12];
  if (read_at(0, riff, sizeof riff) != sizeof riff ||
      std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE") {
    return found;
  }
  bool have_cue = false;
  std::uint64_t budget = kMaxReadBytes;
  // Each chunk is at least 8 bytes, so the walk ends within size / 8 steps.
  for (std::uint64_t offset = sizeof riff; offset + 8 <= size;) {
    std::uint8_t head[8];
    if (read_at(offset, head, sizeof head) != sizeof head) {
      break;
    }
    const std::string_view id(reinterpret_cast<char*>(head), 4);
    const std::uint32_t bytes = get(head + 4);
    const std::uint64_t body = offset + 8;
    // The loop's condition keeps `body` within `size`, so the subtraction cannot wrap. A chunk
    // that claims more than the file has left is not read, and the step past it ends the walk.
    const bool inside = bytes <= size - body;
    const bool wanted = (id == "cue " && !have_cue) || (id == "LIST" && bytes >= 4);
    if (wanted && inside && bytes <= budget) {
      // One budget covers all the chunks together, and it is charged before the list's type is
      // known, so lists of other types use it up too.
      budget -= bytes;
      if (id == "cue " && !have_cue) {
        if (auto chunk = read_body(read_at, body, bytes)) {
          found.cue = std::move(*chunk);
          // Set only after a full read: a `cue ` chunk that failed to read leaves the place to a
          // later one.
          have_cue = true;
        }
      } else if (id == "LIST" && bytes >= 4) {
        auto chunk = read_body(read_at, body, bytes);
        if (chunk && std::string_view(reinterpret_cast<char*>(chunk->data()), 4) == "adtl") {
          chunk->erase(chunk->begin(), chunk->begin() + 4);
          found.lists.push_back(std::move(*chunk));
        }
      }
    }
    // An odd body is followed by a pad byte its size leaves out: a body at 20 of 5 bytes puts the
    // next chunk at 26.
    offset = body + bytes + (bytes % 2);
  }
  return found;
}

}  // namespace

std::vector<CuePoint> cue_points(std::span<const VoiceMark> marks) {
  std::vector<CuePoint> cues;
  std::set<std::uint32_t> used;
  std::uint32_t next_free = kFirstFreeId;
  for (const VoiceMark& mark : marks) {
    CuePoint cue;
    cue.frame = static_cast<std::uint32_t>(std::min<std::uint64_t>(mark.frame, UINT32_MAX));
    if (mark.is_text) {
      cue.id = next_free++;
      cue.note = mark.text;
    } else {
      // insert() fails on a repeated value, which then gets a free id: markers 5 and 5 become ids
      // 5 and 0x10000, both labelled "marker 5". The label lets voice_marks() find the value
      // again.
      cue.id = used.insert(mark.marker).second ? mark.marker : next_free++;
      cue.label = std::string(kMarkerLabel) + std::to_string(mark.marker);
    }
    cues.push_back(std::move(cue));
  }
  return cues;
}

std::vector<VoiceMark> voice_marks(std::span<const CuePoint> cues) {
  // Every id is gathered before any value is handed out, so that a free value does not take the id
  // of a cue point still to come.
  std::set<std::uint32_t> ids;
  for (const CuePoint& cue : cues) {
    ids.insert(cue.id);
  }
  std::uint16_t free_value = 1;
  // The search resumes where it last stopped: with ids 1, 2 and 4 it hands out 3, then 5. It goes
  // no further than 0xFFFE, the highest value fits_marker() takes.
  const auto next_free_value = [&] {
    while (ids.contains(free_value) && free_value < 0xFFFE) {
      ++free_value;
    }
    ids.insert(free_value);
    return free_value;
  };
  // Sorting pointers leaves the caller's cue points untouched and copies no strings. The stable
  // sort keeps cue points of one frame in the order given.
  std::vector<const CuePoint*> ordered;
  for (const CuePoint& cue : cues) {
    ordered.push_back(&cue);
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const CuePoint* a, const CuePoint* b) { return a->frame < b->frame; });
  std::vector<VoiceMark> marks;
  for (const CuePoint* cue : ordered) {
    // A cue point with neither label nor note is a marker too. One with both gives two marks at
    // the same frame, the marker first.
    if (!cue->label.empty() || cue->note.empty()) {
      VoiceMark mark{.frame = cue->frame, .text = {}};
      const auto labelled = labelled_marker(cue->label);
      // The id wins over the label: id 7 labelled "marker 9" gives 7, id 0x10000 labelled "marker
      // 5" gives 5, and id 0 labelled "Intro" takes a free value.
      mark.marker = fits_marker(cue->id)                 ? static_cast<std::uint16_t>(cue->id)
                    : labelled && fits_marker(*labelled) ? static_cast<std::uint16_t>(*labelled)
                                                         : next_free_value();
      marks.push_back(mark);
    }
    if (!cue->note.empty()) {
      marks.push_back({.frame = cue->frame, .is_text = true, .marker = 0, .text = cue->note});
    }
  }
  return marks;
}

bool MarkList::add(VoiceMark mark) {
  // `text_bytes_` never passes the limit, so the subtraction cannot wrap. A refused mark changes
  // nothing, and a shorter text may still fit later.
  if (marks_.size() >= kMaxMarks || mark.text.size() > kMaxTextBytes - text_bytes_) {
    return false;
  }
  text_bytes_ += mark.text.size();
  marks_.push_back(std::move(mark));
  return true;
}

std::string cue_chunks(std::span<const CuePoint> cues) {
  if (cues.empty()) {
    return "";
  }
  std::string points;
  put(points, static_cast<std::uint32_t>(cues.size()));
  // The list type must open the `LIST` body, so it is there even when no cue point has a label.
  std::string labels = "adtl";
  std::string notes;
  for (const CuePoint& cue : cues) {
    put(points, cue.id);
    put(points, cue.frame);  // the position in play order
    points += "data";
    put(points, 0);  // the chunk and block start: 0 in a file of one data chunk
    put(points, 0);
    // This is the sample offset, at byte 20 of the record, and the field read_cue_points() takes
    // as the frame.
    put(points, cue.frame);
    if (!cue.label.empty()) {
      put_text_chunk(labels, "labl", cue.id, cue.label);
    }
    if (!cue.note.empty()) {
      put_text_chunk(notes, "note", cue.id, cue.note);
    }
  }
  // The labels first: some readers stop at the first note.
  std::string chunks;
  put_chunk(chunks, "cue ", points);
  put_chunk(chunks, "LIST", labels + notes);
  return chunks;
}

std::vector<CuePoint> read_cue_points(const ReadAt& read_at, std::uint64_t size) {
  const CueChunks chunks = find_cue_chunks(read_at, size);
  const std::vector<std::uint8_t>& cue = chunks.cue;
  if (cue.size() < 4) {
    return {};
  }
  // The stored count holds only as far as whole records follow it: a chunk of 52 bytes gives at
  // most (52 - 4) / 24 = 2 cue points, whatever its count says.
  const std::size_t count =
      std::min<std::size_t>(get(cue.data()), (cue.size() - 4) / kCuePointBytes);
  std::vector<CuePoint> cues;
  std::map<std::uint32_t, std::size_t> by_id;  // the first cue point of each id
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* point = cue.data() + 4 + i * kCuePointBytes;
    const CuePoint read{.id = get(point), .frame = get(point + 20), .label = {}, .note = {}};
    // emplace() leaves an existing entry alone, so a later cue point with the same id is dropped.
    // The map holds positions in `cues`, which must keep its order until the labels and notes are
    // in.
    if (by_id.emplace(read.id, cues.size()).second) {
      cues.push_back(read);
    }
  }
  for (const auto& list : chunks.lists) {
    for (std::size_t at = 0; at + 8 <= list.size();) {
      const std::string_view id(reinterpret_cast<const char*>(&list[at]), 4);
      const std::uint32_t bytes = get(&list[at + 4]);
      // The loop has made sure of 8 bytes here, so the subtraction cannot wrap. An entry running
      // past the list ends this list only; the next is still read.
      if (bytes > list.size() - at - 8) {
        break;
      }
      // The first 4 bytes are the cue point's id and the rest is text, so a shorter entry is
      // passed over. When several entries name one id, the last label and the last note stay.
      if ((id == "labl" || id == "note") && bytes >= 4) {
        const auto named = by_id.find(get(&list[at + 8]));
        if (named != by_id.end()) {
          CuePoint& point = cues[named->second];
          (id == "labl" ? point.label : point.note) =
              zstring(std::span(list).subspan(at + 12, bytes - 4));
        }
      }
      at += 8 + std::size_t{bytes} + bytes % 2;
    }
  }
  // Sorted only now, since `by_id` points at positions in the unsorted list.
  std::stable_sort(cues.begin(), cues.end(),
                   [](const CuePoint& a, const CuePoint& b) { return a.frame < b.frame; });
  return cues;
}

std::vector<CuePoint> read_cue_points(voc::ByteReader& reader) {
  const std::optional<std::uint64_t> size = reader.size();
  if (!reader.seekable() || !size) {
    return {};
  }
  std::vector<CuePoint> cues = read_cue_points(
      [&](std::uint64_t offset, std::uint8_t* out, std::size_t count) -> std::size_t {
        if (!reader.seek(offset)) {
          return 0;
        }
        std::size_t done = 0;
        // A read may return less than asked, so it is repeated until the count is reached or
        // nothing more comes. The chunk walk takes a short count as failure.
        while (done < count) {
          const std::size_t got = reader.read(out + done, count - done);
          if (got == 0) {
            break;
          }
          done += got;
        }
        return done;
      },
      *size);
  // The walk leaves the reader wherever the last chunk was. If it cannot go back to the start, the
  // cue points are dropped.
  return reader.seek(0) ? cues : std::vector<CuePoint>{};
}

}  // namespace vplay::output
