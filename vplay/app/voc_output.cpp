// Conversion to a voice file: the input is opened and recognised (a voice file by its first
// bytes, else libsndfile's formats) and checked before the output is touched, then streamed
// through the voice-file writer into the output file.
#include "app/voc_output.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "app/exit_status.h"
#include "app/file_reader.h"
#include "app/messages.h"
#include "app/sound_file.h"
#include "app/sound_run.h"
#include "app/voc_copy.h"
#include "output/output_file.h"
#include "output/replace_guard.h"
#include "output/voc_writer.h"
#include "output/wav_cues.h"
#include "signals/stop_signals.h"

namespace vplay::app {
namespace {

using signals::StopSignals;

constexpr std::size_t kChunkFrames = 16384;

// Reads up to `bytes.size()` bytes; returns how many there were.
std::size_t read_start(voc::ByteReader& reader, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t got = reader.read(bytes.data() + done, bytes.size() - done);
    if (got == 0) {
      break;
    }
    done += got;
  }
  return done;
}

class VocOutput {
 public:
  explicit VocOutput(const Command& command)
      : command_(command),
        file_(command.files.front()),
        messages_(file_, command.quiet, false),
        out_({StopSignals::requested, StopSignals::wake_fd()}) {}

  int run() {
    std::string reason;
    if (!reader_.open(file_, reason)) {
      messages_.error(reason);
      return failed(kBadFile);
    }
    if (const auto status = recognise()) {
      return failed(*status);
    }
    const auto status = voice_ ? check_voice_file() : check_sound_file();
    if (status) {
      return failed(*status);
    }
    std::string error =
        output::refuse_replacing(command_.voc_path, output::OutputKind::voc, reader_.identity());
    if (!error.empty() || !out_.open(command_.voc_path, reader_.identity(), error)) {
      return failed(kOutputNotWritten, error);
    }
    if (!writer_->start()) {
      return failed(kOutputNotWritten, writer_->error());
    }
    if (const auto written = voice_ ? copy_voice_file() : convert_sound_file()) {
      if (*written == kBadFile && !out_.can_rewrite_start() && writer_->finish()) {
        out_.commit(error);  // what came before the fault reaches the reader, as a whole file
      }
      return failed(*written, error_);
    }
    if (!writer_->finish()) {
      return failed(kOutputNotWritten, writer_->error());
    }
    stop_if_asked();
    if (!out_.commit(error)) {
      return failed(kOutputNotWritten, error);
    }
    // A signal held while the file was put in place ends the run now, the file whole.
    stop_if_asked();
    return kSuccess;
  }

 private:
  // Looks at the first bytes; a stream gets them back through a prefix reader, or in its copy.
  std::optional<int> recognise() {
    std::vector<std::uint8_t> start(voc::kMagic.size());
    start.resize(read_start(reader_, start));
    voice_ = start.size() == voc::kMagic.size() &&
             std::memcmp(start.data(), voc::kMagic.data(), start.size()) == 0;
    if (reader_.seekable()) {
      if (!reader_.seek(0)) {
        messages_.error(std::strerror(errno));
        return kBadFile;
      }
      input_ = &reader_;
    } else if (voice_) {
      prefix_.emplace(reader_, std::move(start));
      input_ = &*prefix_;
    } else {
      // libsndfile's readers seek: a stream is read whole into a copy first.
      std::string reason;
      if (!stream_copy_.open_copy(start, reader_, reason)) {
        messages_.error(reason);
        return kBadFile;
      }
      input_ = &stream_copy_;
    }
    return std::nullopt;
  }

  std::optional<int> check_voice_file() {
    // The blocks' formats tell a stream's header its version, and --classic's refusal comes
    // before anything is written; a stream that cannot be walked first declares 1.20.
    std::uint16_t version = output::kVersion120;
    if (const auto plan = plan_version(*input_, command_.voc)) {
      if (!plan->refusal.empty()) {
        messages_.error(plan->refusal);
        return kOutputNotWritten;
      }
      version = plan->version;
    }
    make_writer(version);
    copy_.emplace(*input_, messages_, *run_, *writer_);
    if (const voc::Fault fault = copy_->open()) {
      messages_.error(voc::describe(fault));
      return kBadFile;
    }
    return std::nullopt;
  }

  std::optional<int> check_sound_file() {
    // A WAV's cue points, read before libsndfile takes the reader, come back as markers and
    // texts at their frames.
    marks_ = output::voice_marks(output::read_cue_points(*input_));
    sound_.emplace(*input_);
    std::string reason;
    if (!sound_->open(reason)) {
      messages_.error(reason);
      return kBadFile;
    }
    const RunTarget target = run_target(sound_->format(), command_.voc);
    if (!target.form.form) {
      messages_.error(target.form.refusal);
      return kOutputNotWritten;
    }
    make_writer(output::version_for(target.form.form->kind));
    return std::nullopt;
  }

  void make_writer(std::uint16_t version) {
    writer_.emplace(out_, version);
    run_.emplace(*writer_, command_.voc, [this](const std::string& note) {
      if (!command_.quiet) {
        messages_.error("note: " + note);
      }
    });
  }

  // An exit status when the copy failed.
  std::optional<int> copy_voice_file() {
    if (copy_->copy(error_)) {
      return std::nullopt;
    }
    stop_if_asked();
    if (copy_->fault()) {
      messages_.error(voc::describe(copy_->fault()));
      return kBadFile;
    }
    return kOutputNotWritten;
  }

  std::optional<int> convert_sound_file() {
    const voc::SoundFormat format = sound_->format();
    // The marks at the start come before the sound block, those past its end after it; marks
    // between its frames split it, and sound split so is gathered rather than streamed.
    if (!write_marks_to(0)) {
      return kOutputNotWritten;
    }
    const std::optional<std::uint64_t> frames = sound_->frames();
    const bool split =
        next_mark_ < marks_.size() && (!frames || marks_[next_mark_].frame < *frames);
    if (!run_->begin(format, sound_->raw_is_voice_form() && !split, split ? std::nullopt : frames,
                     error_)) {
      return kOutputNotWritten;
    }
    if (!(run_->copies_bytes() ? copy_sound_bytes() : convert_samples())) {
      return kOutputNotWritten;
    }
    stop_if_asked();
    if (const std::string fault = sound_->error(); !fault.empty()) {
      messages_.error(fault);
      return kBadFile;
    }
    // Cue points past the last frame follow the sound.
    return run_->end(error_) && write_marks_to(UINT64_MAX) ? std::nullopt
                                                           : std::optional(kOutputNotWritten);
  }

  // Writes the marks not yet written whose frames are at most `frame`.
  bool write_marks_to(std::uint64_t frame) {
    for (; next_mark_ < marks_.size() && marks_[next_mark_].frame <= frame; ++next_mark_) {
      const output::VoiceMark& mark = marks_[next_mark_];
      if (!(mark.is_text ? writer_->text(mark.text) : writer_->marker(mark.marker))) {
        error_ = writer_->error();
        return false;
      }
    }
    return true;
  }

  // Samples decoded by libsndfile, converted and encoded. A mark inside the sound ends the run
  // there and the sound goes on in a run of its own, so that what the resampler and the ADPCM
  // encoder hold back comes before the mark, which lies exactly at its frame.
  bool convert_samples() {
    const voc::SoundFormat format = sound_->format();
    const unsigned channels = format.stream.channels;
    std::vector<std::int16_t> frames(kChunkFrames * channels);
    for (std::uint64_t frame = 0;;) {
      std::size_t wanted = kChunkFrames;
      if (next_mark_ < marks_.size()) {
        wanted = std::size_t(std::min<std::uint64_t>(wanted, marks_[next_mark_].frame - frame));
      }
      const std::size_t count = sound_->read(frames.data(), wanted);
      if (count == 0) {
        return true;
      }
      if (!run_->open() && !run_->begin(format, false, std::nullopt, error_)) {
        return false;
      }
      frame += count;
      if (!run_->samples({frames.data(), count * channels}, error_)) {
        return false;
      }
      const bool at_mark = next_mark_ < marks_.size() && marks_[next_mark_].frame == frame;
      if (at_mark && !(run_->end(error_) && write_marks_to(frame))) {
        return false;
      }
    }
  }

  // The file's own bytes, read straight into the output's buffer where it lends room; a part
  // of a frame at the end is left out, as a player leaves it.
  bool copy_sound_bytes() {
    const voc::SoundFormat format = sound_->format();
    const std::size_t frame_bytes =
        format.stream.channels * (format.codec == voc::Codec::pcm_s16 ? 2 : 1);
    std::vector<std::uint8_t> chunk(kChunkFrames * frame_bytes);
    for (;;) {
      const std::span<std::uint8_t> space = writer_->sound_space();
      const bool in_place = space.size() >= frame_bytes;
      const std::span<std::uint8_t> into = in_place ? space : std::span(chunk);
      std::size_t got = sound_->read_raw(into.data(), into.size() - into.size() % frame_bytes);
      got -= got % frame_bytes;
      if (got == 0) {
        return true;
      }
      if (in_place && !writer_->commit_sound(got)) {
        error_ = writer_->error();
        return false;
      }
      if (!in_place && !run_->raw(into.first(got), error_)) {
        return false;
      }
    }
  }

  // Reports a failure, unless a stop signal caused it: then the process ends by that signal.
  int failed(int status, const std::string& error = "") {
    if (!error.empty()) {
      messages_.error_about(command_.voc_path, error);
    }
    stop_if_asked();
    out_.abandon();
    return status;
  }

  void stop_if_asked() {
    if (StopSignals::requested()) {
      out_.abandon();
      StopSignals::reraise();
    }
  }

  const Command& command_;
  const std::string& file_;
  Messages messages_;
  FileReader reader_;
  std::optional<voc::PrefixReader> prefix_;
  FileReader stream_copy_;
  voc::ByteReader* input_ = nullptr;
  bool voice_ = false;
  output::OutputFile out_;
  std::optional<output::VocWriter> writer_;
  std::optional<SoundRun> run_;
  std::optional<VocCopy> copy_;
  std::optional<SoundFile> sound_;
  std::vector<output::VoiceMark> marks_;  // of a WAV's cue points, in the order of their frames
  std::size_t next_mark_ = 0;
  std::string error_;
};

}  // namespace

int write_voc(const Command& command) {
  StopSignals::install(false);
  return VocOutput(command).run();
}

}  // namespace vplay::app
