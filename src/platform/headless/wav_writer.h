#pragma once
// A mono 16-bit PCM WAV file written as the samples come, so a long show never needs its
// whole sound in memory. The sizes in the header are filled in by finish(). A WAV file
// describes at most 4 GiB: sound that would pass that is refused when it comes (the file is
// then not finished), never written with sizes that wrap.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "sound/speaker_stream.h"

namespace projector {

class WavWriter : public SampleSink {
 public:
  WavWriter() = default;
  ~WavWriter() override;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False when the file cannot be created.
  bool open(const std::string& path, uint32_t sampleRate);
  // Writes into a file someone else opened (and closes): seekable, written from its start.
  bool open(std::FILE* file, uint32_t sampleRate);
  // False on a write error, or when the file would pass the 4 GiB that the format can describe.
  bool write(std::span<const int16_t> samples);
  // As write(); a failure shows in finish().
  void consume(std::span<const int16_t> samples) override { write(samples); }
  // Fills in the sizes (and closes a file it opened itself); false if anything failed.
  bool finish();
  // Why the file failed ("" while it has not).
  const std::string& failure() const { return failure_; }

  // The bytes of a WAV file holding `samples` samples.
  static uint64_t fileBytes(uint64_t samples);
  // The most samples one file can hold.
  static uint64_t maxSamples();

 private:
  bool put(const void* bytes, std::size_t n);
  bool failWith(std::string reason);

  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  uint32_t dataBytes_ = 0;
  std::string failure_;
};

}  // namespace projector
