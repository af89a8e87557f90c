#pragma once
// The kitchen of the cottage whose window the show looks into in the morning.

#include "canvas.h"

namespace demo::kitchen {

// The window's lower pane (left, top, right, bottom, inclusive): the sea seen from the kitchen.
inline constexpr int kPaneLeft = 240, kPaneTop = 128, kPaneRight = 399, kPaneBottom = 201;
inline constexpr int kWindowX = 232, kWindowY = 56, kWindowW = 176, kWindowH = 152;
inline constexpr Point kSpout{486, 206};  // where the kettle's steam comes out
inline constexpr Point kSlot{64, 222};    // left end of the letterbox in the door
inline constexpr int kSlotWidth = 48;

Canvas room();
Canvas foggedWindow();  // the window as the room shows it, misted over by the kettle
Canvas puff(int size);  // steam: 0 small .. 2 large
Canvas boat();          // the fishing boat far out, seen through the window
Canvas postcard();      // lying face down, with a strip of the door above it
inline constexpr int kPostcardStrip = 6;

}  // namespace demo::kitchen
