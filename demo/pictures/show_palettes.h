#pragma once
// Every palette of the show by name: the ones the pictures are drawn in and the steps of the
// palette fades between the times of day.

#include "palettes.h"

namespace demo {

// The colour indices of the bay, the show's one landscape; its palettes change the time of day.
namespace bay {
enum : uint8_t {
  Ink = 0,
  SkyTop = 1,
  SkyMid = 2,
  SkyLow = 3,
  Star = 4,
  Sun = 5,
  SeaFar = 6,
  SeaNear = 7,
  Glint = 8,
  Hills = 9,
  Grass = 10,
  GrassDark = 11,
  Rock = 12,
  White = 13,
  Red = 14,
  Lamp = 15,
};
}

// The colour indices of the text cards: title, chapters and credits.
namespace card {
enum : uint8_t {
  Black = 0,
  White = 1,
  Night = 2,
  Deep = 3,
  Blue = 4,
  Violet = 5,
  GoldLight = 6,
  Gold = 7,
  Amber = 8,
  Bronze = 9,
  Frame = 10,
  FrameDark = 11,
  Silver = 12,
  Shadow = 13,
  Red = 14,
  Sea = 15,
};
}

// The cottage kitchen.
namespace kitchen {
enum : uint8_t {
  Ink = 0,
  Wall = 1,
  WallShade = 2,
  Floor = 3,
  FloorDark = 4,
  WinSky = 5,
  WinSea = 6,
  White = 7,
  Wood = 8,
  Iron = 9,
  Copper = 10,
  Steam = 11,
  Blue = 12,
  Brass = 13,
  Red = 14,
  Green = 15,
};
}

// The beach below the village at noon, and the postcard that shows it.
namespace beach {
enum : uint8_t {
  Ink = 0,
  SkyTop = 1,
  SkyLow = 2,
  SeaFar = 3,
  SeaMid = 4,
  Foam = 5,
  Sand = 6,
  SandShade = 7,
  Red = 8,
  Blue = 9,
  Yellow = 10,
  Brown = 11,
  Green = 12,
  SeaDeep = 13,
  Orange = 14,
  SeaLight = 15,
};
}

// The harbour at dusk, seen from the water.
namespace harbour {
enum : uint8_t {
  Ink = 0,
  SkyTop = 1,
  SkyMid = 2,
  SkyLow = 3,
  Water = 4,
  WaterLight = 5,
  Stone = 6,
  StoneDark = 7,
  Wall = 8,
  Roof = 9,
  Glow = 10,
  Coat = 11,
  Skin = 12,
  BoatRed = 13,
  White = 14,
  Dark = 15,
};
}

// The top of the lighthouse at night; its beam falls on seven parts of the sky in turn.
namespace lamp {
enum : uint8_t {
  Ink = 0,
  Sky = 1,
  SkyLow = 2,
  Star = 3,
  Tower = 4,
  TowerRed = 5,
  Iron = 6,
  IronLight = 7,
  Lamp = 8,
  Beam = 9,  // the seven parts, Beam + 0 far left .. Beam + 3 around the lamp .. Beam + 6 far right
};
inline constexpr int kBeamParts = 7;
}  // namespace lamp

PaletteBook showPalettes();

}  // namespace demo
