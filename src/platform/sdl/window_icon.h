#pragma once
// The program's icon, drawn by code: a slide projector throwing its beam onto a screen of
// the 16-colour palette's first colours. The window shows it, and the build writes it as the
// PNG that the desktop file names.

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace projector {

// The icon at `size` × `size` pixels, row-major, each pixel R, G, B, A.
std::vector<uint8_t> windowIconRgba(int size);

// Gives the window the icon (nothing happens when SDL cannot make a surface of it).
void setWindowIcon(SDL_Window* window);

}  // namespace projector
