#pragma once
// The harbour at dusk: the quay with its lamps waiting to be lit, the houses behind, the
// lighthouse far off on its cliff, and the lamplighter who walks along the quay.

#include "canvas.h"

namespace demo::harbour {

inline constexpr int kQuayTop = 244;  // the quay's edge, where people walk
inline constexpr int kLampTop = 150;  // the top of the lamp heads
inline constexpr int kLampPosts[] = {96, 216, 336, 456};
inline constexpr Point kLighthouseLamp{584, 58};  // centre of its lamp room

Canvas quay();
Canvas lampLit();              // a lamp head alight, laid over a lamp of the quay
Canvas lamplighter(int step);  // 0, 1: walking; 2: reaching up with his pole
Canvas boat();

}  // namespace demo::harbour
