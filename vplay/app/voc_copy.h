// A voice file written again block by block: markers, texts, silences, repeat loops and every
// change of format as they were, only the sound re-encoded (or copied where nothing changes).
#pragma once

#include <optional>
#include <string>

#include "app/sound_run.h"
#include "output/voc_writer.h"
#include "voc/block_walker.h"
#include "voc/byte_reader.h"
#include "voc/decoder.h"

namespace vplay::app {

// The header version the file's sound needs under `choices`, from a walk over its block
// headers (the input then back at its start), or the reason `--classic` cannot hold a block;
// nullopt when the input cannot seek or its header is bad.
struct VersionPlan {
  std::uint16_t version = output::kVersion110;
  std::string refusal;
};
std::optional<VersionPlan> plan_version(voc::ByteReader& reader, const VocChoices& choices);

class VocCopy {
 public:
  // `listener` hears the warnings.
  VocCopy(voc::ByteReader& reader, voc::DecodeListener& listener, SoundRun& run,
          output::VocWriter& writer);

  // Checks the header.
  voc::Fault open() { return walker_.open(); }
  // Writes every block; false at a fault of the input (fault()) or of the output (the reason
  // in `error`).
  bool copy(std::string& error);
  voc::Fault fault() const { return fault_; }

 private:
  bool copy_block(const voc::Block& block, std::string& error);
  bool copy_sound(const voc::Block& block, std::string& error);
  bool copy_text(const voc::Block& block, std::string& error);
  bool written(bool ok, std::string& error);

  voc::InputBuffer in_;
  voc::BlockWalker walker_;
  SoundRun& run_;
  output::VocWriter& writer_;
  voc::SampleDecoder decoder_;
  std::optional<voc::SoundFormat> run_format_;  // of the open run
  std::vector<std::uint8_t> bytes_;
  std::vector<std::int16_t> samples_;
  voc::Fault fault_;
};

}  // namespace vplay::app
