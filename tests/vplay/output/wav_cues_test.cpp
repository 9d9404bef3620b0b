// Cue points: marks to cue points and back, the chunks written after a WAV's data and read back
// from it, and the reader on chunks that lie.
#include "output/wav_cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "output/wav_writer.h"

namespace vplay::testing {
namespace {

using output::CuePoint;
using output::VoiceMark;

// Marks are compared whole, so the field that a kind of mark doesn't use has to hold a fixed
// value: an empty text here, marker 0 in text() below.
VoiceMark marker(std::uint64_t frame, std::uint16_t value) {
  return {.frame = frame, .is_text = false, .marker = value, .text = {}};
}

VoiceMark text(std::uint64_t frame, std::string words) {
  return {.frame = frame, .is_text = true, .marker = 0, .text = std::move(words)};
}

CuePoint cue(std::uint32_t id, std::uint32_t frame, std::string label, std::string note = "") {
  return {.id = id, .frame = frame, .label = std::move(label), .note = std::move(note)};
}

// The reader returns no error, just a list; a file it can't use gives an empty one.
std::vector<CuePoint> read_back(const std::vector<std::uint8_t>& file) {
  voc::MemoryReader reader(file);
  return output::read_cue_points(reader);
}

// Copies by iterator, so NUL bytes inside the string are kept.
std::vector<std::uint8_t> bytes_of(const std::string& text) {
  return {text.begin(), text.end()};
}

// A WAV of `frames` 8-bit mono frames, its cue chunks after the data.
std::vector<std::uint8_t> wav_with(std::size_t frames, const std::vector<CuePoint>& cues,
                                   bool rewritable = true) {
  // The frame count is given in advance because, without it, a sink that can't be rewritten would
  // get no cue chunks.
  output::MemorySink sink(rewritable);
  output::WavWriter wav(sink, {8000, 1}, frames, output::SampleForm::u8);
  std::string error;
  EXPECT_TRUE(wav.start(error));
  // As 8-bit sound, 256 is the byte 129, which can't be mistaken for the zero that pads the data.
  const std::vector<std::int16_t> samples(frames, 256);
  EXPECT_TRUE(wav.write(samples.data(), frames, {8000, 1}, error));
  EXPECT_TRUE(wav.finish(error, output::cue_chunks(cues))) << error;
  return sink.bytes();
}

std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The top byte is widened to unsigned before the shift; as an int, a value of 0x80 or more would
  // be shifted into the sign bit.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

TEST(WavCues, MarksBecomeCuePointsAndComeBack) {
  // A repeated marker (a loop's second pass) and texts take ids above every marker value.
  const std::vector<VoiceMark> marks = {marker(0, 7), text(0, "intro"), marker(100, 7),
                                        marker(250, 0xFFFE), text(300, "end")};
  // The first marker 7 keeps its value as its id. The second can't share it, so it takes an id
  // from the same rising count as the texts: 0x10000 for "intro", 0x10001 for the marker, 0x10002
  // for "end".
  const std::vector<CuePoint> cues = output::cue_points(marks);
  const std::vector<CuePoint> expected = {
      cue(7, 0, "marker 7"), cue(0x10000, 0, "", "intro"), cue(0x10001, 100, "marker 7"),
      cue(0xFFFE, 250, "marker 65534"), cue(0x10002, 300, "", "end")};
  EXPECT_EQ(cues, expected);
  // The way back recovers the second marker's value from its label, "marker 7", since its id
  // 0x10001 is no marker value.
  EXPECT_EQ(output::voice_marks(cues), marks);
}

TEST(WavCues, ForeignCuePointsBecomeMarkersAndTexts) {
  struct Row {
    const char* name;
    std::vector<CuePoint> cues;
    std::vector<VoiceMark> marks;
  };
  // Ids that fit are set aside before the free values are handed out. With ids 0, 1 and 0xFFFF, id
  // 1 stays 1 although it comes second; id 0 then gets 2, and 0xFFFF gets 3, as the 0 in its label
  // is no usable value either.
  const std::vector<Row> rows = {
      {"an id that fits is kept, whatever the label", {cue(42, 5, "Verse")}, {marker(5, 42)}},
      {"a cue point without label or note is a marker", {cue(3, 9, "")}, {marker(9, 3)}},
      {"an id past 0xFFFE takes the label's number", {cue(70000, 1, "marker 12")}, {marker(1, 12)}},
      {"else the lowest value no id takes",
       {cue(0, 1, "Verse"), cue(1, 2, ""), cue(0xFFFF, 3, "marker 0")},
       {marker(1, 2), marker(2, 1), marker(3, 3)}},
      {"a label and a note: a marker and a text",
       {cue(8, 4, "x", "words")},
       {marker(4, 8), text(4, "words")}},
      {"in the order of the frames",
       {cue(2, 50, ""), cue(1, 10, "")},
       {marker(10, 1), marker(50, 2)}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(output::voice_marks(row.cues), row.marks) << row.name;
  }
}

TEST(WavCues, TheListOfMarksIsBounded) {
  // A loop repeated thousands of times over a long text stops adding marks, not the memory.
  output::MarkList texts;
  // Two texts of half the limit fill it, so a third of a single byte is refused.
  const std::string long_text(output::MarkList::kMaxTextBytes / 2, 'x');
  EXPECT_TRUE(texts.add(text(0, long_text)));
  EXPECT_TRUE(texts.add(text(1, long_text)));
  EXPECT_FALSE(texts.add(text(2, "x")));
  // A marker brings no text and is still taken when the room for texts is used up.
  EXPECT_TRUE(texts.add(marker(3, 1)));
  output::MarkList markers;
  for (std::size_t i = 0; i < output::MarkList::kMaxMarks; ++i) {
    ASSERT_TRUE(markers.add(marker(i, 1)));
  }
  EXPECT_FALSE(markers.add(marker(0, 1)));
  // The refused marker must not have been added.
  EXPECT_EQ(markers.marks().size(), output::MarkList::kMaxMarks);
}

TEST(WavCues, ChunksFollowTheDataAndReadBack) {
  const std::vector<CuePoint> cues = {cue(1, 0, "marker 1"), cue(0x10000, 2, "", "odd"),
                                      cue(5, 3, "marker 5")};
  for (const bool rewritable : {true, false}) {
    // Three 8-bit frames: the data's odd size is padded before the chunks.
    const std::vector<std::uint8_t> file = wav_with(3, cues, rewritable);
    // The pad byte is not counted in the data size.
    EXPECT_EQ(u32_at(file, 40), 3u);
    EXPECT_EQ(file[47], 0);
    EXPECT_EQ(std::string(file.begin() + 48, file.begin() + 52), "cue ");
    // A file's RIFF size counts the chunks; a stream's header went out before they were known.
    EXPECT_EQ(u32_at(file, 4), rewritable ? file.size() - 8 : 36u + 3u) << rewritable;
    // In the stream, the chunks lie past the end that the RIFF size gives, so the reader must go
    // by the file's real length to find them.
    EXPECT_EQ(read_back(file), cues) << rewritable;
  }
}

TEST(WavCues, AStreamOfUnknownLengthGetsNoChunks) {
  output::MemorySink sink(false);
  output::WavWriter wav(sink, {8000, 1});
  std::string error;
  ASSERT_TRUE(wav.start(error));
  const std::int16_t sample = 0;
  ASSERT_TRUE(wav.write(&sample, 1, {8000, 1}, error));
  // finish() succeeds but leaves the chunks out: with no data size in the header, a player would
  // take them for sound. What remains is the 44-byte header and one 16-bit sample.
  ASSERT_TRUE(wav.finish(error, output::cue_chunks({{cue(1, 0, "marker 1")}})));
  EXPECT_EQ(sink.bytes().size(), 44u + 2u);
}

TEST(WavCues, TheReaderTakesWhatParsesAndNothingElse) {
  // The length of 12 is needed because of the NULs inside: without it the string would end after
  // "RIFF".
  const std::string head = std::string("RIFF\0\0\0\0WAVE", 12);
  // The size is passed apart from the body, so that a row can declare more than it holds; no pad
  // byte is added either.
  const auto chunk = [](std::string id, std::uint32_t size, std::string body) {
    std::string out = id;
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<char>(size >> (8 * i)));
    }
    return out + body;
  };
  const auto le = [](std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<char>(value >> (8 * i)));
    }
    return out;
  };
  // A cue point is six fields of 4 bytes, 24 in all, with the frame in the second and the last.
  // With the 4-byte count before them, one point makes a chunk of 28 bytes and two make 52.
  const auto point = [&](std::uint32_t id, std::uint32_t frame) {
    return le(id) + le(frame) + "data" + le(0) + le(0) + le(frame);
  };
  struct Row {
    const char* name;
    std::string file;
    std::vector<CuePoint> cues;
  };
  const std::string two = le(2) + point(4, 10) + point(9, 20);
  // The count of 1000 is cut to what fits: (28 - 4) / 24 = 1 point. In the adtl list, the label
  // for id 77 matches no cue point and is dropped, id 9 gets "ab" without a closing NUL, and the
  // note claiming 50 bytes runs past the list's 47, so cue point 4 stays without one.
  const std::vector<Row> rows = {
      {"not RIFF WAVE", "RIFX" + head.substr(4) + chunk("cue ", 28, le(1) + point(1, 1)), {}},
      {"a count beyond the chunk",
       head + chunk("cue ", 28, le(1000) + point(1, 1)),
       {cue(1, 1, "")}},
      {"a cue chunk past the end of the file", head + chunk("cue ", 1000, le(1) + point(1, 1)), {}},
      {"a huge data chunk ends the walk",
       head + chunk("data", 0xFFFFFFFF, "ab") + chunk("cue ", 28, le(1) + point(1, 1)),
       {}},
      {"a repeated id keeps its first cue point",
       head + chunk("cue ", 52, le(2) + point(4, 10) + point(4, 5)),
       {cue(4, 10, "")}},
      {"labels of other ids, lying sizes and no NUL",
       head + chunk("cue ", 52, two) +
           chunk("LIST", 47,
                 "adtl" + chunk("labl", 6, le(9) + "ab") + chunk("labl", 5, le(77) + "z") +
                     std::string(1, '\0') + chunk("note", 50, le(4) + "cut")),
       {cue(4, 10, ""), cue(9, 20, "ab")}},
      {"a LIST that is not adtl",
       head + chunk("cue ", 52, two) + chunk("LIST", 16, "INFO" + chunk("labl", 4, le(4))),
       {cue(4, 10, ""), cue(9, 20, "")}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_back(bytes_of(row.file)), row.cues) << row.name;
  }
}

}  // namespace
}  // namespace vplay::testing
