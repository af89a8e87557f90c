#pragma once
// Software model of the EGA/VGA planar display: four 64 KB planes, the four latches, the
// sequencer map mask and the graphics controller (set/reset, rotate, function, read map,
// read and write modes, colour compare, bit mask), the attribute palette with its border and
// colour select, and the 256-entry DAC. It is the single source of truth for the picture;
// presenters turn its visible page into RGB.

#include <array>
#include <cstdint>

namespace projector {

enum class DisplayKind : uint8_t { Ega = 0, Vga = 1 };

inline constexpr int kScreenWidth = 640;
inline constexpr int kBytesPerRow = 80;
inline int visibleRows(DisplayKind kind) {
  return kind == DisplayKind::Vga ? 480 : 350;
}

// The 6-bit red, green and blue of an EGA colour value: bits 2, 1, 0 add two thirds of red,
// green and blue, bits 5, 4, 3 one third.
inline std::array<uint8_t, 3> egaComponents(uint8_t value) {
  const auto level = [value](int twoThirdsBit, int oneThirdBit) {
    return static_cast<uint8_t>(((value >> twoThirdsBit) & 1) * 42 +
                                ((value >> oneThirdBit) & 1) * 21);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

enum class RasterOp : uint8_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

class PlanarDisplay {
 public:
  static constexpr uint32_t kPlaneBytes = 65536;
  static constexpr uint16_t kStagingStart = 38400;  // off-screen rows used for latched copies
  static constexpr int kPlaneCount = 4;
  static constexpr int kPixelsPerByte = 8;  // one bit of each plane per pixel
  // Every register that holds one bit per plane (map mask, set/reset, colour compare and
  // don't care) keeps only these bits; as a map mask it enables all planes.
  static constexpr uint8_t kAllPlanes = 0x0F;

  PlanarDisplay() { reset(); }

  // Back to the power-on state of a freshly set graphics mode: planes cleared, resting state.
  void reset();

  // A CPU read: loads the latches from all four planes and returns the selected data.
  uint8_t read(uint16_t offset) {
    for (int k = 0; k < kPlaneCount; ++k) latch_[k] = planes_[k][offset];
    if (readMode_ == 0) return latch_[readMap_ & 3];
    uint8_t match = 0xFF;  // read mode 1: colour compare over the planes that are cared for
    for (int k = 0; k < kPlaneCount; ++k) {
      if (!(colorDontCare_ & (1 << k))) continue;
      const uint8_t want = (colorCompare_ & (1 << k)) ? 0xFF : 0x00;
      match &= static_cast<uint8_t>(~(latch_[k] ^ want));
    }
    return match;
  }

  // A CPU write through the current write mode, function, bit mask and map mask.
  void write(uint16_t offset, uint8_t data) {
    if (writeMode_ == 1) {
      for (int k = 0; k < kPlaneCount; ++k)
        if (mapMask_ & (1 << k)) planes_[k][offset] = latch_[k];
      return;
    }
    const uint8_t rotated = rotate(data);
    uint8_t mask = bitMask_;
    if (writeMode_ == 3) mask &= rotated;
    for (int k = 0; k < kPlaneCount; ++k) {
      if (!(mapMask_ & (1 << k))) continue;
      uint8_t value;
      switch (writeMode_) {
        case 0:
          value = (enableSetReset_ & (1 << k)) ? ((setReset_ & (1 << k)) ? 0xFF : 0x00) : rotated;
          break;
        case 2:
          value = (data & (1 << k)) ? 0xFF : 0x00;
          break;
        default:  // write mode 3
          value = (setReset_ & (1 << k)) ? 0xFF : 0x00;
          break;
      }
      const uint8_t result = apply(value, latch_[k]);
      planes_[k][offset] = static_cast<uint8_t>((result & mask) | (latch_[k] & ~mask));
    }
  }

  // Inverts the pixels `bits` of byte `offset` as the register sequence for inverting pixels
  // does it one pixel after another, each pixel p of `bits` from the left: bit mask p, a read
  // (latches loaded), a write of 0xFF. Under the XOR function in write mode 0 that is one pass
  // over the planes, which leaves the bit mask and the latches as the last pixel's sequence
  // would; in any other state it runs the sequence itself.
  void invertBits(uint16_t offset, uint8_t bits) {
    if (bits == 0) return;
    if (writeMode_ != 0 || function_ != RasterOp::Xor) {
      for (uint8_t bit = 0x80; bit != 0; bit >>= 1) {
        if (!(bits & bit)) continue;
        bitMask_ = bit;
        read(offset);
        write(offset, 0xFF);
      }
      return;
    }
    const auto last = static_cast<uint8_t>(bits & -bits);  // the rightmost pixel comes last
    const uint8_t data = rotate(0xFF);
    for (int k = 0; k < kPlaneCount; ++k) {
      const uint8_t before = planes_[k][offset];
      if (!(mapMask_ & (1 << k))) {
        latch_[k] = before;
        continue;
      }
      const uint8_t value =
          (enableSetReset_ & (1 << k)) ? ((setReset_ & (1 << k)) ? 0xFF : 0x00) : data;
      const auto after = static_cast<uint8_t>(before ^ (value & bits));
      planes_[k][offset] = after;
      latch_[k] = static_cast<uint8_t>(after ^ (value & last));
    }
    bitMask_ = last;
  }

  // Registers (sequencer index 2; graphics controller indices 0..8).
  void setMapMask(uint8_t mask) { mapMask_ = mask & kAllPlanes; }
  void setSetReset(uint8_t value) { setReset_ = value & kAllPlanes; }
  void setEnableSetReset(uint8_t value) { enableSetReset_ = value & kAllPlanes; }
  void setColorCompare(uint8_t value) { colorCompare_ = value & kAllPlanes; }
  void setDataRotate(uint8_t value) {  // index 3: bits 0..2 rotate count, bits 3..4 function
    rotateCount_ = value & 7;
    function_ = static_cast<RasterOp>((value >> 3) & 3);
  }
  void setReadMap(uint8_t plane) { readMap_ = plane & 3; }
  void setMode(uint8_t value) {  // index 5: bits 0..1 write mode, bit 3 read mode
    writeMode_ = value & 3;
    readMode_ = (value >> 3) & 1;
  }
  void setColorDontCare(uint8_t value) { colorDontCare_ = value & kAllPlanes; }
  void setBitMask(uint8_t mask) { bitMask_ = mask; }

  uint8_t mapMask() const { return mapMask_; }
  uint8_t readMap() const { return readMap_; }
  uint8_t bitMask() const { return bitMask_; }
  uint8_t writeMode() const { return writeMode_; }
  uint8_t readMode() const { return readMode_; }
  RasterOp function() const { return function_; }
  uint8_t latch(int plane) const { return latch_[plane & 3]; }

  // True in the resting state that drawing operations expect between operations.
  bool atRest() const {
    return writeMode_ == 0 && readMode_ == 0 && function_ == RasterOp::Replace &&
           bitMask_ == 0xFF && mapMask_ == kAllPlanes && rotateCount_ == 0 && enableSetReset_ == 0;
  }

  // Direct plane access for presenters, tests and the band save (not a CPU access: no latches).
  uint8_t planeByte(int plane, uint16_t offset) const { return planes_[plane & 3][offset]; }
  void setPlaneByte(int plane, uint16_t offset, uint8_t value) {
    planes_[plane & 3][offset] = value;
  }
  const std::array<uint8_t, kPlaneBytes>& plane(int k) const { return planes_[k & 3]; }
  // The bytes of one plane for block stores that a single-plane write in the resting state
  // would make byte by byte (picture decoders); kPlaneBytes long.
  uint8_t* planeBytes(int k) { return planes_[k & 3].data(); }

  // Colour index (0..15) of pixel (x, y) of the page at plane offset 0.
  uint8_t pixel(int x, int y) const {
    const uint32_t offset = static_cast<uint32_t>(y * kBytesPerRow + x / kPixelsPerByte);
    const int bit = kPixelsPerByte - 1 - (x % kPixelsPerByte);
    uint8_t colour = 0;
    for (int k = 0; k < kPlaneCount; ++k)
      colour |= static_cast<uint8_t>(((planes_[k][offset] >> bit) & 1) << k);
    return colour;
  }

  // Attribute controller: 16 palette registers, the border (overscan) colour, the colour
  // select register and the paging mode (16 pages of 16 DAC entries when set).
  void setPaletteRegister(int index, uint8_t value) {
    paletteRegisters_[index & 15] = value & 0x3F;
  }
  uint8_t paletteRegister(int index) const { return paletteRegisters_[index & 15]; }
  void setBorder(uint8_t value) { border_ = value; }
  uint8_t border() const { return border_; }
  void setColourPaging16(bool on) { paging16_ = on; }
  bool colourPaging16() const { return paging16_; }
  void setColourPage(uint8_t page) { colourPage_ = page; }
  uint8_t colourPage() const { return colourPage_; }

  // DAC: 256 entries of 6-bit red, green, blue, written through an auto-incrementing index.
  void setDacWriteIndex(uint8_t index) {
    dacIndex_ = index;
    dacComponent_ = 0;
  }
  void writeDacData(uint8_t value) {
    dac_[dacIndex_][dacComponent_] = value & 0x3F;
    if (++dacComponent_ == 3) {
      dacComponent_ = 0;
      dacIndex_ = static_cast<uint8_t>(dacIndex_ + 1);
    }
  }
  void setDacEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    dac_[index] = {static_cast<uint8_t>(r & 0x3F), static_cast<uint8_t>(g & 0x3F),
                   static_cast<uint8_t>(b & 0x3F)};
  }
  const std::array<uint8_t, 3>& dacEntry(uint8_t index) const { return dac_[index]; }

  // The DAC entry that colour index c shows, through the palette register and colour select.
  uint8_t dacIndexOf(uint8_t colour) const {
    const uint8_t reg = paletteRegisters_[colour & 15];
    if (paging16_) return static_cast<uint8_t>(((colourPage_ & 0x0F) << 4) | (reg & 0x0F));
    return static_cast<uint8_t>(((colourPage_ & 0x0C) << 4) | (reg & 0x3F));
  }

 private:
  uint8_t rotate(uint8_t data) const {
    if (rotateCount_ == 0) return data;
    return static_cast<uint8_t>((data >> rotateCount_) | (data << (8 - rotateCount_)));
  }
  uint8_t apply(uint8_t value, uint8_t latch) const {
    switch (function_) {
      case RasterOp::And:
        return value & latch;
      case RasterOp::Or:
        return value | latch;
      case RasterOp::Xor:
        return value ^ latch;
      default:
        return value;
    }
  }

  std::array<std::array<uint8_t, kPlaneBytes>, kPlaneCount> planes_{};
  std::array<uint8_t, kPlaneCount> latch_{};
  uint8_t mapMask_ = kAllPlanes;
  uint8_t setReset_ = 0;
  uint8_t enableSetReset_ = 0;
  uint8_t colorCompare_ = 0;
  uint8_t rotateCount_ = 0;
  RasterOp function_ = RasterOp::Replace;
  uint8_t readMap_ = 0;
  uint8_t writeMode_ = 0;
  uint8_t readMode_ = 0;
  uint8_t colorDontCare_ = kAllPlanes;
  uint8_t bitMask_ = 0xFF;

  std::array<uint8_t, 16> paletteRegisters_{};
  uint8_t border_ = 0;
  bool paging16_ = false;
  uint8_t colourPage_ = 0;
  std::array<std::array<uint8_t, 3>, 256> dac_{};
  uint8_t dacIndex_ = 0;
  uint8_t dacComponent_ = 0;
};

}  // namespace projector
