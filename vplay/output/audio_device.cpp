// SDL2 audio output through SDL's queue, our converter between block and device formats, and
// a tail of silence so the last samples are heard.
#include "output/audio_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace vplay::output {
namespace {

// The device's buffer: about 20 ms, so the end of the sound is heard soon after it is queued.
constexpr double kBufferSeconds = 0.02;
// Silence after the end, at least two device buffers, so a sound server or the device's own
// buffer plays out every sample before the device closes.
constexpr double kTailSeconds = 0.05;
// Rates outside this range are not asked of the device; our converter takes them instead.
constexpr std::uint32_t kMinDeviceRateHz = 1000;
constexpr std::uint32_t kMaxDeviceRateHz = 192000;
constexpr std::uint32_t kFallbackRateHz = 48000;

// Standard error goes to /dev/null for as long as it lives: the audio libraries SDL loads
// print their own notices there while a device is looked for.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) {
      dup2(null, STDERR_FILENO);
    }
    if (null >= 0) {
      ::close(null);
    }
  }
  ~QuietStandardError() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

AudioDevice::~AudioDevice() {
  close();
}

bool AudioDevice::open(voc::StreamFormat format, std::string& reason) {
  sdl_ = load_sdl_audio(reason);
  if (!sdl_) {
    return false;
  }
  {
    const QuietStandardError quiet;
    if (!open_device(format, reason)) {
      close();
      return false;
    }
  }
  bytes_per_second_ = double(spec_.freq) * spec_.channels * sizeof(std::int16_t);
  make_converter();
  return true;
}

void AudioDevice::make_converter() {
  const voc::StreamFormat device_format{static_cast<std::uint32_t>(spec_.freq), spec_.channels};
  converter_ = std::make_unique<Converter>(device_format,
                                           [this](const std::int16_t* samples, std::size_t frames) {
                                             return queue_samples(samples, frames);
                                           });
}

bool AudioDevice::open_device(voc::StreamFormat format, std::string& reason) {
  // Stop signals are ours: SDL's own handlers would swallow Ctrl+C during playback.
  sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = sdl_->GetError();
    return false;
  }
  sdl_started_ = true;
  SDL_AudioSpec wanted{};
  const bool usual_rate = format.rate_hz >= kMinDeviceRateHz && format.rate_hz <= kMaxDeviceRateHz;
  wanted.freq = static_cast<int>(usual_rate ? format.rate_hz : kFallbackRateHz);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(format.channels);
  wanted.samples = static_cast<Uint16>(std::bit_ceil(unsigned(wanted.freq * kBufferSeconds)));
  // No change allowed: SDL converts to what the hardware takes, so the format asked is the
  // format queued.
  device_ = sdl_->OpenAudioDevice(nullptr, 0, &wanted, &spec_, 0);
  if (device_ == 0) {
    reason = sdl_->GetError();
    return false;
  }
  return true;
}

bool AudioDevice::queue(const std::int16_t* frames, std::size_t count, voc::StreamFormat format,
                        std::string& error) {
  if (converter_->push(frames, count, format)) {
    return true;
  }
  error = queue_error_;
  return false;
}

bool AudioDevice::queue_samples(const std::int16_t* samples, std::size_t frames) {
  const auto bytes = static_cast<Uint32>(frames * spec_.channels * sizeof(std::int16_t));
  if (sdl_->QueueAudio(device_, samples, bytes) != 0) {
    queue_error_ = sdl_->GetError();
    return false;
  }
  sound_bytes_ += bytes;
  queued_bytes_ += bytes;
  return true;
}

void AudioDevice::start() {
  sdl_->PauseAudioDevice(device_, 0);
}

void AudioDevice::pause() {
  sdl_->PauseAudioDevice(device_, 1);
}

bool AudioDevice::queue_tail(std::string& error) {
  if (!converter_->flush()) {
    error = queue_error_;
    return false;
  }
  const double device_buffer_seconds = double(spec_.samples) / spec_.freq;
  const double seconds = std::max(kTailSeconds, 2 * device_buffer_seconds);
  const std::size_t frame_bytes = spec_.channels * sizeof(std::int16_t);
  const std::size_t bytes = static_cast<std::size_t>(seconds * spec_.freq) * frame_bytes;
  const std::vector<std::uint8_t> silence(bytes, spec_.silence);
  if (sdl_->QueueAudio(device_, silence.data(), static_cast<Uint32>(bytes)) != 0) {
    error = sdl_->GetError();
    return false;
  }
  queued_bytes_ += bytes;
  return true;
}

double AudioDevice::queued_seconds() const {
  return device_ ? sdl_->GetQueuedAudioSize(device_) / bytes_per_second_ : 0;
}

double AudioDevice::played_seconds() const {
  if (!device_) {
    return 0;
  }
  const std::uint64_t taken = queued_bytes_ - sdl_->GetQueuedAudioSize(device_);
  return std::min(taken, sound_bytes_) / bytes_per_second_;
}

void AudioDevice::clear() {
  if (device_) {
    const std::uint64_t taken = queued_bytes_ - sdl_->GetQueuedAudioSize(device_);
    sdl_->ClearQueuedAudio(device_);
    sound_bytes_ = std::min(taken, sound_bytes_);
    queued_bytes_ = sound_bytes_;
    make_converter();
  }
}

void AudioDevice::close() {
  converter_.reset();
  if (device_) {
    sdl_->CloseAudioDevice(device_);
    device_ = 0;
  }
  if (sdl_started_) {
    sdl_->QuitSubSystem(SDL_INIT_AUDIO);
    sdl_->Quit();
    sdl_started_ = false;
  }
}

}  // namespace vplay::output
