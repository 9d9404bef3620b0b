// libsndfile's virtual I/O over a seekable byte reader.
#include "app/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vplay::app {
namespace {

// Lets libsndfile decode from a voc::ByteReader: the free functions below turn the library's
// callbacks, through the user pointer, into calls on the SoundFile that opened the handle. open()
// must succeed first; it settles the format, the frame count and the way samples are read. read()
// and read_raw() then pull from libsndfile, which fetches its bytes through seek() and
// read_bytes(). These two keep position_ in step with the reader, so moving the reader elsewhere
// would break decoding.
SoundFile& of(void* user) {
  return *static_cast<SoundFile*>(user);
}

sf_count_t length_of(void* user) {
  return of(user).length();
}
sf_count_t seek_in(sf_count_t offset, int whence, void* user) {
  return of(user).seek(offset, whence);
}
sf_count_t read_from(void* out, sf_count_t count, void* user) {
  return of(user).read_bytes(out, count);
}
sf_count_t write_to(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t tell_in(void* user) {
  return of(user).tell();
}

// Signed 8-bit maps to pcm_u8 too, which loses nothing because read() delivers 16-bit samples;
// only the raw path cares about the sign, and open() keeps signed files off it.
voc::Codec codec_of(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return voc::Codec::pcm_u8;
    case SF_FORMAT_ALAW:
      return voc::Codec::alaw;
    case SF_FORMAT_ULAW:
      return voc::Codec::mulaw;
    default:
      return voc::Codec::pcm_s16;
  }
}

}  // namespace

SoundFile::~SoundFile() {
  if (file_) {
    sf_close(file_);
  }
}

bool SoundFile::open(std::string& reason) {
  static SF_VIRTUAL_IO io{length_of, seek_in, read_from, write_to, tell_in};
  SF_INFO info{};
  file_ = sf_open_virtual(&io, SFM_READ, &info, this);
  if (!file_) {
    // No handle exists after a failed open, so the reason is asked for with a null one.
    reason = "not a voice file, nor a sound file libsndfile reads (" +
             std::string(sf_strerror(nullptr)) + ")";
    return false;
  }
  // From here on a refusal leaves file_ open, and the destructor closes it.
  if (info.channels < 1 || info.channels > 2) {
    reason = std::to_string(info.channels) + " channels: a voice file holds 1 or 2 (--channels)";
    return false;
  }
  if (info.samplerate < 1 || std::uint32_t(info.samplerate) > voc::kMaxRateHz) {
    reason = "a rate of " + std::to_string(info.samplerate) + " Hz: a voice file holds at most " +
             std::to_string(voc::kMaxRateHz) + " Hz";
    return false;
  }
  format_ = {{std::uint32_t(info.samplerate), unsigned(info.channels)}, codec_of(info.format)};
  // SF_COUNT_MAX stands for an unknown length; frames_ then stays empty.
  if (info.frames >= 0 && info.frames != SF_COUNT_MAX) {
    frames_ = std::uint64_t(info.frames);
  }
  const int container = info.format & SF_FORMAT_TYPEMASK;
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  // Wider samples are read as floats and rounded here (libsndfile cuts them to 16 bits).
  wide_ = subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32 ||
          subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
  raw_is_voice_form_ = (container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX) &&
                       (info.format & SF_FORMAT_ENDMASK) != SF_ENDIAN_BIG &&
                       (subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_U8 ||
                        subtype == SF_FORMAT_ALAW || subtype == SF_FORMAT_ULAW);
  return true;
}

std::size_t SoundFile::read_raw(std::uint8_t* out, std::size_t bytes) {
  if (reader_.stop_requested()) {
    return 0;
  }
  const sf_count_t got = sf_read_raw(file_, out, sf_count_t(bytes));
  return got > 0 ? std::size_t(got) : 0;
}

std::size_t SoundFile::read(std::int16_t* out, std::size_t frames) {
  if (reader_.stop_requested()) {
    return 0;
  }
  if (!wide_) {
    const sf_count_t got = sf_readf_short(file_, out, sf_count_t(frames));
    return got > 0 ? std::size_t(got) : 0;
  }
  // Full scale is 1.0, as libsndfile reads integers as floats; beyond it the samples clip.
  floats_.resize(frames * format_.stream.channels);
  const sf_count_t got = sf_readf_float(file_, floats_.data(), sf_count_t(frames));
  const std::size_t samples = got > 0 ? std::size_t(got) * format_.stream.channels : 0;
  // 0.5 becomes 16384; 1.0 gives 32768, which is clamped to 32767, while -1.0 fits exactly as
  // -32768.
  for (std::size_t i = 0; i < samples; ++i) {
    out[i] =
        static_cast<std::int16_t>(std::clamp(std::lrint(floats_[i] * 32768.0f), -32768L, 32767L));
  }
  return samples / format_.stream.channels;
}

std::string SoundFile::error() const {
  // The reader is asked first, because libsndfile sees its failure only as a short read.
  if (reader_.failed()) {
    return "read failed";
  }
  return sf_error(file_) != SF_ERR_NO_ERROR ? sf_strerror(file_) : "";
}

std::int64_t SoundFile::length() const {
  return std::int64_t(reader_.size().value_or(0));
}

std::int64_t SoundFile::seek(std::int64_t offset, int whence) {
  std::int64_t target = offset;
  if (whence == SEEK_CUR) {
    target += std::int64_t(position_);
  } else if (whence == SEEK_END) {
    target += length();
  }
  // position_ changes only once the reader has moved, so a refused seek leaves tell() right. From
  // position 100, an offset of -40 with SEEK_CUR gives 60.
  if (target < 0 || !reader_.seek(std::uint64_t(target))) {
    return -1;
  }
  position_ = std::uint64_t(target);
  return target;
}

std::int64_t SoundFile::read_bytes(void* out, std::int64_t count) {
  auto* bytes = static_cast<std::uint8_t*>(out);
  std::int64_t done = 0;
  // The reader may hand over less than asked, so this loops until the count is met or nothing more
  // comes; libsndfile would take a short count for the end.
  while (done < count) {
    const std::size_t got = reader_.read(bytes + done, std::size_t(count - done));
    if (got == 0) {
      break;
    }
    done += std::int64_t(got);
  }
  position_ += std::uint64_t(done);
  return done;
}

}  // namespace vplay::app
