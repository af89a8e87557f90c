/*
 * Takes the outputs a command line asks for from creation to their final names. The constructor
 * sets up the entries, open makes the files before the show, the frame log and the sound are
 * written while it plays, and finish writes the rest and commits them one by one. The stats go
 * last because they record the exit status, which depends on the other outputs. open has to come
 * before audio, which hands the file's stream to the WAV writer.
 */
#include "app/run_outputs.h"

#include <array>
#include <ostream>
#include <streambuf>

#include "display/presenter.h"
#include "platform/common/output_file.h"
#include "platform/common/printable_text.h"
#include "platform/headless/wav_writer.h"
#include "png/png_writer.h"
#include "script/projector.h"
#include "startup/stats_json.h"

namespace projector {

struct RunOutputs::Output {
  Output(const char* optionName, const std::string& path) : option(optionName), file(path) {}
  std::string option;  // "--stats"
  OutputFile file;
  bool reported = false;
};

// The frame log and the stats go out in pieces of 64 KiB through the output's own writes, so
// that a failure keeps its reason and a long text is never held whole.
struct RunOutputs::TextStream : std::streambuf {
  explicit TextStream(OutputFile& out) : file(out), stream(this) {
    setp(buffer.data(), buffer.data() + buffer.size());
  }
  int_type overflow(int_type c) override {
    // Writing out the full buffer makes room for the character that did not fit. When c is eof
    // there is nothing to store, and not_eof turns it into a value that means success.
    if (!flushBuffer()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return flushBuffer() ? 0 : -1; }
  bool flushBuffer() {
    const auto n = static_cast<std::size_t>(pptr() - pbase());
    // setp only moves the pointers, so the bytes are still there for the write below. The buffer
    // counts as empty afterwards even if that write fails, so the same bytes are not tried again.
    setp(buffer.data(), buffer.data() + buffer.size());
    return file.write(std::string_view(buffer.data(), n));
  }

  OutputFile& file;
  std::array<char, 64 * 1024> buffer{};
  std::ostream stream;
};

// The WAV file takes the sound as it comes; once it fails (a full disk, the 4 GiB of the
// format) the rest of the sound is dropped and the file given up at once, not at the end.
struct RunOutputs::Audio : SampleSink {
  explicit Audio(OutputFile& out) : file(out) {}
  void consume(std::span<const int16_t> samples) override {
    if (file.failed() || wav.write(samples)) return;
    file.abandon(wav.failure());
  }
  OutputFile& file;
  WavWriter wav;
};

RunOutputs::RunOutputs(const CommandLine& cl) {
  if (cl.frameLog) {
    frameLogOutput_ = &add("--frame-log", *cl.frameLog);
    frameLog_ = std::make_unique<TextStream>(frameLogOutput_->file);
  }
  // A window run does not render the speaker stream that feeds this sink, so it gets no --audio
  // entry.
  if (cl.audioFile && (cl.headless || cl.exportFile)) {
    audioOutput_ = &add("--audio", *cl.audioFile);
    audio_ = std::make_unique<Audio>(audioOutput_->file);
  }
  if (cl.dumpScreen) dump_ = &add("--dump-screen", *cl.dumpScreen);
  if (cl.screenshot) screenshot_ = &add("--screenshot", *cl.screenshot);
  if (cl.statsFile) stats_ = &add("--stats", *cl.statsFile);
}

RunOutputs::~RunOutputs() = default;

RunOutputs::Output& RunOutputs::add(const char* option, const std::string& path) {
  // Entries are held by pointer, so the references kept to them and to their files stay valid as
  // the list grows.
  outputs_.push_back(std::make_unique<Output>(option, path));
  return *outputs_.back();
}

bool RunOutputs::open(std::ostream& err) {
  bool all = true;
  for (const auto& output : outputs_) {
    if (output->file.open()) continue;
    err << "projector: " << output->option << " " << printableText(output->file.target().string())
        << ": cannot be written: " << output->file.reason() << "\n";
    output->reported = true;
    all = false;
  }
  return all;
}

std::ostream* RunOutputs::frameLog() {
  return frameLog_ ? &frameLog_->stream : nullptr;
}

SampleSink* RunOutputs::audio(uint32_t sampleRate) {
  if (!audio_) return nullptr;
  // If the WAV cannot be started, the file is marked with the reason but the sink is still
  // returned, so the show plays on without its sound being kept.
  if (!audio_->wav.open(audio_->file.stream(), sampleRate))
    audio_->file.fail(audio_->wav.failure());
  return audio_.get();
}

bool RunOutputs::commit(Output& output, std::ostream& err) {
  if (output.file.commit()) return true;
  if (!output.reported)
    err << "projector: " << output.option << " " << printableText(output.file.target().string())
        << ": not written: " << output.file.reason() << "\n";
  output.reported = true;
  return false;
}

int RunOutputs::finish(Projector& p, int status, std::ostream& err) {
  bool written = true;
  if (frameLog_) {
    frameLog_->stream.flush();
    // The player holds a pointer to this stream; clearing it before the commit keeps later log
    // lines out of a finished file.
    p.stats.frameLog = nullptr;
    // commit comes first in the expression, so an earlier failure does not skip it.
    written = commit(*frameLogOutput_, err) && written;
  }
  if (audio_) {
    if (!audio_->file.failed() && !audio_->wav.finish()) audio_->file.fail(audio_->wav.failure());
    written = commit(*audioOutput_, err) && written;
  }
  if (dump_) {
    dump_->file.write(visibleIndices(p.screen.video, p.screen.kind));
    written = commit(*dump_, err) && written;
  }
  if (screenshot_) {
    const std::vector<uint8_t> png = screenshotPng(p.screen.video, p.screen.kind);
    if (png.empty()) screenshot_->file.fail("the picture could not be made into a PNG");
    screenshot_->file.write(png);
    written = commit(*screenshot_, err) && written;
  }
  // A failed output changes only a status of 0, which becomes 3; a run that ended with 2 still
  // returns 2.
  const int finalStatus = status == 0 && !written ? kOutputNotWritten : status;
  if (stats_) {
    const auto json = std::make_unique<TextStream>(stats_->file);
    writeStatsJson(json->stream, p, finalStatus);
    json->stream.flush();
    // The JSON already holds finalStatus, so a failure of the stats file itself can show only in
    // the returned status.
    if (!commit(*stats_, err) && status == 0) return kOutputNotWritten;
  }
  return finalStatus;
}

}  // namespace projector
