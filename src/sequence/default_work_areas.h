#pragma once
// Where the five ScreenBuffer work areas lie in the default image, one 7,680-byte area after
// another. An expanded image of the substitution and compaction forms gets them back,
// whatever the file stored.

#include <cstdint>

#include "sequence/sequence_header.h"

namespace projector::default_work_area {

inline constexpr uint16_t kObject = 0x0000;
inline constexpr uint16_t kMask = 0x1E00;
inline constexpr uint16_t kNewBackground = 0x3C00;
inline constexpr uint16_t kSavedBackground = 0x5A00;
inline constexpr uint16_t kStashBackground = 0x7800;

// The mask and the three background areas at their default places (the object area stays).
inline void setMaskAndBackgroundAreas(SequenceHeader h) {
  h.setMaskArea(kMask);
  h.setNewBackgroundArea(kNewBackground);
  h.setSavedBackgroundArea(kSavedBackground);
  h.setStashBackgroundArea(kStashBackground);
}

}  // namespace projector::default_work_area
