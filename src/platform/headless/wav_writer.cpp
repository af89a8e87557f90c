/*
 * Streams samples to a file behind a 44-byte header whose two size fields start as zero. open()
 * writes that header, write() appends samples and counts their bytes, and finish() seeks back to
 * fill in the sizes. The first failure is kept in failure_ and turns later writes away, so a
 * caller may check finish() alone.
 */
#include "platform/headless/wav_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

namespace projector {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kBytesPerSample = kBitsPerSample / 8;
constexpr uint32_t kFormatChunkBytes = 16;
constexpr uint32_t kHeaderBytes = 44;
constexpr long kRiffSizeAt = 4;
// The data size is the header's last field: 44 - 4 = 40.
constexpr long kDataSizeAt = 40;
// Everything after the RIFF size field must fit its 32 bits.
constexpr uint32_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - (kHeaderBytes - 8);

// Low byte first, as WAV wants it whatever the host's byte order; `at` is left just past the bytes
// written.
void put16(char*& at, uint16_t v) {
  *at++ = static_cast<char>(v & 0xFF);
  *at++ = static_cast<char>(v >> 8);
}
void put32(char*& at, uint32_t v) {
  put16(at, static_cast<uint16_t>(v & 0xFFFF));
  put16(at, static_cast<uint16_t>(v >> 16));
}
// The fifth element is the literal's closing zero, which is not written.
void putTag(char*& at, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) *at++ = tag[i];
}

}  // namespace

uint64_t WavWriter::fileBytes(uint64_t samples) {
  return kHeaderBytes + samples * kBytesPerSample;
}

uint64_t WavWriter::maxSamples() {
  return kMaxDataBytes / kBytesPerSample;
}

WavWriter::~WavWriter() {
  // A file dropped without finish() is closed with its size fields still zero.
  if (ownsFile_ && file_) std::fclose(file_);
}

bool WavWriter::failWith(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
  return false;
}

bool WavWriter::put(const void* bytes, std::size_t n) {
  if (std::fwrite(bytes, 1, n, file_) == n) return true;
  return failWith(std::strerror(errno));
}

bool WavWriter::open(const std::string& path, uint32_t sampleRate) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return failWith(std::strerror(errno));
  const bool opened = open(file, sampleRate);
  // Set after the inner open(), which clears it, and even when the header could not be written, so
  // that the file still gets closed.
  ownsFile_ = true;
  return opened;
}

bool WavWriter::open(std::FILE* file, uint32_t sampleRate) {
  file_ = file;
  ownsFile_ = false;
  dataBytes_ = 0;
  failure_.clear();
  if (!file_) return failWith("no file");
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
  return put(header.data(), header.size());
}

bool WavWriter::write(std::span<const int16_t> samples) {
  if (!file_ || !failure_.empty()) return false;
  // Dividing the room left avoids a product that could overflow. The test comes before any output,
  // so a refused block is not written in part.
  if (samples.size() > (kMaxDataBytes - dataBytes_) / kBytesPerSample)
    return failWith("the sound passes the 4 GiB that a WAV file can hold");
  constexpr std::size_t kChunk = 2048;
  std::array<char, kChunk * kBytesPerSample> bytes{};
  while (!samples.empty()) {
    const std::size_t n = std::min(samples.size(), kChunk);
    char* at = bytes.data();
    for (std::size_t i = 0; i < n; ++i) put16(at, static_cast<uint16_t>(samples[i]));
    if (!put(bytes.data(), n * kBytesPerSample)) return false;
    dataBytes_ += static_cast<uint32_t>(n * kBytesPerSample);
    samples = samples.subspan(n);
  }
  return true;
}

bool WavWriter::finish() {
  if (!file_) return failWith("not open");
  if (failure_.empty()) {
    std::array<char, 4> size{};
    char* at = size.data();
    // The RIFF size leaves out the tag and the size field itself: 1000 samples make 2000 data
    // bytes and a size of 2036.
    put32(at, dataBytes_ + (kHeaderBytes - 8));
    if (std::fseek(file_, kRiffSizeAt, SEEK_SET) != 0) failWith(std::strerror(errno));
    if (failure_.empty()) put(size.data(), size.size());
    at = size.data();
    put32(at, dataBytes_);
    if (failure_.empty() && std::fseek(file_, kDataSizeAt, SEEK_SET) != 0)
      failWith(std::strerror(errno));
    if (failure_.empty()) put(size.data(), size.size());
    if (failure_.empty() && std::fflush(file_) != 0) failWith(std::strerror(errno));
  }
  if (ownsFile_) {
    // Closing can still report a failed write, so its result counts too.
    if (std::fclose(file_) != 0) failWith(std::strerror(errno));
    ownsFile_ = false;
  }
  file_ = nullptr;
  return failure_.empty();
}

}  // namespace projector
