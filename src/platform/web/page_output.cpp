/*
 * Turns the display into colour indices and a 16-colour palette, and sends them to the page only
 * when something differs from the last picture sent.
 */
#include "platform/web/page_output.h"

#include "display/presenter.h"
#include "platform/web/page_bridge.h"

namespace projector {

PageView pageViewOf(const PlanarDisplay& display, DisplayKind kind) {
  PageView view;
  view.rows = visibleRows(kind);
  view.indices = visibleIndices(display, kind);
  for (int c = 0; c < 16; ++c) {
    const Rgb colour = colourOf(display, kind, static_cast<uint8_t>(c));
    // Three bytes a colour: colour 5 fills bytes 15 to 17.
    view.rgb[3 * c] = colour.r;
    view.rgb[3 * c + 1] = colour.g;
    view.rgb[3 * c + 2] = colour.b;
  }
  return view;
}

void PageOutput::present(const PlanarDisplay& display, DisplayKind kind) {
  PageView now = pageViewOf(display, kind);
  // Indices are compared last, after the much smaller row count and palette. A palette change
  // alone also sends the picture.
  if (shown_ && now.rows == view_.rows && now.rgb == view_.rgb && now.indices == view_.indices)
    return;
  // Kept as the reference for the next comparison; `now` is not usable after the move.
  view_ = std::move(now);
  shown_ = true;
  ++pictures_;
  page_present(view_.indices.data(), view_.rows, view_.rgb.data());
}

}  // namespace projector
