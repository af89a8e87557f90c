#include "platform/headless/wav_writer.h"

#include <array>
#include <limits>

namespace projector {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kBytesPerSample = kBitsPerSample / 8;
constexpr uint32_t kFormatChunkBytes = 16;
constexpr uint32_t kHeaderBytes = 44;
constexpr std::streamoff kRiffSizeAt = 4;
constexpr std::streamoff kDataSizeAt = 40;
// Everything after the RIFF size field must fit its 32 bits.
constexpr uint32_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - (kHeaderBytes - 8);

void put16(char*& at, uint16_t v) {
  *at++ = static_cast<char>(v & 0xFF);
  *at++ = static_cast<char>(v >> 8);
}
void put32(char*& at, uint32_t v) {
  put16(at, static_cast<uint16_t>(v & 0xFFFF));
  put16(at, static_cast<uint16_t>(v >> 16));
}
void putTag(char*& at, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) *at++ = tag[i];
}

}  // namespace

bool WavWriter::open(const std::string& path, uint32_t sampleRate) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  dataBytes_ = 0;
  ok_ = static_cast<bool>(out_);
  if (!ok_) return false;
  std::array<char, kHeaderBytes> header{};
  char* at = header.data();
  putTag(at, "RIFF");
  put32(at, 0);  // filled in by finish()
  putTag(at, "WAVE");
  putTag(at, "fmt ");
  put32(at, kFormatChunkBytes);
  put16(at, kPcmFormat);
  put16(at, kChannels);
  put32(at, sampleRate);
  put32(at, sampleRate * kChannels * kBytesPerSample);
  put16(at, kChannels * kBytesPerSample);
  put16(at, kBitsPerSample);
  putTag(at, "data");
  put32(at, 0);  // filled in by finish()
  out_.write(header.data(), header.size());
  ok_ = static_cast<bool>(out_);
  return ok_;
}

bool WavWriter::write(std::span<const int16_t> samples) {
  if (!ok_) return false;
  if (samples.size() > (kMaxDataBytes - dataBytes_) / kBytesPerSample) return ok_ = false;
  constexpr std::size_t kChunk = 2048;
  std::array<char, kChunk * kBytesPerSample> bytes{};
  while (!samples.empty()) {
    const std::size_t n = std::min(samples.size(), kChunk);
    char* at = bytes.data();
    for (std::size_t i = 0; i < n; ++i) put16(at, static_cast<uint16_t>(samples[i]));
    out_.write(bytes.data(), static_cast<std::streamsize>(n * kBytesPerSample));
    dataBytes_ += static_cast<uint32_t>(n * kBytesPerSample);
    samples = samples.subspan(n);
  }
  ok_ = static_cast<bool>(out_);
  return ok_;
}

bool WavWriter::finish() {
  if (!out_.is_open()) return false;
  if (ok_) {
    std::array<char, 4> size{};
    char* at = size.data();
    put32(at, dataBytes_ + (kHeaderBytes - 8));
    out_.seekp(kRiffSizeAt);
    out_.write(size.data(), size.size());
    at = size.data();
    put32(at, dataBytes_);
    out_.seekp(kDataSizeAt);
    out_.write(size.data(), size.size());
    ok_ = static_cast<bool>(out_);
  }
  out_.close();
  return ok_ && !out_.fail();
}

}  // namespace projector
