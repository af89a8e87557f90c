#pragma once
// The top of the lighthouse at night, close to: the lamp behind its glass, and the parts of
// the sky its beam lights as it turns.

#include "canvas.h"

namespace demo::lamp {

inline constexpr Point kLamp{320, 196};  // the light itself
// The middle of the scene, on whole bytes, that the opening iris shows first.
inline constexpr int kMiddleX = 192, kMiddleY = 112, kMiddleW = 256, kMiddleH = 224;

Canvas lanternRoom();

}  // namespace demo::lamp
