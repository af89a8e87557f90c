#pragma once
// Packing a plain sequence image into one of the packed forms, and checking the result by
// unpacking it again. The projector itself never packs; the toolbox and the demo build do.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/lz_window.h"
#include "sequence/packing/lzw_format.h"

namespace projector::packing {

struct PackMethod {
  enum class Whole : uint8_t { None, Lzss, Lzw, Dictionary };
  Whole whole = Whole::None;
  lzw::CodePacking lzwPacking = lzw::CodePacking::Words;
  uint32_t passes = 1;
  // Compaction, when `whole` is None; pairs always come with runs.
  bool frameRuns = false;
  bool framePairs = false;
  bool byteRuns = false;
};

// "lzss", "lzw0", "lzw1", "lzw2", "dict", or runs / pairs / bytes joined by commas.
std::optional<PackMethod> parsePackMethod(std::string_view text, std::string& why);

struct PackOutcome {
  std::vector<uint8_t> bytes;
  std::vector<std::string> notes;  // choices a person should know of (a form left out, ...)
  std::string error;               // set when the image cannot be packed this way
  bool ok() const { return error.empty(); }
};

// `ringBefore`, for LZSS only: the ring the player will hold when it loads this file, when the
// caller knows which files come before it. Without it the stream stands on its own.
PackOutcome packImage(std::span<const uint8_t> plain, const PackMethod& method,
                      const LzWindow* ringBefore = nullptr);

// packImage, then verifyPacked through the same ring: a packed form that does not unpack to
// `plain` comes back as an error.
PackOutcome packImageChecked(std::span<const uint8_t> plain, const PackMethod& method,
                             const LzWindow* ringBefore = nullptr);

// Unpacks `packed` in a zeroed bank through a copy of `ringBefore` and compares it with
// `plain`, leaving out the header's packing fields (the unpacking sets some of them) and the
// work-area offsets that the unpacking puts back. Empty on success, else what differs.
std::string verifyPacked(std::span<const uint8_t> plain, std::span<const uint8_t> packed,
                         const LzWindow& ringBefore);

// The header bytes that only the packing uses, so that comparisons can leave them out.
void clearPackingFields(std::span<uint8_t> image);

}  // namespace projector::packing
