#pragma once
// The beach below the village at noon, the postcard that invites everyone down to it, and
// what plays on the sand.

#include <string>
#include <vector>

#include "canvas.h"

namespace demo::beach {

inline constexpr int kShore = 300;  // where the waves break
// The postcard's picture of the beach, on the card as it lies on the floor.
inline constexpr int kCardPictureX = 88, kCardPictureY = 104, kCardPictureW = 232,
                     kCardPictureH = 264;

Canvas sands();
Canvas postcardGround();  // the card on the floor, with its picture and stamp but unwritten
// The message on the card, a line at a time; each line's place comes with it.
struct Writing {
  std::string text;
  int x, y;
};
std::vector<Writing> message();
Canvas postcardWritten();

Canvas ball(int turn);   // 0..3, a quarter turn each
Canvas dog(int stride);  // 0, 1
// The kite with its string running off down to the right, wide enough that the string leaves
// the screen wherever the kite flies: whoever holds it stands beyond the right edge.
inline constexpr int kKiteW = 136;
Canvas kite();
// The kite's tail in the wind, drawn as the kite's companion inside the kite's own picture
// rectangle, below and to the left of the kite.
Canvas kiteTail(int wave);
inline constexpr Point kTailAt{0, 40};
Canvas castle(int part);  // 0 the mound, 1 the towers, 2 the flag

}  // namespace demo::beach
