// SDL2 audio output through SDL's queue, with SDL's converter between block and device
// formats and a tail of silence so the last samples are heard.
#include "output/audio_device.h"

#include <algorithm>
#include <vector>

namespace vplay::output {
namespace {

// Enough silence after the end that a sound server or the device's own buffer plays out every
// sample before the device closes.
constexpr double kTailSeconds = 0.1;
// Rates outside this range are not asked of the device; SDL's converter takes them instead.
constexpr std::uint32_t kMinDeviceRateHz = 1000;
constexpr std::uint32_t kMaxDeviceRateHz = 192000;
constexpr int kFallbackRateHz = 48000;

}  // namespace

AudioDevice::~AudioDevice() {
  close();
}

bool AudioDevice::open(voc::StreamFormat format, std::string& reason) {
  // Stop signals are ours: SDL's own handlers would swallow Ctrl+C during playback.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  sdl_started_ = true;
  SDL_AudioSpec wanted{};
  const bool usual_rate = format.rate_hz >= kMinDeviceRateHz && format.rate_hz <= kMaxDeviceRateHz;
  wanted.freq = usual_rate ? static_cast<int>(format.rate_hz) : kFallbackRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(format.channels);
  wanted.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (device_ == 0) {
    reason = SDL_GetError();
    close();
    return false;
  }
  bytes_per_second_ = double(spec_.freq) * spec_.channels * SDL_AUDIO_BITSIZE(spec_.format) / 8;
  converter_ = std::make_unique<Converter>(
      TargetFormat{spec_.format, spec_.freq, spec_.channels},
      [this](const std::uint8_t* bytes, std::size_t count) { return queue_bytes(bytes, count); });
  return true;
}

bool AudioDevice::queue(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
                        std::string& error) {
  return converter_->push(frames, count, format, error);
}

bool AudioDevice::queue_bytes(const std::uint8_t* bytes, std::size_t count) {
  if (SDL_QueueAudio(device_, bytes, static_cast<Uint32>(count)) != 0) {
    return false;
  }
  sound_bytes_ += count;
  queued_bytes_ += count;
  return true;
}

void AudioDevice::start() {
  SDL_PauseAudioDevice(device_, 0);
}

bool AudioDevice::queue_tail(std::string& error) {
  if (!converter_->flush(error)) {
    return false;
  }
  const double device_buffer_seconds = double(spec_.samples) / spec_.freq;
  const double seconds = std::max(kTailSeconds, 2 * device_buffer_seconds);
  const std::size_t frame_bytes = spec_.channels * SDL_AUDIO_BITSIZE(spec_.format) / 8;
  const std::size_t bytes = static_cast<std::size_t>(seconds * spec_.freq) * frame_bytes;
  const std::vector<std::uint8_t> silence(bytes, spec_.silence);
  if (SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(bytes)) != 0) {
    error = SDL_GetError();
    return false;
  }
  queued_bytes_ += bytes;
  return true;
}

double AudioDevice::queued_seconds() const {
  return device_ ? SDL_GetQueuedAudioSize(device_) / bytes_per_second_ : 0;
}

double AudioDevice::played_seconds() const {
  if (!device_) {
    return 0;
  }
  const std::uint64_t taken = queued_bytes_ - SDL_GetQueuedAudioSize(device_);
  return std::min(taken, sound_bytes_) / bytes_per_second_;
}

void AudioDevice::clear() {
  if (device_) {
    SDL_ClearQueuedAudio(device_);
  }
}

void AudioDevice::close() {
  converter_.reset();
  if (device_) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (sdl_started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_Quit();
    sdl_started_ = false;
  }
}

}  // namespace vplay::output
