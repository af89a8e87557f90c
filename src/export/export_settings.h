#pragma once
// What an export writes and how: the kind follows the file's extension.

#include <cstdint>
#include <optional>
#include <string>

namespace projector {

enum class ExportKind : uint8_t { Mp4, Mkv, Webm, Gif, PngPattern };

struct ExportSettings {
  std::string path;  // the file, or for PNG frames a name pattern holding %d
  ExportKind kind = ExportKind::Mp4;
  uint32_t fps = 70;           // video frame rate
  int scale = 0;               // 0: 2 for video, 1 for GIF and PNG
  bool keepAspect = true;      // EGA pixels shown at 35/48 (4:3 pictures)
  bool lossless = false;       // video: pixel-exact pictures, lossless sound in .mkv
  std::optional<int> quality;  // video: the encoder's constant-rate factor
  uint64_t startMicros = 0;    // virtual time at which the export begins
  std::optional<uint64_t> durationMicros;
  bool quiet = false;  // no progress bar
};

// The kind of a file name: .mp4, .mkv, .webm, .gif (any case), or a name with one %d (printf
// style, with an optional width such as %05d) ending in .png. Nothing for any other name.
std::optional<ExportKind> exportKindOf(const std::string& path);

bool isVideo(ExportKind kind);
// The PNG file name for frame `number` of a pattern (exportKindOf accepted it).
std::string patternFileName(const std::string& pattern, uint64_t number);

// Quality numbers: the constant-rate factor of H.264 (0..51) and VP9 (0..63), lower is better.
// The defaults keep the most dithered pictures of the demo show above 35 dB of PSNR against the
// screenshot at the default scale (H.264 about 41, VP9 about 36).
inline constexpr int kH264DefaultQuality = 14;
inline constexpr int kH264MaxQuality = 51;
inline constexpr int kVp9DefaultQuality = 20;
inline constexpr int kVp9MaxQuality = 63;

}  // namespace projector
