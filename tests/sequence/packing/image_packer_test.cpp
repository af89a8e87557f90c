/*
 * Packs generated plain images with each method text and checks that expansion gives the plain
 * bytes back. Most tests run the same path: makePlainImage builds the file, packImage packs it,
 * and verifyPacked returns an empty string when the result matches. Where the header or the
 * detected form matters, the packed bytes go into a Bank first. The last test expands through the
 * projector itself, where the LZSS ring carries over from one file to the next, so files must be
 * expanded in the order they were packed for.
 */
#include "sequence/packing/image_packer.h"

#include <gtest/gtest.h>

#include "sequence/packing/expansion.h"
#include "sequence/packing/plain_image_fixture.h"
#include "support/test_projector.h"

namespace projector::packing {
namespace {

using testing::makePlainImage;
using testing::PlainImageShape;

const char* const kMethods[] = {"lzss", "lzw0",  "lzw1",  "lzw2",       "dict",
                                "runs", "pairs", "bytes", "runs,bytes", "pairs,bytes"};

// The text must parse: the expectation only records a failure, and the result is dereferenced
// right after it. Tests of bad texts call parsePackMethod directly instead.
PackMethod method(const char* text, uint32_t passes = 1) {
  std::string why;
  auto m = parsePackMethod(text, why);
  EXPECT_TRUE(m) << why;
  m->passes = passes;
  return *m;
}

TEST(ImagePacker, EveryMethodRoundTripsOnManyGeneratedImages) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    PlainImageShape shape;
    shape.seed = seed;
    // The moduli 7, 3, 5 and 4 share no factor, so the special cases also meet: seed 21 has no
    // frames but a gap, and seed 35 has no frames and noisy pictures. Seed 1 gives 37 frames, seed
    // 9 gives 333 % 300 = 33.
    shape.frameCount = static_cast<uint16_t>(seed % 7 == 0 ? 0 : (seed * 37) % 300);
    shape.gapAfterTable = static_cast<uint16_t>(seed % 3 == 0 ? 5 : 0);
    shape.pictureBytes = (seed * 7919) % 30000 + 50;
    shape.noisy = seed % 5 == 0;
    const auto plain = makePlainImage(shape);
    for (const char* name : kMethods) {
      const uint32_t passes = 1 + seed % 4;
      const PackOutcome packed = packImage(plain, method(name, passes));
      ASSERT_TRUE(packed.ok()) << name << " seed " << seed << ": " << packed.error;
      const LzWindow fresh;
      EXPECT_EQ(verifyPacked(plain, packed.bytes, fresh), "") << name << " seed " << seed;
      Bank bank;
      testing::loadIntoBank(bank, packed.bytes);
      // Expansion depends on the form being recognised from the packed bytes alone, so no method
      // may leave a file that still looks plain.
      EXPECT_NE(detectPackingForm(bank), PackingForm::Plain) << name;
    }
  }
}

TEST(ImagePacker, PackedFormsAreSmallerOnPictureLikeImages) {
  PlainImageShape shape;
  shape.pictureBytes = 40000;
  shape.frameCount = 200;
  const auto plain = makePlainImage(shape);
  for (const char* name : kMethods) {
    const PackOutcome packed = packImage(plain, method(name, 3));
    ASSERT_TRUE(packed.ok()) << name;
    EXPECT_LT(packed.bytes.size(), plain.size()) << name;
  }
}

TEST(ImagePacker, PairPackingFallsBackToRunsWhenNoEscapeIsFree) {
  PlainImageShape shape;
  shape.noisy = true;
  // About 8000 random bytes practically surely contain all 256 values, so no value is left over to
  // serve as the escape.
  shape.pictureBytes = 8000;
  const auto plain = makePlainImage(shape);
  const PackOutcome packed = packImage(plain, method("pairs"));
  ASSERT_TRUE(packed.ok());
  ASSERT_EQ(packed.notes.size(), 1u);
  EXPECT_NE(packed.notes[0].find("frame runs alone"), std::string::npos);
  Bank bank;
  testing::loadIntoBank(bank, packed.bytes);
  // A zero here shows that the header announces no pair stage, in line with the note about runs
  // alone.
  EXPECT_EQ(SequenceHeader(bank).framePairLast(), 0);
  EXPECT_EQ(verifyPacked(plain, packed.bytes, LzWindow{}), "");
}

TEST(ImagePacker, DictionaryPackingWithoutReferencesWritesAnEmptyDictionary) {
  // No image records at all, and records of bytes that never repeat.
  for (const uint32_t pictureBytes : {0u, 40u}) {
    const auto plain =
        makePlainImage({.frameCount = 2, .pictureBytes = pictureBytes, .seed = 3, .noisy = true});
    const PackOutcome packed = packImage(plain, method("dict", 2));
    ASSERT_TRUE(packed.ok()) << packed.error;
    Bank bank;
    testing::loadIntoBank(bank, packed.bytes);
    const SequenceHeader h(bank);
    // The last offset is inclusive, so an empty dictionary ends one byte before it starts: a start
    // of 0x300 would go with a last of 0x2FF.
    EXPECT_EQ(h.dictLast() + 1, h.dictStart()) << pictureBytes;
    EXPECT_EQ(detectPackingForm(bank), PackingForm::Substitution);
    EXPECT_EQ(verifyPacked(plain, packed.bytes, LzWindow{}), "") << pictureBytes;
  }
}

TEST(ImagePacker, RefusesWhatItCannotPack) {
  const auto plain = makePlainImage({});
  const PackOutcome twice = packImage(packImage(plain, method("runs")).bytes, method("bytes"));
  EXPECT_NE(twice.error.find("packed already"), std::string::npos);
  // 0x100 bytes end before the frame table, which the fixture places at 0x260.
  std::vector<uint8_t> shortFile(plain.begin(), plain.begin() + 0x100);
  EXPECT_FALSE(packImage(shortFile, method("lzw1")).ok());
  EXPECT_NE(packImage({}, method("dict")).error.find("shorter than a sequence header"),
            std::string::npos);  // an empty file: no bytes to copy from
  EXPECT_FALSE(packImage(plain, method("dict", 11)).ok());
  std::string why;
  EXPECT_FALSE(parsePackMethod("runs,zip", why));
  EXPECT_NE(why.find("zip"), std::string::npos);
}

TEST(ImagePacker, WorkAreaOffsetsComeBackAsDefaultsAndSaySo) {
  auto plain = makePlainImage({});
  Bank bank;
  testing::loadIntoBank(bank, plain);
  // The fixture sets 0x1E00, so this is a changed offset. The accessors work on a bank, hence the
  // trip through one and the copy back into the vector.
  SequenceHeader(bank).setMaskArea(0x1000);
  std::copy(bank.data(), bank.data() + plain.size(), plain.begin());
  const PackOutcome packed = packImage(plain, method("bytes"));
  ASSERT_TRUE(packed.ok());
  ASSERT_FALSE(packed.notes.empty());
  EXPECT_EQ(verifyPacked(plain, packed.bytes, LzWindow{}), "");
}

TEST(ExpandSequenceImage, TwoLzssFilesInARowShareTheProjectorRing) {
  testing::TestProjector tp;
  Projector& p = tp.p();
  const auto first = makePlainImage({.frameCount = 3, .pictureBytes = 300, .seed = 4});
  auto second = first;
  second[0x40] ^= 0x5A;  // nearly the same file, so it can lean on the first one's ring
  const PackOutcome a = packImage(first, method("lzss"));
  // This window becomes what the projector's ring will hold once the first file is expanded. The
  // second file is packed against it, so both must go through the same expansion from a fresh
  // window.
  LzWindow afterFirst;
  {
    Bank scratch;
    testing::loadIntoBank(scratch, a.bytes);
    expandImage(scratch, afterFirst);
  }
  const PackOutcome b = packImage(second, method("lzss"), &afterFirst);
  ASSERT_TRUE(a.ok() && b.ok());
  // The first file is far shorter than the 4096-byte ring, so nearly all of it is still there to
  // match. Without that ring, the same file must take more than twice the space.
  EXPECT_LT(b.bytes.size(), packImage(second, method("lzss")).bytes.size() / 2);

  testing::loadIntoBank(p.image.current(), a.bytes);
  (void)expandImage(p.image.current(), p.lzWindow);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), p.image.current().data()));
  // Loading clears the bank, so the second file can't come out right by leftovers of the first:
  // what carries over is the ring in p.lzWindow.
  testing::loadIntoBank(p.image.current(), b.bytes);
  (void)expandImage(p.image.current(), p.lzWindow);
  EXPECT_EQ(p.image.current().extent(), second.size());
  EXPECT_TRUE(std::equal(second.begin(), second.end(), p.image.current().data()));
}

}  // namespace
}  // namespace projector::packing
