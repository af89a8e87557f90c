/*
 * Builds sequence files in memory with SequenceBuilder and reads them back through SequenceHeader
 * and readFrameEntry, so writer and reader are checked against each other. Image records and
 * frames are added separately: a picture frame refers to a record by the number that adding the
 * record returned. build() then lays out header, frame table and image records and fills in the
 * header's offsets.
 */
#include <gtest/gtest.h>

#include "authoring/sequence_builder.h"
#include "sequence/frame_entry.h"
#include "sequence/image_record.h"

namespace projector::authoring {
namespace {

// Puts the file at offset 0 of the bank, so offsets in the file are also offsets in the bank.
Bank loaded(const std::vector<uint8_t>& file) {
  Bank bank;
  std::copy(file.begin(), file.end(), bank.data());
  bank.setExtent(static_cast<uint32_t>(file.size()));
  return bank;
}

TEST(SequenceBuilder, FillsTheTableAndChainFieldsAndKeepsTheDefaults) {
  SequenceBuilder b;
  b.header().setTempo(0x70);
  const uint16_t picture = b.addPlanarPicture(IndexedPicture(2, 3, 5));
  const uint16_t palette = b.addPalette({});
  EXPECT_EQ(b.addPicture(frame_kind::kPicture, picture, 16, 20, 7), 1);
  EXPECT_EQ(b.addPaletteFrame(palette, 10), 2);
  const auto file = b.build();
  Bank bank = loaded(file);
  SequenceHeader h(bank);
  EXPECT_EQ(h.frameCount(), 2);
  EXPECT_EQ(h.frameTableOffset(), kHeaderEnd);
  EXPECT_EQ(h.frameTableLast(), kHeaderEnd + 2 * kFrameEntryBytes - 1);
  EXPECT_EQ(h.firstFrame(), 1);
  EXPECT_EQ(h.lastFrame(), 2);
  EXPECT_EQ(h.imageRecordsStart(), h.frameTableLast() + 1);
  EXPECT_EQ(h.imageCount(), 2);
  // imageRecordsEnd is the offset of a closing zero word, so the file ends two bytes later. The
  // "last" fields are inclusive, hence dataLast is one less than the file size.
  EXPECT_EQ(h.imageRecordsEnd() + 2u, file.size());
  EXPECT_EQ(h.dataLast(), h.imageRecordsEnd() + 1);
  EXPECT_EQ(bank.word(h.imageRecordsEnd()), 0);
  EXPECT_EQ(h.tempo(), 0x70);
  EXPECT_EQ(h.savedBackgroundArea(), 0x5A00);
  EXPECT_EQ(h.screenBottom(), 479);
  EXPECT_EQ(findImageRecordOffset(h, palette), b.recordOffset(palette));
  const uint16_t paletteAt = b.recordOffset(palette);
  EXPECT_EQ(bank.word(paletteAt), image_record::kData + image_record::kPaletteBytes);
  EXPECT_EQ(bank.byte(paletteAt + image_record::kKind), image_record::kKindPalette);
  const auto entry = readFrameEntry(h, 1);
  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry, (FrameEntry{0x02, 1, 0, 16, 0, 20, 0x50, 7}));
}

TEST(SequenceBuilder, ClipWindowsStoreTheNinthBitsOfTopAndBottom) {
  SequenceBuilder b;
  b.addClipWindow(8, 631, 300, 479);
  b.addClipWindow(0, 639, 10, 200, frame_kind::kClipWindowNoZoom);
  b.addClipWindow(0, 639, 10, 400);
  b.addLabel("INTRO");
  b.addSound(2, 0x1234, 5, 6);
  Bank bank = loaded(b.build());
  SequenceHeader h(bank);
  // The right edge 631 is 0x277, stored as 0x77, 2. Top and bottom keep their low 8 bits (300
  // becomes 44, 479 becomes 223), and the last byte holds their ninth bits, 1 for top and 2 for
  // bottom, here 3.
  EXPECT_EQ(*readFrameEntry(h, 1), (FrameEntry{0x00, 8, 0, 0x77, 2, 300 - 256, 479 - 256, 3}));
  EXPECT_EQ(*readFrameEntry(h, 2), (FrameEntry{0x24, 0, 0, 0x7F, 2, 10, 200, 0}));
  EXPECT_EQ((*readFrameEntry(h, 3))[7], 2);
  // Labels are padded with spaces to 7 characters, which is why the 8 of "TOO LONG" are refused
  // below.
  EXPECT_EQ(*readFrameEntry(h, 4), (FrameEntry{0x25, 'I', 'N', 'T', 'R', 'O', ' ', ' '}));
  EXPECT_EQ(*readFrameEntry(h, 5), (FrameEntry{0x20, 2, 0x34, 0x12, 5, 0, 6, 0}));
}

TEST(SequenceBuilder, RefusesWhatTheFormatCannotHold) {
  SequenceBuilder b;
  EXPECT_THROW(b.addPlanarPicture(IndexedPicture(0, 4)), std::invalid_argument);
  EXPECT_THROW(b.addPlanarPicture(IndexedPicture(4, 256)), std::invalid_argument);
  // 512 needs a tenth bit, and the entry has room for nine.
  EXPECT_THROW(b.addClipWindow(0, 639, 0, 512), std::invalid_argument);
  EXPECT_THROW(b.addLabel("TOO LONG"), std::invalid_argument);
  // Each record is accepted by itself; the 80,000 bytes together are more than 16-bit offsets can
  // address, and build() reports it.
  for (int i = 0; i < 40; ++i) b.addRawRecord(std::vector<uint8_t>(2000, 1));
  EXPECT_THROW((void)b.build(), std::length_error);
}

}  // namespace
}  // namespace projector::authoring
