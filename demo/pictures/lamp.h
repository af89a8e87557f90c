#pragma once
// The top of the lighthouse at night, close to: the lamp behind its glass, and the parts of
// the sky its beam lights as it turns.

#include "canvas.h"

namespace demo::lamp {

inline constexpr Point kLamp{320, 196};  // the light itself

Canvas lanternRoom();

}  // namespace demo::lamp
