#pragma once
// The files a run of the player writes: --frame-log and --audio as it goes, --dump-screen,
// --screenshot and --stats at its end. Each is written whole or not at all (see OutputFile),
// and every one is made before the show starts, so that one that cannot be written is known
// at once. A failed output is named on standard error with its reason.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace projector {

struct Projector;
class SampleSink;

// The exit status of a run whose show ended well but an output of which could not be written.
inline constexpr int kOutputNotWritten = 3;

class RunOutputs {
 public:
  explicit RunOutputs(const CommandLine& cl);
  ~RunOutputs();
  RunOutputs(const RunOutputs&) = delete;
  RunOutputs& operator=(const RunOutputs&) = delete;

  // Makes every output's temporary file. False when one cannot be made; each such output is
  // named on `err`.
  bool open(std::ostream& err);
  // The frame log's stream, when one is asked for.
  std::ostream* frameLog();
  // The sink of the run's sound, when --audio asks for it.
  SampleSink* audio(uint32_t sampleRate);

  // Writes what the run left and puts every output under its name. Returns the exit status:
  // `status`, or kOutputNotWritten when the show ended with 0 and an output failed.
  int finish(Projector& p, int status, std::ostream& err);

 private:
  struct Output;
  struct TextStream;
  struct Audio;
  Output& add(const char* option, const std::string& path);
  bool commit(Output& output, std::ostream& err);

  std::vector<std::unique_ptr<Output>> outputs_;
  Output* frameLogOutput_ = nullptr;
  Output* audioOutput_ = nullptr;
  Output* dump_ = nullptr;
  Output* screenshot_ = nullptr;
  Output* stats_ = nullptr;
  std::unique_ptr<TextStream> frameLog_;
  std::unique_ptr<Audio> audio_;
};

}  // namespace projector
