#pragma once
// Readable names of frame kinds, for tools and overlays that show a frame table to people.

#include <cstdint>
#include <string_view>

namespace projector {

// How the seven bytes after the kind byte are laid out.
enum class FrameLayout : uint8_t {
  Picture,
  ClipWindow,
  Pause,
  Palette,
  Wait,
  Sound,
  Label,
  Unused
};

FrameLayout frameLayoutOf(uint8_t kind);

// A short lower-case name: "clip window", "moving object", "dissolve 10", ...; kinds that
// draw nothing of their own are "effect step".
std::string_view frameKindName(uint8_t kind);

}  // namespace projector
