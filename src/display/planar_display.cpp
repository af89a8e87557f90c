#include "display/planar_display.h"

namespace projector {

void PlanarDisplay::reset() {
  for (auto& plane : planes_) plane.fill(0);
  latch_.fill(0);
  mapMask_ = kAllPlanes;
  setReset_ = 0;
  enableSetReset_ = 0;
  colorCompare_ = 0;
  rotateCount_ = 0;
  function_ = RasterOp::Replace;
  readMap_ = 0;
  writeMode_ = 0;
  readMode_ = 0;
  colorDontCare_ = kAllPlanes;
  bitMask_ = 0xFF;
  // The standard 16-colour attribute palette of a freshly set mode.
  static constexpr uint8_t kDefaultRegisters[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int i = 0; i < 16; ++i) paletteRegisters_[i] = kDefaultRegisters[i];
  border_ = 0;
  paging16_ = false;
  colourPage_ = 0;
  // The default DAC: the 64 EGA colours in entries 0..63 (the rest stays black here).
  for (int i = 0; i < 64; ++i) dac_[i] = egaComponents(static_cast<uint8_t>(i));
  for (int i = 64; i < 256; ++i) dac_[i] = {0, 0, 0};
  dacIndex_ = 0;
  dacComponent_ = 0;
}

}  // namespace projector
