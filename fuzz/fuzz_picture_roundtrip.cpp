// Round trips of the picture encoders: a picture drawn from the input (size, shift, then one
// colour a byte, 0xFF keeping the screen in a direct picture) is written by the sequence
// builder as a planar picture with its mask and as a direct picture; the decoders give back
// every plane at the shift, and the direct picture on the page pixel for pixel.
#include <vector>

#include "authoring/indexed_picture.h"
#include "authoring/sequence_builder.h"
#include "display/image_decoding.h"
#include "fuzz_support.h"

namespace {

using namespace projector;
using namespace projector::authoring;
using Bytes = std::vector<uint8_t>;

constexpr std::size_t kShapeBytes = 3;

Bytes shiftedPlane(Bytes plane, uint16_t widthBytes, int shift) {
  for (std::size_t at = 0; at < plane.size(); at += widthBytes)
    shiftRowBits(std::span(plane).subspan(at, widthBytes), shift);
  return plane;
}

bool areaHolds(Projector& p, uint16_t area, int plane, const Bytes& expected) {
  const uint8_t* at = p.screen.buffer.plane(plane) + area;
  return std::equal(expected.begin(), expected.end(), at);
}

void checkPlanar(const IndexedPicture& picture, const MaskPicture& mask, int shift) {
  SequenceBuilder b;
  const uint16_t maskRecord = b.addMask(mask);
  const uint16_t record = b.addPlanarPicture(picture, maskRecord);
  const Bytes file = b.build();
  fuzzing::MachineSlot machine({});
  Projector& p = machine.p();
  fuzzing::enterStartedState(p);
  fuzzing::placeInBank(p, file);
  SequenceHeader h = p.header();
  h.setImageIndex(record);
  if (!readImageHeader(p.header())) __builtin_trap();
  h.setShiftCode(static_cast<uint8_t>(kNoShiftByte + shift));
  h.setDecodeTarget(h.objectArea());
  decodeImagePlanes(p.screen.buffer, p.header());
  for (int k = 0; k < 4; ++k)
    if (!areaHolds(p, h.objectArea(), k,
                   shiftedPlane(planeOf(picture, k), picture.widthBytes, shift)))
      __builtin_trap();
  h.setDecodeTarget(h.maskArea());
  decodeMaskPlanes(p.screen.buffer, p.header());
  const Bytes maskPlane = shiftedPlane(planeOf(mask), mask.widthBytes, shift);
  for (int k = 0; k < 4; ++k)
    if (!areaHolds(p, h.maskArea(), k, maskPlane)) __builtin_trap();
}

// Over a page of colour 0: a byte whose eight pixels all keep the screen stays 0, and a keep
// pixel in a drawn byte is drawn as colour 0.
void checkDirect(const IndexedPicture& picture) {
  SequenceBuilder b;
  const uint16_t record = b.addDirectPicture(picture);
  const Bytes file = b.build();
  fuzzing::MachineSlot machine({});
  Projector& p = machine.p();
  fuzzing::enterStartedState(p);
  fuzzing::placeInBank(p, file);
  SequenceHeader h = p.header();
  h.setImageIndex(record);
  if (!readImageHeader(p.header())) __builtin_trap();
  h.setImageX(0);
  h.setImageY(0);
  drawDirectImage(p.screen, p.header());
  if (!p.screen.video.atRest()) __builtin_trap();
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.widthPixels(); ++x) {
      const uint8_t colour = picture.at(x, y);
      const uint8_t expected = colour == IndexedPicture::kKeepPixel ? 0 : colour;
      if (p.screen.video.pixel(x, y) != expected) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size <= kShapeBytes) return 0;
  const auto widthBytes = static_cast<uint16_t>(1 + data[0] % 48);
  const auto height = static_cast<uint16_t>(1 + data[1] % 96);
  const int shift = data[2] % 15 - 7;
  const std::span<const uint8_t> pixels(data + kShapeBytes, size - kShapeBytes);
  IndexedPicture picture(widthBytes, height);
  IndexedPicture direct(widthBytes, height);
  MaskPicture mask(widthBytes, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < picture.widthPixels(); ++x) {
      // Rows repeat the input, so pictures have the repeated rows and runs encoders look for;
      // each input byte gives four pixels.
      const uint8_t b = pixels[static_cast<std::size_t>(y * 7 + x / 4) % pixels.size()];
      const auto colour = static_cast<uint8_t>(x % 4 < 2 ? b & 0x0F : b >> 4);
      picture.set(x, y, colour);
      direct.set(x, y, b == 0xFF ? IndexedPicture::kKeepPixel : colour);
      mask.set(x, y, ((b >> (x % 8)) & 1) != 0);
    }
  checkPlanar(picture, mask, shift);
  checkDirect(direct);
  return 0;
}
