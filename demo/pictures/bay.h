#pragma once
// The bay at Gull Point: the show's landscape, drawn once in the bay's colour indices so that
// its palettes can take it through the day, and what moves in front of it.

#include "canvas.h"

namespace demo::bay {

// Where things are in the bay, for the scenes that move things over it.
inline constexpr int kHorizon = 250;             // first row of the sea
inline constexpr int kPierTop = 352;             // the pier's deck
inline constexpr Point kCottageWindow{96, 300};  // top left of the lit window that the show visits
inline constexpr int kLighthouseX = 560;         // centre of the tower

Canvas panorama();
Canvas sun();
Canvas gull(int pose);  // 0 wings up, 1 level, 2 wings down
// The first of two gulls flying together: clear room above and to its right for the second,
// drawn as its companion, so that moving the first also repairs where the second was.
Canvas gullLeading(int pose);
inline constexpr Point kSecondGull{56, 0};
Canvas gullSitting();
Canvas boat(int pitch);    // -1 bow up, 0 level, 1 bow down
Canvas boatFar(int size);  // the boat further out: 1 half its size, 2 a quarter

// Pieces of the bay with something over them, for dissolving in and out over the whole bay:
// the top of the sky under storm clouds, a band with rain falling, the sky after the rain with
// a rainbow, a firework's burst; each comes with the clean piece it covers.
struct Piece {
  Canvas over, clean;
  int x, y;
};
Piece stormClouds();
Piece rain();
Piece rainbow();
Piece burst(int kind, int cx, int cy);  // kind 0 ring, 1 willow, 2 peony
// Where each firework bursts, and its piece on whole bytes around it.
inline constexpr int kBurstW = 224, kBurstH = 176;

Canvas moon();  // a crescent, waxing
Canvas rocket();
// The rocket's flame, drawn as its companion below it inside the rocket's own rectangle.
Canvas rocketFlame(int flicker);
inline constexpr Point kFlameAt{0, 16};

}  // namespace demo::bay
