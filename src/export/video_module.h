#pragma once
// Finds and opens the video module (projector-video.so), which holds the FFmpeg encoders, when
// a video export starts. It is looked for only where this program was installed: beside the
// executable (the build tree, or a copy kept with it), where the install puts it relative to
// the executable (an installed tree moved or installed under another prefix), and in the
// library folder the build was configured to install into. Never in the current folder or in a
// folder an environment variable names: that would run code from wherever the caller stands.

#include <filesystem>
#include <string>
#include <vector>

#include "export/video_writer.h"

namespace projector {

// The files to try, in order, for an executable at `executable`.
std::vector<std::filesystem::path> videoModuleCandidates(const std::filesystem::path& executable);

// The module of the first candidate that exists (loaded once, kept for the rest of the run);
// nothing, with the reason ("... not found", a library it needs that is missing, a module of
// another build), when there is none that works.
const VideoModule* loadVideoModule(std::string& reason);
// The module in `file`, which must exist.
const VideoModule* openVideoModule(const std::filesystem::path& file, std::string& reason);

}  // namespace projector
