// The block walk of a voice file into the voice-file writer.
#include "app/voc_copy.h"

#include <algorithm>
#include <array>

namespace vplay::app {
namespace {

// Walks a voice file's blocks in order, sending sound through the run and every other kind it
// keeps straight to the writer. plan_version() makes a dry walk over the same input beforehand,
// because the header's version has to be known before the first block is written. VocCopy then
// needs open() before copy(). When copy() gives false, fault() tells of the input and `error` of
// the output; a stop request sets neither.
constexpr std::size_t kChunkBytes = 64 * 1024;

}  // namespace

std::optional<VersionPlan> plan_version(voc::ByteReader& reader, const VocChoices& choices) {
  if (!reader.seekable() || !reader.seek(0)) {
    return std::nullopt;
  }
  VersionPlan plan;
  bool ok = true;
  {
    voc::InputBuffer in(reader, 4096);
    voc::BlockWalker walker(in, [](const voc::Fault&) {});
    ok = !walker.open();
    voc::Block block;
    // A fault after the header only ends the walk: `ok` stays true and the plan covers the blocks
    // before it.
    while (ok && plan.refusal.empty() && !walker.next(block) && block.kind != voc::BlockKind::end) {
      // A continuation goes on in the form chosen for its first block, so it has no say in the
      // version.
      if (block.kind != voc::BlockKind::sound || block.continuation) {
        continue;
      }
      const RunTarget target = run_target(block.format, choices);
      if (!target.form.form) {
        plan.refusal = target.form.refusal;
      } else {
        // One block that needs the higher version raises it for the whole file.
        plan.version = std::max(plan.version, output::version_for(target.form.form->kind));
      }
    }
  }
  reader.seek(0);
  return ok ? std::optional(plan) : std::nullopt;
}

// The walker reads through in_, so in_ must stay declared before walker_; the listener is held by
// reference and must outlive this object.
VocCopy::VocCopy(voc::ByteReader& reader, voc::DecodeListener& listener, SoundRun& run,
                 output::VocWriter& writer)
    : in_(reader),
      walker_(in_, [&listener](const voc::Fault& warning) { listener.on_warning(warning); }),
      run_(run),
      writer_(writer) {}

bool VocCopy::copy(std::string& error) {
  voc::Block block;
  for (;;) {
    if (in_.stop_requested()) {
      return false;
    }
    if ((fault_ = walker_.next(block))) {
      return false;
    }
    if (block.kind == voc::BlockKind::end) {
      return run_.end(error);
    }
    if (!copy_block(block, error)) {
      return false;
    }
  }
}

bool VocCopy::copy_block(const voc::Block& block, std::string& error) {
  if (block.kind == voc::BlockKind::sound) {
    return copy_sound(block, error);
  }
  // Every other block closes the sound before it.
  if (!run_.end(error)) {
    return false;
  }
  switch (block.kind) {
    case voc::BlockKind::silence: {
      const std::uint32_t rate = block.format.stream.rate_hz;
      const auto tc = output::time_constant_for(rate);
      // A rate without a time constant of its own takes that of the nearest rate on the grid; the
      // count of silent frames stays as it was.
      return written(
          writer_.silence(block.silence_frames, tc.value_or(*output::time_constant_for(
                                                    output::nearest_grid_rate(rate, 1)))),
          error);
    }
    case voc::BlockKind::marker:
      return written(writer_.marker(block.value), error);
    case voc::BlockKind::text:
      return copy_text(block, error);
    case voc::BlockKind::repeat_start:
      return written(writer_.repeat_start(block.value), error);
    case voc::BlockKind::repeat_end:
      return written(writer_.repeat_end(), error);
    default:
      // Other kinds write nothing, yet they have already ended the run.
      return true;
  }
}

bool VocCopy::copy_sound(const voc::Block& block, std::string& error) {
  // A continuation goes on in the run it continues, also past the blocks between them where
  // its bytes are copied; any other sound block starts a new run.
  if (!block.continuation || !run_format_ || (!run_.open() && !run_.resume())) {
    if (!run_.begin(block.format, true, std::nullopt, error)) {
      return false;
    }
    run_format_ = block.format;
  }
  decoder_.start_block(block.format.codec, block.format.stream.channels, block.continuation);
  std::uint64_t left = block.payload_bytes;
  std::size_t kept = 0;  // an odd byte of 16-bit PCM, waiting for the next one
  bytes_.resize(kChunkBytes);
  while (left > 0) {
    if (in_.stop_requested()) {
      return false;
    }
    // Leaves room for the byte carried over: with kept = 1, at most 65535 bytes are read in behind
    // it.
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(left, kChunkBytes - kept));
    const std::size_t got = in_.read(bytes_.data() + kept, wanted);
    left -= got;
    if (got == 0) {
      break;  // cut short: the walk says so at the next block
    }
    const std::size_t have = kept + got;
    // Copied bytes need no whole samples, so nothing is carried over and `kept` stays 0.
    if (run_.copies_bytes()) {
      if (!run_.raw({bytes_.data(), have}, error)) {
        return false;
      }
      continue;
    }
    samples_.resize(have * voc::SampleDecoder::kMaxSamplesPerByte + 1);
    std::size_t consumed = 0;
    const std::size_t count = decoder_.decode(bytes_.data(), have, samples_.data(), consumed);
    // Five bytes of 16-bit PCM give two samples and consumed = 4, so the byte at index 4 moves to
    // the front and the next read lands at index 1. One still left when the block ends is dropped.
    kept = have - consumed;
    if (kept > 0) {
      bytes_[0] = bytes_[consumed];
    }
    if (!run_.samples({samples_.data(), count}, error)) {
      return false;
    }
  }
  return true;
}

bool VocCopy::copy_text(const voc::Block& block, std::string& error) {
  // Up to the NUL, read in pieces: the length a block declares may be far more than it holds.
  std::string text;
  std::array<char, 4096> piece;
  for (std::uint64_t left = block.payload_bytes; left > 0;) {
    const std::size_t got = in_.read(reinterpret_cast<std::uint8_t*>(piece.data()),
                                     std::size_t(std::min<std::uint64_t>(left, piece.size())));
    // Searches only the bytes just read, as the rest of the piece may be left from an earlier
    // read.
    const auto end = std::find(piece.begin(), piece.begin() + std::ptrdiff_t(got), '\0');
    text.append(piece.begin(), end);
    left -= got;
    // Stopping at the NUL can leave payload unread; the walker's next() moves past it, as it does
    // for the sound plan_version() never reads.
    if (got == 0 || end != piece.begin() + std::ptrdiff_t(got)) {
      break;
    }
  }
  return written(writer_.text(text), error);
}

bool VocCopy::written(bool ok, std::string& error) {
  if (!ok) {
    error = writer_.error();
  }
  return ok;
}

}  // namespace vplay::app
