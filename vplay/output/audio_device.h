// The SDL2 audio device: opened once in the format of the first frames (a usual rate), fed from
// SDL's queue; frames of other formats are converted to it as they come.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "output/converter.h"
#include "output/sdl_audio.h"
#include "voc/stream_format.h"

namespace vplay::output {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default device for `format`; false with the reason. Whatever the audio
  // libraries print meanwhile is kept off standard error.
  bool open(voc::StreamFormat format, std::string& reason);
  bool is_open() const { return device_ != 0; }
  bool queue(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
             std::string& error);
  // Starts playing what is queued, or resumes.
  void start();
  // Holds playback where it is, the queue kept.
  void pause();
  // After the last frames: queues the short tail of silence that carries them out of the
  // device's buffer.
  bool queue_tail(std::string& error);
  double queued_seconds() const;
  // The rate the device was opened at.
  std::uint32_t rate_hz() const { return static_cast<std::uint32_t>(spec_.freq); }
  // Audio the device has taken from the queue so far, the tail of silence not counted.
  double played_seconds() const;
  // Decoded audio queued so far, played or not.
  double sound_seconds() const { return sound_bytes_ / bytes_per_second_; }
  // Drops whatever is still queued (stop at once, or a seek): what was played stays counted,
  // and the converter starts afresh.
  void clear();
  void close();

 private:
  bool open_device(voc::StreamFormat format, std::string& reason);
  bool queue_samples(const std::int16_t* samples, std::size_t frames);
  void make_converter();

  const SdlAudio* sdl_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  bool sdl_started_ = false;
  SDL_AudioSpec spec_{};
  double bytes_per_second_ = 0;
  std::uint64_t sound_bytes_ = 0;   // of decoded frames queued
  std::uint64_t queued_bytes_ = 0;  // sound and tail
  std::string queue_error_;
  std::unique_ptr<Converter> converter_;
};

}  // namespace vplay::output
