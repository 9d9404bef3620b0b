// Whole-file decoding into runs and recorded events, for the decoder tests and the fuzz rows.
#include "decode_helpers.h"

#include <algorithm>

namespace vplay::testing {
namespace {

// Decodes a whole source into a Decoded: the read loop gathers samples into runs of one format,
// while Recorder, called by the decoder, adds texts, markers and warning codes to the same object.
// FakeReader stands in for a source that shrinks or asks to stop midway.
class Recorder final : public voc::DecodeListener {
 public:
  Recorder(Decoded& out, bool shows_blocks) : out_(out), shows_blocks_(shows_blocks) {}
  void on_text(std::string_view piece, bool last) override {
    // A text can come in several pieces, so it is stored only once the last has arrived.
    text_ += piece;
    if (last) {
      out_.texts.push_back(text_);
      text_.clear();
    }
  }
  void on_marker(std::uint16_t value) override { out_.markers.push_back(value); }
  void on_warning(const voc::Fault& warning) override { out_.warnings.push_back(warning.code); }
  bool shows_blocks() const override { return shows_blocks_; }

 private:
  Decoded& out_;
  bool shows_blocks_;
  std::string text_;
};

}  // namespace

Decoded decode_all(const samples::Bytes& file, DecodeSetup setup) {
  voc::MemoryReader reader(file, setup.seekable);
  return decode_all(reader, setup);
}

Decoded decode_all(voc::ByteReader& reader, DecodeSetup setup) {
  Decoded out;
  Recorder recorder(out, setup.shows_blocks);
  voc::Decoder decoder(reader, {setup.loop_endless}, &recorder);
  if ((out.error = decoder.open())) {
    return out;
  }
  std::vector<std::int16_t> buffer(2 * setup.chunk_frames);
  std::size_t total = 0;
  while (total < setup.max_frames) {
    // The cap keeps the total at max_frames, which also ends an endless loop: with chunks of 4096
    // and a limit of 5000, the second read asks for 904.
    const std::size_t frames =
        decoder.read(buffer.data(), std::min(setup.chunk_frames, setup.max_frames - total));
    if (frames == 0) {
      break;
    }
    total += frames;
    const voc::StreamFormat format = decoder.format();
    // A run spans reads and ends only when the format changes, so the chunk size does not alter
    // the result.
    if (out.runs.empty() || !(out.runs.back().format == format)) {
      out.runs.push_back({format, {}});
    }
    out.runs.back().samples.insert(out.runs.back().samples.end(), buffer.begin(),
                                   buffer.begin() + frames * format.channels);
  }
  // A read of 0 frames does not tell the end from a failure; this does.
  out.error = decoder.error();
  return out;
}

std::size_t FakeReader::read(std::uint8_t* dst, std::size_t n) {
  if (position_ >= shrink_at_) {
    length_ = std::min(length_, shrunk_length_);
  }
  // A position past the end reads nothing; the test also keeps the unsigned subtraction from
  // wrapping.
  const std::size_t count = position_ < length_ ? std::min(n, length_ - position_) : 0;
  std::copy_n(file_.begin() + static_cast<std::ptrdiff_t>(position_), count, dst);
  position_ += count;
  return count;
}

bool FakeReader::seek(std::uint64_t offset) {
  position_ = static_cast<std::size_t>(offset);  // past the end too, as a file allows
  return true;
}

// Counts down the calls: with asks_left_ at 2 it answers false twice, then true from there on.
bool FakeReader::stop_requested() const {
  if (asks_left_ == 0) {
    return true;
  }
  --asks_left_;
  return false;
}

}  // namespace vplay::testing
