// Damaged packed files of every form: the expansion stops where it must and never reads or
// writes outside the bank (the sanitizer build checks the second half of that).

#include <gtest/gtest.h>

#include <random>

#include "sequence/packing/expansion.h"
#include "sequence/packing/image_packer.h"
#include "sequence/packing/plain_image_fixture.h"

namespace projector::packing {
namespace {

// Packs valid images with eight methods, damages copies of the result and expands them. The fixed
// random seed makes a failing round repeatable.
TEST(DamagedInput, MutatedPackedFilesNeverLeaveTheBank) {
  std::mt19937 random(99);  // 32-bit results
  const char* const methods[] = {"lzss", "lzw0", "lzw1",        "lzw2",
                                 "dict", "runs", "pairs,bytes", "bytes"};
  auto bank = std::make_unique<Bank>();
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    const auto plain = testing::makePlainImage({.frameCount = static_cast<uint16_t>(seed * 20),
                                                .pictureBytes = seed * 3000,
                                                .seed = seed});
    for (const char* name : methods) {
      std::string why;
      auto method = parsePackMethod(name, why);
      // Seeds 1 to 6 give 2, 3, 1, 2, 3 and 1 passes.
      method->passes = 1 + seed % 3;
      const PackOutcome packed = packImage(plain, *method);
      ASSERT_TRUE(packed.ok()) << name;
      for (int round = 0; round < 60; ++round) {
        std::vector<uint8_t> file = packed.bytes;
        const int changes = 1 + static_cast<int>(random() % 8);
        // A third of the changes aim at the first 0x210 bytes, so the header is hit far more often
        // than its share of the file. Those offsets ignore the file's size, so the changes must
        // come before the file is cut.
        for (int c = 0; c < changes; ++c) {
          const auto at =
              static_cast<size_t>(random() % 3 == 0 ? random() % 0x210 : random() % file.size());
          file[at] = static_cast<uint8_t>(random());
        }
        // One file in four is cut to a length from 1 up to its full size, so it is never empty.
        if (random() % 4 == 0) file.resize(random() % file.size() + 1);
        bank->fill(static_cast<uint8_t>(random()));
        testing::loadIntoBank(*bank, file);
        LzWindow window;
        const ExpansionReport report = expandImage(*bank, window);
        EXPECT_LE(bank->extent(), Bank::kSize);
        EXPECT_LE(report.writtenEnd, Bank::kSize);
        if (!report.complete()) {
          EXPECT_NE(report.stoppedStage, nullptr);
          // The stop offset may equal the bank size, one past the last byte.
          EXPECT_LT(report.stoppedOffset, Bank::kSize + 1);
        }
      }
    }
  }
}

TEST(DamagedInput, HeadersPointingAnywhere) {
  std::mt19937 random(5);
  auto bank = std::make_unique<Bank>();
  for (int round = 0; round < 3000; ++round) {
    bank->fill(static_cast<uint8_t>(random()));
    // The magic must be present, because an image without it is taken as an LZSS stream and the
    // header fields below would not steer the expansion.
    bank->setByte(0, 'S');
    bank->setByte(1, 'E');
    bank->setByte(2, 'Q');
    SequenceHeader h(*bank);
    // A third of the words stay below 0x400, which makes areas close to the header and to one
    // another more likely than a uniform draw would.
    auto word = [&] {
      return static_cast<uint16_t>(random() % 3 == 0 ? random() % 0x400 : random());
    };
    h.setFrameTableOffset(word());
    h.setImageRecordsStart(word());
    h.setFrameCount(word());
    // The last-offset fields are often zero, so that the rounds spread over different packing
    // forms.
    h.setLzwLast(random() % 3 == 0 ? word() : 0);
    h.setLzwPacking(static_cast<uint8_t>(random() % 4));
    h.setDictLast(random() % 3 == 0 ? word() : 0);
    h.setDictStart(word());
    h.setDictPasses(static_cast<uint16_t>(random() % 12));
    h.setFrameRunLast(random() % 2 ? word() : 0);
    h.setFramePairLast(random() % 3 == 0 ? word() : 0);
    h.setRleLast(random() % 2 ? word() : 0);
    h.setRleEscape(static_cast<uint8_t>(random()));
    bank->setExtent(static_cast<uint32_t>(random() % Bank::kSize));
    LzWindow window;
    expandImage(*bank, window);
    EXPECT_LE(bank->extent(), Bank::kSize);
  }
}

}  // namespace
}  // namespace projector::packing
