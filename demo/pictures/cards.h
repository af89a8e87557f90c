#pragma once
// The show's text cards in the manner of the time: a framed dark ground, gold lettering with a
// shadow, silver lines beneath. A card is drawn whole and also without its lines, so that a
// scene can show the ground and dissolve each line in (a line's picture is cut from the whole
// card, ground and all).

#include <string>
#include <vector>

#include "canvas.h"

namespace demo::cards {

enum class Style { Gold, Silver, Blue };

struct Line {
  std::string text;
  int scale;  // 1, 2 or 4
  Style style;
  int y;       // top row
  int x = -1;  // left column; -1 centres the line
};

// Where a line lies on its card, on whole bytes, with a margin around the letters.
struct Place {
  int x, y, w, h;
};
Place placeOf(const Line& line);

Canvas ground();  // the framed ground of every card
Canvas card(const std::vector<Line>& lines, bool medallion = false);
Canvas medallion();  // Gull Point at first light in a round frame, for the title and the end

}  // namespace demo::cards
