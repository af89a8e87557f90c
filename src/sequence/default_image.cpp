/*
 * Fills a bank with the built-in default sequence, or turns a header's sequence into one without
 * frames or images. Both write through SequenceHeader, a view whose setters change the bank behind
 * it, and both set the extent that limits which bytes count as loaded. The offsets depend on one
 * another: frame table, image records and end of data follow each other without gaps, so moving
 * one means adjusting the rest.
 */
#include "sequence/default_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "sequence/default_work_areas.h"

namespace projector {
namespace {

constexpr std::array<uint8_t, 40> kDissolve10 = {
    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0xC0, 0x00, 0x00, 0x03,
    0x00, 0x30, 0x00, 0x30, 0x00, 0x03, 0x03, 0x00, 0x30, 0x00, 0x30, 0x00, 0x03, 0x00,
    0x00, 0x0C, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x0C, 0x00, 0xC0, 0x00, 0x00};
constexpr std::array<uint8_t, 32> kDissolve8 = {
    0xAA, 0x55, 0xAA, 0x55, 0x55, 0xAA, 0x55, 0xAA, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0xE0, 0x00, 0xB5, 0x01, 0x00};
constexpr std::array<uint8_t, 16> kDissolve4 = {0xC0, 0x0C, 0xC0, 0x0C, 0x30, 0x03, 0x30, 0x03,
                                                0x0C, 0xC0, 0x0C, 0xC0, 0x03, 0x30, 0x03, 0x30};
constexpr std::array<uint8_t, 16> kEgaPalette = {0x00, 0x3F, 0x07, 0x38, 0x24, 0x34, 0x26, 0x36,
                                                 0x16, 0x1A, 0x0B, 0x19, 0x09, 0x08, 0x28, 0x0C};
constexpr std::array<uint8_t, 8> kBitMasks = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr char kFileNameText[] = "DEFAULT.SEQ";
constexpr char kNotice[] = "projector default sequence image";  // 33 bytes with its padding

template <std::size_t N, std::size_t M>
void copyInto(std::span<uint8_t, N> target, const std::array<uint8_t, M>& source) {
  // A table too long for its field fails to compile; a shorter one leaves the rest of the field as
  // it was.
  static_assert(M <= N);
  std::copy(source.begin(), source.end(), target.begin());
}

}  // namespace

void writeDefaultImage(Bank& bank) {
  // Clearing first gives a value of 0 to whatever is not written below, so this must stay ahead of
  // the setters.
  bank.fill(0);
  SequenceHeader h(bank);
  const auto magic = h.magic();
  magic[0] = 'S';
  magic[1] = 'E';
  magic[2] = 'Q';
  h.setVersion(1);
  h.setFrameCount(42);
  h.setFrameTableOffset(0x331);
  // The last byte of the table, inclusive: 42 entries of 8 bytes are 0x150 bytes, and 0x331 +
  // 0x150 - 1 = 0x480. The image records start at the next byte.
  h.setFrameTableLast(0x480);
  h.setFirstFrame(1);
  h.setLastFrame(42);
  h.setImageRecordsStart(0x481);
  h.setImageRecordsEnd(0xDDE);
  h.setDataLast(0xDDF);
  h.setImageCount(21);
  h.setTempo(0x80);
  copyInto(h.dissolvePatterns10(), kDissolve10);
  copyInto(h.dissolvePatterns8(), kDissolve8);
  copyInto(h.dissolvePatterns4(), kDissolve4);
  h.setObjectArea(default_work_area::kObject);
  default_work_area::setMaskAndBackgroundAreas(h);
  h.setScreenBottom(479);
  h.setScreenHeight(480);
  h.setScreenHeightPlus1(481);
  h.setDelayLoopCount(100);

  // Bytes that nothing reads, kept so that the default image is the same byte for byte.
  bank.setByte(0x01D, 0x78);
  bank.setByte(0x02F, 3);
  bank.setByte(0x034, 0x0A);
  bank.setByte(0x03B, 0x04);
  bank.setByte(0x03C, 0x00);
  bank.setByte(0x03D, 0x04);
  bank.setByte(0x03E, 0x08);
  bank.setByte(0x07D, 0x1B);
  bank.setByte(0x07F, 0x1A);
  bank.setWord(0x081, 0x4E98);
  bank.setWord(0x08D, 0x03C1);
  bank.setWord(0x0A9, 0xF220);
  bank.setWord(0x0BB, 0x11);
  bank.setWord(0x0BD, 0x16);
  bank.setWord(0x0BF, 0x01);
  bank.setWord(0x0C1, 0x27);
  bank.setByte(0x0E6, 0xC0);
  bank.setByte(0x0E7, 0x01);
  bank.setByte(0x0E8, 0x01);
  // sizeof counts the terminating zero, so 12 bytes are copied for 11 characters.
  std::memcpy(h.fileNameText().data(), kFileNameText, sizeof kFileNameText);
  bank.setWord(0x113, 0);
  bank.setWord(0x115, 639);
  bank.setWord(0x117, 0);
  bank.setWord(0x119, 479);
  bank.setByte(0x122, 0xA8);
  bank.setWord(0x196, 0x0DDE);
  copyInto(h.bitMaskTable(), kBitMasks);
  copyInto(h.egaPaletteValues(), kEgaPalette);
  bank.setWord(0x1EC, 639);
  bank.setWord(0x1EE, 640);
  bank.setWord(0x1F0, 641);
  bank.setWord(0x1F2, 478);
  bank.setByte(0x1FC, 0x30);
  bank.setByte(0x1FE, 0x50);
  bank.setByte(0x252, 1);
  std::memcpy(h.noticeText().data(), kNotice, std::min<std::size_t>(sizeof kNotice - 1, 33));
  // The extent is exclusive, hence one more than the last data byte 0xDDF. It can come last
  // because setByte and setWord check only the bank's size.
  bank.setExtent(0xDDF + 1);
}

// Only the fields for frames, images and data are reset; the play range and tempo stay as they
// are.
void writeEmptySequenceState(SequenceHeader h) {
  h.setFrameTableOffset(0x230);
  // A last byte one below the start describes a table of length 0.
  h.setFrameTableLast(0x22F);
  h.setCurrentFrame(0);
  h.setFrameCount(0);
  h.setImageRecordsStart(0x231);
  h.setImageRecordsEnd(0x231);
  h.setCurrentImageRecord(0x231);
  h.setImageIndex(0);
  h.setImageCount(0);
  h.setDataLast(0x232);
  Bank& bank = h.bank();
  bank.setByte(0x230, 0);
  bank.setByte(0x231, 0);
  bank.setByte(0x232, 0);
  // 0x233 is one past the last data byte 0x232. The extent is only ever raised here, so a larger
  // one from an earlier load remains.
  if (bank.extent() < 0x233) bank.setExtent(0x233);
}

}  // namespace projector
