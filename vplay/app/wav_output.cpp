// Conversion to WAV, streaming chunk by chunk from the decoder into the output file.
#include "app/wav_output.h"

#include <cstdio>
#include <string>

#include "app/exit_status.h"
#include "app/messages.h"
#include "app/source.h"
#include "output/output_file.h"
#include "output/replace_guard.h"
#include "output/wav_cues.h"
#include "output/wav_writer.h"
#include "signals/stop_signals.h"

namespace vplay::app {
namespace {

using signals::StopSignals;

// Ends the process by the stop signal, when one came.
void stop_if_asked(output::OutputFile& file) {
  if (StopSignals::requested()) {
    file.abandon();
    StopSignals::reraise();
  }
}

// The reason a WAV file cannot hold the audio the scan counted in `form`, or "".
std::string too_long_for_wav(const std::optional<voc::Summary>& summary, output::SampleForm form) {
  if (!summary || !summary->first_frames || !summary->frames_at_first_rate) {
    return "";
  }
  const std::uint64_t bytes =
      output::wav_data_bytes(*summary->first_frames, *summary->frames_at_first_rate, form);
  if (bytes <= output::kMaxWavDataBytes) {
    return "";
  }
  char text[96];
  std::snprintf(text, sizeof text, "too long for a WAV file: %.2f GiB of audio, 4 GiB at most",
                double(bytes) / (1ull << 30));
  return text;
}

// Passes the decoder's reports on to the messages, and keeps its texts and markers, each at
// the frame the decoder has reached, for the WAV's cue points.
class MarkCollector final : public voc::DecodeListener {
 public:
  explicit MarkCollector(Messages& messages) : messages_(messages) {}
  void watch(const voc::Decoder& decoder) { decoder_ = &decoder; }
  const output::MarkList& marks() const { return marks_; }

  void on_text(std::string_view piece, bool last) override {
    messages_.on_text(piece, last);
    text_.append(piece.substr(0, output::MarkList::kMaxTextBytes - text_.size()));
    if (last) {
      add({.frame = position(), .is_text = true, .marker = 0, .text = std::move(text_)});
      text_.clear();
    }
  }
  void on_marker(std::uint16_t value) override {
    messages_.on_marker(value);
    add({.frame = position(), .marker = value, .text = {}});
  }
  void on_warning(const voc::Fault& warning) override { messages_.on_warning(warning); }
  bool shows_blocks() const override { return messages_.shows_blocks(); }

 private:
  std::uint64_t position() const { return decoder_ ? decoder_->position() : 0; }
  void add(output::VoiceMark mark) {
    if (!marks_.add(std::move(mark)) && !bounded_) {
      bounded_ = true;
      messages_.warning(
          "more markers and texts than the WAV's cue points keep; the rest are left out");
    }
  }

  Messages& messages_;
  const voc::Decoder* decoder_ = nullptr;
  output::MarkList marks_;
  std::string text_;
  bool bounded_ = false;
};

}  // namespace

int write_wav(const Command& command) {
  StopSignals::install(false);
  const std::string& file = command.files.front();
  Messages messages(file, command.quiet, false);
  MarkCollector marks(messages);
  Source source(messages, false, 0, &marks);  // the WAV writer decodes into buffers of its own
  output::OutputFile out({StopSignals::requested, StopSignals::wake_fd()});
  // Reports a failure, unless a stop signal caused it: then the process ends by that signal.
  const auto failed = [&](int status, const std::string& path, const std::string& error) {
    if (!error.empty()) {
      messages.error_about(path, error);
    }
    stop_if_asked(out);
    out.abandon();
    return status;
  };
  // The input is checked before the output is touched, so that its fault is the one reported.
  // The scan tells a stream's header the frames at the first rate, and a file whether WAV can
  // hold them at all, before anything is written.
  if (const auto status = source.open(file)) {
    return failed(*status, file, "");
  }
  if (const auto status = source.begin(true)) {
    return failed(*status, file, "");
  }
  std::string error = output::refuse_replacing(command.wav_path, output::OutputKind::wav,
                                               source.reader().identity());
  if (!error.empty() || !out.open(command.wav_path, source.reader().identity(), error)) {
    return failed(kOutputNotWritten, command.wav_path, error);
  }
  const bool stream = !out.can_rewrite_start();
  const auto& summary = source.summary();
  const output::SampleForm form = output::wav_form(summary);
  if (!stream && !(error = too_long_for_wav(summary, form)).empty()) {
    return failed(kOutputNotWritten, command.wav_path, error);
  }
  const auto expected = summary ? summary->frames_at_first_rate : std::nullopt;
  voc::Decoder& decoder = source.decoder();
  marks.watch(decoder);
  const std::optional<voc::StreamFormat> first = decoder.next_format();
  if (!first) {
    messages.error(voc::describe(decoder.error()));
    return failed(kBadFile, file, "");
  }
  output::WavWriter wav(out, *first, expected, form);
  if (!wav.start(error)) {
    return failed(kOutputNotWritten, command.wav_path, error);
  }
  // Frames past what a stream's header declares would be cut: decoding ends there.
  for (bool ended = false; !ended && !wav.complete();) {
    if (!wav.write_next(decoder, ended, error)) {
      return failed(kOutputNotWritten, command.wav_path, error);
    }
    stop_if_asked(out);
  }
  if (wav.complete()) {
    decoder.next_format();  // reaches the texts and markers after the last frames
  }
  stop_if_asked(out);
  if (source.report_error()) {
    if (stream && wav.flush(error)) {
      out.commit(error);  // what came before the fault reaches the reader, not padded
    }
    return failed(kBadFile, file, "");
  }
  const std::string cues = output::cue_chunks(output::cue_points(marks.marks().marks()));
  if (!wav.finish(error, cues) || !out.commit(error)) {
    return failed(kOutputNotWritten, command.wav_path, error);
  }
  // A signal held while the file was put in place ends the run now, the file whole.
  stop_if_asked(out);
  return kSuccess;
}

}  // namespace vplay::app
