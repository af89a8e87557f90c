/*
 * Builds and mixes palettes of 16 colours and keeps a named, ordered list of them, which
 * statements() turns into text. Names are found by walking the list, and add() refuses a repeated
 * one, so a lookup has a single answer. A fade needs both its ends in the list beforehand.
 */
#include "palettes.h"

#include <cstdio>
#include <stdexcept>

namespace demo {

Palette paletteOf(const std::array<uint32_t, 16>& rgb) {
  Palette p{};
  for (std::size_t i = 0; i < 16; ++i)
    p.colours[i] = {static_cast<uint8_t>(rgb[i] >> 16), static_cast<uint8_t>(rgb[i] >> 8),
                    static_cast<uint8_t>(rgb[i])};
  return p;
}

Palette blend(const Palette& a, const Palette& b, int step, int steps) {
  Palette p{};
  const auto mix = [&](uint8_t x, uint8_t y) {
    // Adding steps / 2 rounds to the nearest value: 0 to 255 at step 1 of 6 is (255 + 3) / 6 = 43.
    // steps must not be 0, and step must lie within 0 to steps for the result to fit a byte.
    return static_cast<uint8_t>((x * (steps - step) + y * step + steps / 2) / steps);
  };
  for (std::size_t i = 0; i < 16; ++i)
    p.colours[i] = {mix(a.colours[i].r, b.colours[i].r), mix(a.colours[i].g, b.colours[i].g),
                    mix(a.colours[i].b, b.colours[i].b)};
  return p;
}

Palette with(Palette p, int index, uint32_t rgb) {
  // index must be 0 to 15, as operator[] does not check it.
  p.colours[static_cast<std::size_t>(index)] = {
      static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
  return p;
}

bool allDistinct(const Palette& p) {
  for (std::size_t i = 0; i < 16; ++i)
    for (std::size_t j = i + 1; j < 16; ++j) {
      const Colour& a = p.colours[i];
      const Colour& b = p.colours[j];
      // The player keeps 6 bits a component, so colours that differ only below that are one.
      if (a.r >> 2 == b.r >> 2 && a.g >> 2 == b.g >> 2 && a.b >> 2 == b.b >> 2) return false;
    }
  return true;
}

void PaletteBook::add(const std::string& name, const Palette& p) {
  for (const auto& [existing, palette] : entries_)
    if (existing == name) throw std::invalid_argument("palette " + name + " is defined twice");
  entries_.emplace_back(name, p);
}

void PaletteBook::addFade(const std::string& from, const std::string& to, int steps) {
  // Copies, not references: add() grows entries_, which may move the palettes that named() refers
  // to.
  const Palette a = named(from);
  const Palette b = named(to);
  for (int s = 1; s <= steps; ++s)
    add(from + "_" + to + "_" + std::to_string(s), blend(a, b, s, steps));
}

const Palette& PaletteBook::named(const std::string& name) const {
  for (const auto& [existing, palette] : entries_)
    if (existing == name) return palette;
  throw std::invalid_argument("no palette named " + name);
}

std::string PaletteBook::statements() const {
  std::string out;
  // Room for the # and six digits plus the closing zero.
  char colour[8];
  for (const auto& [name, palette] : entries_) {
    out += "palette " + name;
    for (const Colour& c : palette.colours) {
      std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c.r, c.g, c.b);
      out += std::string(" ") + colour;
    }
    out += "\n";
  }
  return out;
}

}  // namespace demo
