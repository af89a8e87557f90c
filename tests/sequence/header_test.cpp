/*
 * Pins down the byte-level rules of a sequence image: header fields at fixed offsets, whole-bank
 * copies and swaps, and the lookup of frame entries and image records. The header object is a view
 * of its bank, so a value set through it shows up in the raw bytes. The lookups depend on the
 * bank's extent as well as on header fields, so those tests set both before they ask for an entry
 * or a record.
 */
#include <gtest/gtest.h>

#include "sequence/bank.h"
#include "sequence/default_image.h"
#include "sequence/frame_entry.h"
#include "sequence/image_record.h"
#include "sequence/sequence_header.h"

namespace projector {
namespace {

TEST(SequenceHeader, FieldsLandAtTheirOffsetsLittleEndian) {
  Bank bank;
  SequenceHeader h(bank);
  h.setCurrentFrame(0x1234);
  h.setDelayLoopCount(0xBEEF);
  h.setTempo(0x90);
  h.setOffsetX(-5);
  EXPECT_EQ(bank.byte(0x85), 0x34);
  EXPECT_EQ(bank.byte(0x86), 0x12);
  EXPECT_EQ(bank.word(0x198), 0xBEEF);
  EXPECT_EQ(bank.byte(0x3F), 0x90);
  // -5 is stored as the 16-bit two's complement word 0xFFFB, and the getter must bring the sign
  // back.
  EXPECT_EQ(bank.word(0xDB), 0xFFFB);
  EXPECT_EQ(h.offsetX(), -5);
  // Fields that share bytes see each other's values.
  h.setWaitTicks(9);
  EXPECT_EQ(h.overlapFirstRow(), 9);
  h.rangeLabel()[0] = 'X';
  EXPECT_EQ(h.passEscapes()[0], 'X');
}

TEST(Bank, WordAtTheLastByteReadsZeroForTheMissingByte) {
  Bank bank;
  // The word's low byte 0xCD takes the last offset and its high byte has no place, so reading back
  // gives 0x00CD.
  bank.setWord(0xFFFF, 0xABCD);
  EXPECT_EQ(bank.byte(0xFFFF), 0xCD);
  EXPECT_EQ(bank.word(0xFFFF), 0x00CD);
}

TEST(SequenceImage, SwapMovesWholeBanks) {
  SequenceImage image;
  image.current().setByte(0xFFFF, 7);
  // An extent of 0xFFFF covers offsets 0 to 0xFFFE, so the byte at 0xFFFF shows that the copy also
  // takes bytes behind the extent.
  image.current().setExtent(0xFFFF);
  image.copyCurrentToSave();
  image.current().setByte(0xFFFF, 9);
  image.swapBanks();
  EXPECT_EQ(image.current().byte(0xFFFF), 7);
  EXPECT_EQ(image.current().extent(), 0xFFFFu);
  EXPECT_EQ(image.save().byte(0xFFFF), 9);
}

TEST(DefaultImage, HasTheBuiltInHeaderValues) {
  Bank bank;
  writeDefaultImage(bank);
  SequenceHeader h(bank);
  EXPECT_EQ(h.magic()[0], 'S');
  EXPECT_EQ(h.frameCount(), 42);
  EXPECT_EQ(h.frameTableOffset(), 0x331);
  // The last offset is inclusive: 0x331 + 8 * 42 - 1 = 0x480.
  EXPECT_EQ(h.frameTableLast(), 0x480);
  EXPECT_EQ(h.imageRecordsEnd(), 0xDDE);
  EXPECT_EQ(h.tempo(), 0x80);
  EXPECT_EQ(h.delayLoopCount(), 100);
  EXPECT_EQ(h.maskArea(), 0x1E00);
  EXPECT_EQ(h.stashBackgroundArea(), 0x7800);
  EXPECT_EQ(h.screenBottom(), 479);
  EXPECT_EQ(h.dissolvePatterns10()[0], 0xC0);
  EXPECT_EQ(h.dissolvePatterns4()[15], 0x30);
  EXPECT_EQ(h.directImage(), 0);
  writeEmptySequenceState(h);
  EXPECT_EQ(h.frameCount(), 0);
  EXPECT_EQ(h.frameTableLast(), 0x22F);
  EXPECT_FALSE(findImageRecordOffset(h, 1).has_value());
}

TEST(FrameEntries, AddressesAndTableBounds) {
  Bank bank;
  writeDefaultImage(bank);
  SequenceHeader h(bank);
  // Frame numbers start at 1, and number 0 gets the address of frame 1.
  EXPECT_EQ(frameEntryOffset(h, 0), 0x331);
  EXPECT_EQ(frameEntryOffset(h, 1), 0x331);
  EXPECT_EQ(frameEntryOffset(h, 42), 0x331 + 8 * 41);
  EXPECT_TRUE(frameEntryInTable(h, 42));
  EXPECT_FALSE(frameEntryInTable(h, 43));
  // Entry 8,100 would wrap past 64 KB to offset 0x0109, inside the header: never in the table.
  h.setFrameTableLast(0xFFFF);
  bank.setExtent(Bank::kSize);
  EXPECT_EQ(frameEntryOffset(h, 8100), static_cast<uint16_t>(0x331 + 8 * 8099));
  EXPECT_FALSE(frameEntryInTable(h, 8100));
  // Entry 8,000 occupies offsets 64,809 to 64,816, below the 65,536 limit.
  EXPECT_TRUE(frameEntryInTable(h, 8000));
  h.setFrameTableLast(0x480);
  bank.setExtent(0x331 + 8 * 10);  // only ten entries were loaded
  EXPECT_TRUE(readFrameEntry(h, 10).has_value());
  EXPECT_FALSE(readFrameEntry(h, 11).has_value());
}

TEST(ImageRecords, ChainWalkStopsAtZeroLengthAndAtTheLoadedBytes) {
  Bank bank;
  SequenceHeader h(bank);
  h.setImageRecordsStart(0x300);
  bank.setWord(0x300, 20);
  // A record's first word is its length and leads to the next record: 0x300 + 20 = 0x314, then
  // 0x314 + 30 = 0x332, where the zero ends the chain.
  bank.setWord(0x314, 30);
  bank.setWord(0x332, 0);
  bank.setWord(0x340, 12);  // behind the end of the chain: never reached
  bank.setExtent(0x400);
  EXPECT_EQ(findImageRecordOffset(h, 1), 0x300);
  EXPECT_EQ(findImageRecordOffset(h, 2), 0x314);
  EXPECT_FALSE(findImageRecordOffset(h, 3).has_value());
  EXPECT_FALSE(findImageRecordOffset(h, 0).has_value());
  bank.setExtent(0x31A);  // record 2 does not lie inside the loaded bytes
  EXPECT_FALSE(findImageRecordOffset(h, 2).has_value());
}

}  // namespace
}  // namespace projector
