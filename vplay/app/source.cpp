// Opening, scanning and decoding a voice file chunk by chunk.
#include "app/source.h"

#include "app/exit_status.h"

namespace vplay::app {

// Pairs the file reader with a decoder and one sample buffer that next() refills, so what frames()
// points at lasts only until the following call. open() comes first, then begin(), which makes the
// decoder that the later calls use. The buffer has two samples for each frame, room for stereo; a
// chunk of 0 frames leaves it empty for a caller that reads through decoder() itself.
Source::Source(Messages& messages, bool loop_endless, std::size_t chunk_frames,
               voc::DecodeListener* listener)
    : messages_(messages),
      listener_(listener ? *listener : messages),
      loop_endless_(loop_endless),
      frames_(2 * chunk_frames) {}

std::optional<int> Source::open(const std::string& path) {
  std::string reason;
  if (!reader_.open(path, reason)) {
    messages_.error(reason);
    return kBadFile;
  }
  return std::nullopt;
}

std::optional<int> Source::begin(bool scan) {
  if (scan) {
    summary_ = voc::scan(reader_, loop_endless_);
  }
  if (const voc::Fault fault = open_decoder()) {
    messages_.error(voc::describe(fault));
    return kBadFile;
  }
  return std::nullopt;
}

std::optional<int> Source::start() {
  if (next() == 0) {
    messages_.error(voc::describe(decoder_->error()));
    return kBadFile;
  }
  return std::nullopt;
}

voc::Fault Source::open_decoder() {
  decoder_ = std::make_unique<voc::Decoder>(reader_, voc::DecodeOptions{loop_endless_}, &listener_);
  return decoder_->open();
}

bool Source::rewind() {
  count_ = 0;
  // A fault converts to true, so a header that fails its check also gives false.
  return reader_.seekable() && reader_.seek(0) && !open_decoder();
}

std::size_t Source::next() {
  count_ = decoder_->read(frames_.data(), frames_.size() / 2);
  return count_;
}

bool Source::report_error() const {
  const voc::Fault fault = decoder_->error();
  if (fault && fault.code != voc::FaultCode::no_sound_data) {
    messages_.error(voc::describe(fault));
    return true;
  }
  return false;
}

}  // namespace vplay::app
