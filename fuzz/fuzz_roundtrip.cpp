// Round trips of the packers: a plain image drawn from the input (the shape of the test
// fixture, then the rest of the input mixed into its picture bytes) is packed by the method the
// input chooses; whatever the method accepts must unpack to the image again, and an LZSS stream
// made for a filled ring must unpack right after the file that filled it. The expansion of the
// packed bytes never reaches past the bank.
#include <algorithm>
#include <iterator>
#include <string>

#include "sequence/bank.h"
#include "sequence/image_record.h"
#include "sequence/lz_window.h"
#include "sequence/packing/expansion.h"
#include "sequence/packing/image_packer.h"
#include "sequence/packing/plain_image_fixture.h"
#include "sequence/sequence_header.h"

namespace {

using namespace projector;
using namespace projector::packing;

constexpr std::size_t kShapeBytes = 7;  // six of the fixture's shape, one of the method

std::vector<uint8_t> plainImageFrom(const uint8_t* data, size_t size) {
  testing::PlainImageShape shape;
  shape.frameCount = static_cast<uint16_t>(1 + data[0] % 48);
  shape.gapAfterTable = static_cast<uint16_t>(data[1] % 4 == 0 ? data[1] % 61 : 0);
  shape.pictureBytes = 1 + (static_cast<uint32_t>(data[2]) | (data[3] & 0x1F) << 8);
  shape.seed = data[4];
  shape.noisy = (data[5] & 1) != 0;
  std::vector<uint8_t> image = testing::makePlainImage(shape);
  // The rest of the input changes bytes behind the first record's header: pictures, further
  // record headers and chain words alike, short of the chain's closing zero word.
  Bank bank;
  std::copy(image.begin(), image.end(), bank.data());
  const uint32_t from = SequenceHeader(bank).imageRecordsStart() + image_record::kData;
  const uint32_t to = static_cast<uint32_t>(image.size()) - 2;
  for (size_t i = kShapeBytes; i < size && from < to; ++i)
    image[from + (i - kShapeBytes) % (to - from)] ^= data[i];
  return image;
}

void checkExpansionStaysInBank(std::span<const uint8_t> packed, LzWindow ring) {
  Bank bank;
  testing::loadIntoBank(bank, std::vector<uint8_t>(packed.begin(), packed.end()));
  const ExpansionReport report = expandImage(bank, ring);
  if (report.writtenEnd > Bank::kSize || bank.extent() > Bank::kSize) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kShapeBytes) return 0;
  const std::vector<uint8_t> plain = plainImageFrom(data, size);
  // One method an input, chosen by its seventh byte, so that each run stays short.
  constexpr const char* kMethods[] = {"lzss", "lzw0",  "lzw1",  "lzw2",       "dict",
                                      "runs", "pairs", "bytes", "runs,bytes", "pairs,bytes"};
  std::string why;
  auto method = parsePackMethod(kMethods[data[6] % std::size(kMethods)], why);
  if (!method) __builtin_trap();
  if (method->whole == PackMethod::Whole::Dictionary) method->passes = 1 + data[5] % 4;
  const PackOutcome packed = packImage(plain, *method);
  if (!packed.ok()) return 0;
  if (!verifyPacked(plain, packed.bytes, LzWindow{}).empty()) __builtin_trap();
  checkExpansionStaysInBank(packed.bytes, LzWindow{});
  if (method->whole != PackMethod::Whole::Lzss) return 0;

  // An LZSS stream made for the ring the player holds after an earlier file (here the image
  // itself) unpacks right only after that file; its expansion stays in the bank all the same.
  LzWindow afterEarlier;
  {
    Bank bank;
    testing::loadIntoBank(bank, packed.bytes);
    expandImage(bank, afterEarlier);
  }
  const PackOutcome leaning = packImage(plain, *method, &afterEarlier);
  if (!leaning.ok()) return 0;
  if (!verifyPacked(plain, leaning.bytes, afterEarlier).empty()) __builtin_trap();
  checkExpansionStaysInBank(leaning.bytes, LzWindow{});
  return 0;
}
