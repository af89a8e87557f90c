#pragma once
// A video file with sound. The encoders (the FFmpeg libraries) are not part of the player: they
// live in a module of their own, opened only when a video export starts (export/video_module.h),
// so that playing a show never loads them. This is all that the program and the module share:
// the writer's interface, the names of the encoders, and the module's one entry point.

#include <cstdint>
#include <memory>
#include <string>

#include "export/export_settings.h"
#include "export/export_writer.h"
#include "export/output_geometry.h"

namespace projector {

// The encoders a kind of video uses: names of FFmpeg encoders, and the muxer.
struct VideoCodecs {
  const char* muxer;
  const char* video;
  const char* audio;
};

inline VideoCodecs videoCodecsOf(ExportKind kind, bool lossless) {
  if (kind == ExportKind::Mp4) return {"mp4", lossless ? "libx264rgb" : "libx264", "aac"};
  if (kind == ExportKind::Mkv)
    return lossless ? VideoCodecs{"matroska", "libx264rgb", "flac"}
                    : VideoCodecs{"matroska", "libvpx-vp9", "libopus"};
  return {"webm", "libvpx-vp9", "libopus"};
}

// The picture is sampled on a constant frame grid (frame k shows the picture that stands at
// k / fps s); the speaker's samples are the sound track. Throws ExportError on any failure.
class VideoWriter : public ExportWriter {
 public:
  static constexpr int kSampleRate = 48000;
  bool takesSound() const override { return true; }
};

// What the module gives. Program and module pass C++ objects to each other, so they must come
// from one build: `build` is checked against the program's own before anything else is used.
struct VideoModule {
  const char* build;
  // Whether the installed libraries have the muxer and both encoders; the reason when not.
  bool (*codecsAvailable)(const VideoCodecs& codecs, std::string& reason);
  // A writer whose file is open, ready for the first picture. Throws ExportError.
  std::unique_ptr<VideoWriter> (*open)(const ExportSettings& settings, OutputGeometry geometry,
                                       unsigned threads);
};

// The build both sides are compiled in (set by the build for both).
inline constexpr char kVideoModuleBuild[] = PROJECTOR_VIDEO_MODULE_BUILD;
// The name of the module's file, and of its entry point.
inline constexpr char kVideoModuleFile[] = "projector-video.so";
inline constexpr char kVideoModuleEntry[] = "projector_video_module";
using VideoModuleEntry = const VideoModule* (*)();

}  // namespace projector
