#pragma once
// A mono 16-bit PCM WAV file written as the samples come, so a long show never needs its
// whole sound in memory. The sizes in the header are filled in by finish().

#include <cstdint>
#include <fstream>
#include <span>
#include <string>

#include "sound/speaker_stream.h"

namespace projector {

class WavWriter : public SampleSink {
 public:
  // False when the file cannot be created.
  bool open(const std::string& path, uint32_t sampleRate);
  // False on a write error, or when the file would pass the 4 GB that the format can describe.
  bool write(std::span<const int16_t> samples);
  // As write(); a failure shows in finish().
  void consume(std::span<const int16_t> samples) override { write(samples); }
  // Fills in the sizes and closes the file; false if anything failed on the way.
  bool finish();

 private:
  std::ofstream out_;
  uint32_t dataBytes_ = 0;
  bool ok_ = false;
};

}  // namespace projector
