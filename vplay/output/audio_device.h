// The SDL2 audio device: opened once in the format the device prefers, fed from a queue;
// every block's frames are converted to that format as they come.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "output/converter.h"
#include "voc/block_walker.h"

namespace vplay::output {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default device, asking for `format`; false with SDL's reason.
  bool open(voc::StreamFormat format, std::string& reason);
  bool queue(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
             std::string& error);
  // Starts playing what is queued.
  void start();
  // After the last frames: queues enough silence that the device plays them out fully.
  bool queue_tail(std::string& error);
  double queued_seconds() const;
  // Audio the device has taken from the queue so far, the tail of silence not counted.
  double played_seconds() const;
  // Drops whatever is still queued (stop at once).
  void clear();
  void close();

 private:
  bool queue_bytes(const std::uint8_t* bytes, std::size_t count);

  SDL_AudioDeviceID device_ = 0;
  bool sdl_started_ = false;
  SDL_AudioSpec spec_{};
  double bytes_per_second_ = 0;
  std::uint64_t sound_bytes_ = 0;   // of decoded frames queued
  std::uint64_t queued_bytes_ = 0;  // sound and tail
  std::unique_ptr<Converter> converter_;
};

}  // namespace vplay::output
