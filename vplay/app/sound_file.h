// A sound file of any format libsndfile reads (WAV of any width or float, A-law and µ-law WAV,
// AIFF, FLAC, Ogg …), read through a seekable byte reader (standard input's copy, or a file): its
// format, the codec its samples keep in a voice file, and its frames as signed 16-bit samples.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "voc/block_walker.h"
#include "voc/byte_reader.h"

typedef struct sf_private_tag SNDFILE;

namespace vplay::app {

class SoundFile {
 public:
  // `reader` can seek, as libsndfile's readers need.
  explicit SoundFile(voc::ByteReader& reader) : reader_(reader) {}
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Reads the file's header; false with libsndfile's reason.
  bool open(std::string& reason);
  // The rate, the channels and the codec that keeps the samples as they are: 8-bit PCM for
  // 8-bit, A-law and µ-law as they are, 16-bit PCM for the rest.
  voc::SoundFormat format() const { return format_; }
  // The frames, where the file says how many.
  std::optional<std::uint64_t> frames() const { return frames_; }
  // Whether the file's bytes are the voice file's bytes of format(): little-endian WAV of
  // 16-bit, unsigned 8-bit, A-law or µ-law samples, which read_raw() gives as they are.
  bool raw_is_voice_form() const { return raw_is_voice_form_; }
  // Reads up to `frames` frames into `out` (room for frames × channels); 0 at the end.
  std::size_t read(std::int16_t* out, std::size_t frames);
  // Reads up to `bytes` (whole frames) of the samples' bytes; 0 at the end.
  std::size_t read_raw(std::uint8_t* out, std::size_t bytes);
  // The reason reading stopped early, or "".
  std::string error() const;

  // libsndfile's calls back into the reader.
  std::int64_t length() const;
  std::int64_t seek(std::int64_t offset, int whence);
  std::int64_t read_bytes(void* out, std::int64_t count);
  std::int64_t tell() const { return std::int64_t(position_); }

 private:
  voc::ByteReader& reader_;
  SNDFILE* file_ = nullptr;
  voc::SoundFormat format_;
  std::optional<std::uint64_t> frames_;
  bool raw_is_voice_form_ = false;
  bool wide_ = false;  // samples wider than 16 bits or floating-point, rounded here
  std::vector<float> floats_;
  std::uint64_t position_ = 0;
};

}  // namespace vplay::app
