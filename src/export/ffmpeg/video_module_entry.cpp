// The entry point of the video module: the one symbol the program looks up.

#include "export/ffmpeg/ffmpeg_video_writer.h"

namespace projector {
namespace {

std::unique_ptr<VideoWriter> openWriter(const ExportSettings& settings, OutputGeometry geometry,
                                        unsigned threads) {
  return std::make_unique<FfmpegVideoWriter>(settings, std::move(geometry), threads);
}

constexpr VideoModule kModule{kVideoModuleBuild, videoCodecsAvailable, openWriter};

}  // namespace
}  // namespace projector

extern "C" __attribute__((visibility("default"))) const projector::VideoModule*
projector_video_module() {
  return &projector::kModule;
}
