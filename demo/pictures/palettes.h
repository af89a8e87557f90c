#pragma once
// The show's palettes: the colours each picture is drawn in, and the steps of every palette
// fade the scenes play. The picture program writes them all as `palette` statements, which
// the build puts in front of every scene description.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Colour {
  uint8_t r, g, b;  // 8 bits each
};

struct Palette {
  std::array<Colour, 16> colours;
};

// A palette from 16 colours written 0xRRGGBB.
Palette paletteOf(const std::array<uint32_t, 16>& rgb);
// The palette `step` of `steps` on the way from a to b (step 0 is a, step `steps` is b).
Palette blend(const Palette& a, const Palette& b, int step, int steps);
// The palette with index `index` changed to the colour 0xRRGGBB.
Palette with(Palette p, int index, uint32_t rgb);
// True when no two entries have the same colour, so that a picture in it reads the same by
// index and by nearest colour.
bool allDistinct(const Palette& p);

// Named palettes in the order they are defined; names are the ones the scenes use.
class PaletteBook {
 public:
  void add(const std::string& name, const Palette& p);
  // Adds the steps from `from` to `to`: `from`_`to`_1 .. `from`_`to`_`steps`.
  void addFade(const std::string& from, const std::string& to, int steps);
  const Palette& named(const std::string& name) const;
  // The `palette NAME #RRGGBB ...` statements, one a line.
  std::string statements() const;

 private:
  std::vector<std::pair<std::string, Palette>> entries_;
};

}  // namespace demo
