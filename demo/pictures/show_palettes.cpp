/*
 * Defines the base palettes and gathers them, with their variants and fades, into the book that
 * showPalettes() returns. A picture holds colour indices, so the turning beam, the waves and the
 * fireworks are made here by giving the same indices other colours. Order matters in
 * showPalettes(): addFade() looks up its ends by name and throws if one has not been added yet,
 * and a repeated name throws too. The constants are built at start-up by paletteOf(), so static
 * initialisers elsewhere must not rely on them.
 */
#include "show_palettes.h"

namespace demo {

namespace {

// The bay by the time of day; index by index as bay:: names them.
const Palette kBayNight =
    paletteOf({0x000008, 0x040c28, 0x0c1840, 0x182450, 0xe0e0ff, 0xf0ecd0, 0x0c1c38, 0x081428,
               0x3c5478, 0x101c30, 0x102418, 0x081810, 0x242430, 0x5c6478, 0x3c2020, 0xffd848});
const Palette kBayPredawn =
    paletteOf({0x000008, 0x141c48, 0x3c3468, 0x8c5070, 0x9090c0, 0xffb870, 0x303c60, 0x1c2844,
               0x906888, 0x2c3050, 0x203c2c, 0x10241c, 0x403c48, 0x807c90, 0x603438, 0xffc850});
const Palette kBayDawn =
    paletteOf({0x08040c, 0x3858a8, 0xc87898, 0xffa868, 0x4060b0, 0xfff0b0, 0x6c78a8, 0x38507c,
               0xffc898, 0x6c6484, 0x5c7c48, 0x2c5030, 0x887468, 0xe8d8d0, 0xc05040, 0x6c5440});
const Palette kBayMorning =
    paletteOf({0x101010, 0x3c80d8, 0x80b8ec, 0xd8e8f4, 0x4084dc, 0xfffce0, 0x4888c0, 0x246090,
               0xe8f4ff, 0x7c94b0, 0x78b858, 0x3c7c34, 0xa09080, 0xf4f4f4, 0xd04434, 0x3c4c5c});
const Palette kBayStorm =
    paletteOf({0x080808, 0x343c44, 0x4c545c, 0x687078, 0x383f48, 0x9c9c9c, 0x2c3c44, 0x1c2830,
               0x7c848c, 0x3c444c, 0x3c5434, 0x1c2c1c, 0x4c4840, 0x9c9ca4, 0x6c3028, 0x5c5440});
const Palette kBayAfternoon =
    paletteOf({0x101010, 0x3870c4, 0x88b0dc, 0xf4dcb0, 0x3c74c8, 0xfff4c0, 0x4c80b0, 0x28587c,
               0xfff0d0, 0x8088a0, 0x80b050, 0x407430, 0xa89078, 0xf8f0e4, 0xd04834, 0x3c4c5c});
const Palette kBaySunset =
    paletteOf({0x100808, 0x3c2c6c, 0xc85064, 0xff9838, 0x40306f, 0xff5824, 0x8c3c58, 0x442444,
               0xffb468, 0x482c48, 0x4c5430, 0x243018, 0x5c4448, 0xd8a494, 0x982c2c, 0xffc848});
const Palette kBayDusk =
    paletteOf({0x040408, 0x121a3c, 0x443466, 0xa44c54, 0x6c6c9c, 0xff8444, 0x342c4c, 0x1a1a34,
               0xa46464, 0x241c34, 0x1c2c1c, 0x101c10, 0x2c2834, 0x6c6c7c, 0x4c2424, 0xffd44c});

const Palette kCard =
    paletteOf({0x000000, 0xffffff, 0x080828, 0x101040, 0x1c1c5c, 0x2c2474, 0xfff4b8, 0xf8d048,
               0xe09028, 0x9c5418, 0xd8b060, 0x6c4c24, 0xc0c4d8, 0x04040c, 0xc83c3c, 0x5ca4e0});

const Palette kKitchen =
    paletteOf({0x141010, 0xf0dcb0, 0xd4bc8c, 0xa86c3c, 0x7c4c2c, 0x94c8f0, 0x3c7cbc, 0xfcf8f0,
               0x8c4c2c, 0x3c3840, 0xdc7c3c, 0xc8ccd4, 0x4c70b8, 0xe8c050, 0xc83830, 0x4c9040});

const Palette kBeach =
    paletteOf({0x101018, 0x3c88e0, 0xa8d4f4, 0x2c7cc0, 0x40a0d0, 0xf8f8f8, 0xf4dc9c, 0xd8b474,
               0xe04038, 0x2860c8, 0xf8d030, 0x8c5c30, 0x60a040, 0x1c5c98, 0xf08830, 0x6cc0e0});

const Palette kHarbour =
    paletteOf({0x080810, 0x2c2450, 0x8c4460, 0xf0944c, 0x1c2440, 0x48486c, 0x5c5464, 0x3c3444,
               0x8c7070, 0x603c40, 0xffd860, 0x2c3c78, 0xe0a888, 0x9c3430, 0xd8d0c8, 0x201c24});
const Palette kLamp =
    paletteOf({0x000008, 0x0c1434, 0x1c2448, 0xc8c8f0, 0xa8a8b8, 0x903030, 0x2c2c34, 0x5c5c6c,
               0xfff4b0, 0x142040, 0x182444, 0x1c2848, 0x202c4c, 0x243050, 0x283454, 0x2c3858});

// The beam's light on each part of the sky as it turns: towards the left, across the
// lamp, to the right, then round behind the tower for as long again.
Palette lampTurning(int step) {
  // Starting from a copy of kLamp keeps the other entries as they are; only the kBeamParts entries
  // from lamp::Beam on are replaced.
  Palette p = kLamp;
  // Levels are sixteenths of the light's colour. The columns match the zones lanternRoom() paints:
  // 0 to 2 on the left from the far edge inwards, 3 for the glare round the lamp, 4 to 6 on the
  // right going outwards.
  static constexpr int kLight[7][7] = {
      // far left .. around the lamp .. far right, for the first seven steps
      {10, 12, 12, 4, 0, 0, 0}, {4, 12, 14, 6, 0, 0, 0}, {0, 4, 14, 10, 0, 0, 0},
      {0, 0, 6, 16, 6, 0, 0},   {0, 0, 0, 10, 14, 4, 0}, {0, 0, 0, 6, 14, 12, 4},
      {0, 0, 0, 4, 12, 12, 10}};
  const Colour sky = kLamp.colours[lamp::Sky];
  const Colour light{0xff, 0xf4, 0xc8};
  for (int part = 0; part < lamp::kBeamParts; ++part) {
    // From step 7 on the beam points away: the sky parts drop to 0 and the glare keeps a faint 2,
    // so steps 7 to 13 give identical palettes.
    const int level = step < 7 ? kLight[step][part] : (part == 3 ? 2 : 0);
    const auto mix = [&](uint8_t a, uint8_t b) {
      // Level 0 returns the sky's component and level 16 the light's. From 12 towards 255 at level
      // 10 it is 12 + 243 * 10 / 16 = 163, with the fraction dropped.
      return static_cast<uint8_t>(a + (b - a) * level / 16);
    };
    // A part at level 0 has exactly the sky's colour, which makes its piece of the wedge vanish. A
    // palette with such a part fails allDistinct(), while kLamp itself passes.
    p.colours[lamp::Beam + part] = {mix(sky.r, light.r), mix(sky.g, light.g), mix(sky.b, light.b)};
  }
  return p;
}

Palette black() {
  // The empty list leaves the sixteen values at zero, so a fade to or from this palette scales the
  // picture's colours evenly.
  return paletteOf({});
}

}  // namespace

PaletteBook showPalettes() {
  PaletteBook book;
  book.add("black", black());
  book.add("card", kCard);
  book.add("kitchen", kKitchen);
  book.add("beach", kBeach);
  book.add("harbour", kHarbour);
  book.add("lamp", kLamp);
  // Must run before the fades to and from lamp_13 further down, which look that name up.
  for (int step = 0; step < 14; ++step) book.add("lamp_" + std::to_string(step), lampTurning(step));
  book.add("bay_night", kBayNight);
  // with() changes a copy, so kBayNight keeps its own stars.
  book.add("bay_night_dim", with(kBayNight, bay::Star, 0x6c70a0));  // the stars between twinkles
  book.add("bay_predawn", kBayPredawn);
  book.add("bay_morning_sparkle",
           with(kBayMorning, bay::Glint, 0x98c8f0));  // the glints between flashes
  book.add("bay_dawn", kBayDawn);
  book.add("bay_morning", kBayMorning);
  book.add("bay_storm", kBayStorm);
  book.add("bay_afternoon", kBayAfternoon);
  book.add("bay_sunset", kBaySunset);
  book.add("bay_dusk", kBayDusk);
  // Lightning: the storm lit up for a moment.
  Palette flash = blend(
      kBayStorm,
      paletteOf({0, 0xf0f4ff, 0xf0f4ff, 0xf0f4ff, 0xf0f4ff, 0xffffff, 0xb8c4d8, 0x98a8c0, 0xffffff,
                 0xc0c8d8, 0xa8c0a0, 0x708c70, 0xb8b4ac, 0xffffff, 0xd89080, 0xc0b890}),
      7, 10);
  // Stopping at 7 of 10 leaves some of the storm in the flash: a component going from 0x34 to 0xf0
  // becomes (52 * 3 + 240 * 7 + 5) / 10 = 184.
  book.add("bay_flash", flash);

  // Each direction is a set of its own, as the names carry the order of the two ends. The last
  // step equals the target palette; the starting one is not repeated.
  book.addFade("black", "card", 6);
  book.addFade("card", "black", 6);
  book.addFade("black", "bay_night", 6);
  book.addFade("bay_night", "bay_predawn", 6);
  book.addFade("bay_predawn", "bay_dawn", 6);
  book.addFade("bay_dawn", "bay_morning", 8);
  book.addFade("bay_morning", "black", 6);
  book.addFade("black", "kitchen", 6);
  book.addFade("kitchen", "black", 6);
  book.addFade("black", "beach", 6);
  // The sea at the beach: its four wave colours handed on one place at a time.
  const Palette b = kBeach;
  const uint8_t waves[4] = {beach::SeaDeep, beach::SeaFar, beach::SeaMid, beach::SeaLight};
  for (int step = 0; step < 4; ++step) {
    Palette p = b;
    // In step 1 SeaFar takes SeaDeep's colour, SeaMid takes SeaFar's, SeaLight takes SeaMid's and
    // SeaDeep takes SeaLight's. Step 0 is kBeach unchanged, and a fifth step would repeat it. The
    // colours are read from b because p is being overwritten as the loop runs.
    for (int i = 0; i < 4; ++i) p.colours[waves[(i + step) % 4]] = b.colours[waves[i]];
    book.add("beach_waves_" + std::to_string(step), p);
  }
  // Step 1 of 1 yields the second palette unmixed, so these are the final grey colours; a larger
  // last argument would let kBeach show through.
  book.add("beach_grey",
           blend(kBeach,
                 paletteOf({0x101018, 0x58606c, 0x8890a0, 0x3c5060, 0x4c6474, 0xc0c4c8, 0xb4ac94,
                            0x9c9078, 0x985048, 0x304c80, 0xb0a060, 0x6c5034, 0x4c6c40, 0x2c4058,
                            0xa07848, 0x6c8898}),
                 1, 1));
  book.addFade("beach", "beach_grey", 8);
  book.addFade("beach_grey", "black", 4);
  book.addFade("black", "bay_storm", 6);
  book.addFade("bay_storm", "bay_afternoon", 8);
  book.addFade("bay_afternoon", "bay_sunset", 8);
  book.addFade("bay_sunset", "bay_dusk", 6);
  book.addFade("bay_sunset", "black", 6);
  book.add("bay_dusk_dim", with(kBayDusk, bay::Star, 0x3c3c64));
  book.addFade("black", "bay_dusk", 6);
  book.addFade("bay_dusk", "black", 6);
  book.addFade("black", "harbour", 6);
  book.addFade("harbour", "black", 6);
  // In lamp_13 the beam is behind the tower, so the picture comes and goes with its sky dark.
  book.addFade("black", "lamp_13", 4);
  book.addFade("lamp_13", "black", 6);
  book.addFade("bay_night", "black", 8);
  // The summer fair's fireworks: the bay at night with its sparks in one colour and the walls
  // and the sea lit by them; each colour also at its brightest and as it dies away.
  const struct {
    const char* name;
    uint32_t spark, tip;
  } fireworks[] = {{"red", 0xff4838, 0xffb0a0},
                   {"gold", 0xffc040, 0xfff4b0},
                   {"green", 0x50f070, 0xc8ffc8},
                   {"blue", 0x5890ff, 0xc8e0ff},
                   {"violet", 0xd060ff, 0xf0c8ff}};
  for (const auto& f : fireworks) {
    // std::string has to come first, as two char pointers cannot be added.
    const std::string name = std::string("bay_fair_") + f.name;
    // The sparks borrow the Sun and Glint entries of the night, so whatever is drawn in those two
    // takes on the firework's colour.
    Palette p = with(with(kBayNight, bay::Sun, f.spark), bay::Glint, f.tip);
    p = with(p, bay::White, 0x8c8c9c);
    book.add(name, p);
    // The tip colour moves into Sun and Glint goes to full white. These calls start from p and
    // override the three entries set above.
    book.add(name + "_bright",
             with(with(with(p, bay::Sun, f.tip), bay::Glint, 0xffffff), bay::White, 0xb4b4c0));
    // Two thirds of the way back to kBayNight. Entries that p shares with the night come out
    // exactly as they were, since (x + 2x + 1) / 3 = x.
    book.add(name + "_dying", blend(p, kBayNight, 2, 3));
  }
  return book;
}

}  // namespace demo
