// An open voice file and its decoded frames, a chunk at a time, for playback and for WAV.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/file_reader.h"
#include "app/messages.h"
#include "voc/decoder.h"
#include "voc/scan.h"

namespace vplay::app {

class Source {
 public:
  // `loop_endless`: an endless repeat loops (else it plays once); `chunk_frames`: decoded at
  // a time; `listener`: told of the decoder's texts, markers and warnings (by default
  // `messages`).
  Source(Messages& messages, bool loop_endless, std::size_t chunk_frames,
         voc::DecodeListener* listener = nullptr);

  // Opens the file; an exit status on failure.
  std::optional<int> open(const std::string& path);
  // Scans the file first when asked (where it can seek), then checks the header; an exit
  // status on failure.
  std::optional<int> begin(bool scan);
  // Decodes the first chunk, which gives the format to start with; an exit status on failure.
  std::optional<int> start();
  // Decodes the next chunk; 0 at the end.
  std::size_t next();
  // Starts decoding again from the first block; false where the input cannot seek.
  bool rewind();

  const std::int16_t* frames() const { return frames_.data(); }
  std::size_t count() const { return count_; }
  voc::StreamFormat format() const { return decoder_->format(); }
  voc::Decoder& decoder() { return *decoder_; }
  const std::optional<voc::Summary>& summary() const { return summary_; }
  FileReader& reader() { return reader_; }
  // After the last chunk: reports an error that cut the file short; true if there was one.
  bool report_error() const;

 private:
  voc::Fault open_decoder();

  Messages& messages_;
  voc::DecodeListener& listener_;
  bool loop_endless_;
  FileReader reader_;
  std::optional<voc::Summary> summary_;
  std::unique_ptr<voc::Decoder> decoder_;
  std::vector<std::int16_t> frames_;
  std::size_t count_ = 0;
};

}  // namespace vplay::app
