/*
 * Packs a plain sequence image into one of several packed forms and can check the result by
 * unpacking it again. packImage runs the header checks and then the one packing step that the
 * method selects; the checks come first because they fill in the layout by which the later steps
 * cut the image. Apart from LZSS, a step encodes its area, puts it behind the untouched front of
 * the image and then sets the header's packing fields. Errors, notes and bytes collect in one
 * shared outcome. packImageChecked hands the finished bytes to verifyPacked, which expands them in
 * a bank of its own and compares.
 */
#include "sequence/packing/image_packer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sequence/default_work_areas.h"
#include "sequence/frame_entry.h"
#include "sequence/packing/byte_runs_encoder.h"
#include "sequence/packing/escape_choice.h"
#include "sequence/packing/expansion.h"
#include "sequence/packing/frame_runs_encoder.h"
#include "sequence/packing/lzss_encoder.h"
#include "sequence/packing/lzw_encoder.h"
#include "sequence/packing/substitution_encoder.h"
#include "sequence/packing/substitution_format.h"
#include "sequence/sequence_header.h"

namespace projector::packing {
namespace {

// The header's packing fields end before this offset: a frame table or image area that starts
// earlier would be overwritten by them.
constexpr uint32_t kPackingFieldsEnd = header_offset::passEscapes + header_length::passEscapes;
constexpr uint8_t kPackedMark = 1;  // a nonzero rleEscape marks a file as packed

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// The plain image's regions, as its header names them.
struct Layout {
  // All offsets count from the start of the image, and both ends are one past the last byte.
  uint32_t tableStart = 0;
  uint32_t tableEnd = 0;
  uint32_t imageStart = 0;
  uint32_t end = 0;
  uint16_t frameCount = 0;
};

// One packing attempt. A step that returns false has left its reason in outcome.error, possibly
// with bytes already assembled. `plain` is only a view, so the caller's image must outlive the
// Packer.
struct Packer {
  std::span<const uint8_t> plain;
  Bank bank;  // the plain image, for its header fields
  Layout layout;
  PackOutcome outcome;

  // An image larger than the bank is cut here; checkPlain refuses it by its full size before it
  // reads a header field.
  explicit Packer(std::span<const uint8_t> image) : plain(image) {
    // An empty image may have no bytes at all to copy from.
    std::copy_n(image.begin(), std::min<size_t>(image.size(), Bank::kSize), bank.data());
    bank.setExtent(static_cast<uint32_t>(image.size()));
  }

  bool fail(std::string why) {
    outcome.error = std::move(why);
    return false;
  }

  bool checkPlain() {
    if (plain.size() >= Bank::kSize) return fail("the image has 65,536 bytes or more");
    if (plain.size() < kPackingFieldsEnd)
      return fail("the image is shorter than a sequence header");
    // Packing twice would lose data: assemble zeroes the packing fields, and with them what the
    // first unpacking needs.
    const PackingForm form = detectPackingForm(bank);
    if (form != PackingForm::Plain) {
      return fail(std::string("the image is packed already (") + packingFormName(form) +
                  "); unpack it first");
    }
    const SequenceHeader h(bank);
    layout.tableStart = h.frameTableOffset();
    layout.frameCount = h.frameCount();
    // Computed in 32 bits, so a large frame count gives an end past the image instead of wrapping
    // round, and checkTable can refuse it.
    layout.tableEnd = layout.tableStart + kFrameEntryBytes * uint32_t{layout.frameCount};
    layout.imageStart = h.imageRecordsStart();
    layout.end = static_cast<uint32_t>(plain.size());
    // A start equal to the end passes: the image-record area is then empty, which packLzw refuses
    // and packCompaction accepts.
    if (layout.imageStart < kPackingFieldsEnd || layout.imageStart > layout.end) {
      return fail("imageRecordsStart " + hex(layout.imageStart) +
                  " is not between the header and the end of the image");
    }
    return true;
  }

  // Needed only where the table itself is packed. The other forms copy it as plain bytes, wherever
  // it lies.
  bool checkTable() {
    if (layout.tableStart < kPackingFieldsEnd || layout.tableEnd > layout.imageStart) {
      return fail("the frame table (" + hex(layout.tableStart) + ", " +
                  std::to_string(layout.frameCount) +
                  " entries) does not lie between the header and the image records");
    }
    return true;
  }

  // The plain bytes before `upTo`, with every packing field zero, followed by `packed`.
  std::vector<uint8_t> assemble(uint32_t upTo, std::span<const uint8_t> packed) {
    std::vector<uint8_t> out(plain.begin(), plain.begin() + upTo);
    // Each form sets only its own fields later, so a stray value in another field would otherwise
    // end up in the packed header.
    clearPackingFields(out);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
  }

  // Sets the packing fields of the packed file's header through the header accessors.
  template <typename SetFields>
  void writePackingFields(SetFields set) {
    // The accessors work on a Bank, so the header takes a detour through a scratch one.
    // outcome.bytes must already hold kPackingFieldsEnd bytes; it does, since checkPlain and
    // checkTable refuse areas that start earlier.
    Bank header;
    std::memcpy(header.data(), outcome.bytes.data(), kPackingFieldsEnd);
    set(SequenceHeader(header));
    std::memcpy(outcome.bytes.data(), header.data(), kPackingFieldsEnd);
  }

  // Once this passes, the offset of the last byte fits the header's 16-bit fields.
  bool fits(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= Bank::kSize) {
      return fail("the packed file would have " + std::to_string(bytes.size()) +
                  " bytes, more than a sequence file may (65,535)");
    }
    return true;
  }

  // Takes in the whole image, header included, so there are no packing fields to set. Unpacking
  // has to start from the same ring contents as `ringBefore`.
  bool packLzss(const LzWindow* ringBefore) {
    LzssEncoding options;
    options.knownRing = ringBefore;
    outcome.bytes = encodeLzss(plain, options);
    return fits(outcome.bytes);
  }

  bool packLzw(lzw::CodePacking packing) {
    const auto area = plain.subspan(layout.imageStart);
    if (area.empty()) return fail("the image-record area is empty");
    const auto packed = packLzwCodes(encodeLzwCodes(area, packing), packing);
    outcome.bytes = assemble(layout.imageStart, packed);
    if (!fits(outcome.bytes)) return false;
    // The field names the last byte itself, not the end: an area at 0x1000 packed to 0x200 bytes
    // gives 0x11FF.
    const auto last = static_cast<uint16_t>(outcome.bytes.size() - 1);
    writePackingFields([&](SequenceHeader h) {
      h.setLzwPacking(static_cast<uint8_t>(packing));
      h.setLzwLast(last);
      h.setRleEscape(kPackedMark);
    });
    return true;
  }

  bool packDictionary(uint32_t passes) {
    if (passes < 1 || passes > substitution::kMaxPasses) {
      return fail("--passes must be 1 to " + std::to_string(substitution::kMaxPasses));
    }
    // Without references the dictionary stays empty: dictLast is then dictStart - 1.
    const SubstitutionEncoding encoding =
        encodeSubstitutions(plain.subspan(layout.imageStart), passes);
    // The dictionary follows the stream directly, so one offset marks both the stream's end and
    // the dictionary's start. With the area at 0x1000, a stream of 0x300 bytes and a dictionary of
    // 0x80, dictStart is 0x1300 and dictLast 0x137F.
    std::vector<uint8_t> packed = encoding.stream;
    packed.insert(packed.end(), encoding.dictionary.begin(), encoding.dictionary.end());
    outcome.bytes = assemble(layout.imageStart, packed);
    if (!fits(outcome.bytes)) return false;
    const auto dictStart = static_cast<uint16_t>(layout.imageStart + encoding.stream.size());
    const auto last = static_cast<uint16_t>(outcome.bytes.size() - 1);
    writePackingFields([&](SequenceHeader h) {
      h.setDictStart(dictStart);
      h.setDictLast(last);
      h.setDictPasses(static_cast<uint16_t>(passes));
      std::copy(encoding.escapes.begin(), encoding.escapes.end(), h.passEscapes().begin());
    });
    return true;
  }

  // Stacks up to three packings, each on the result of the one before: byte runs on the image
  // records, frame runs on the table and all behind it, pairs on top. Unpacking has to undo them
  // in the opposite order.
  bool packCompaction(const PackMethod& method) {
    // The packing fields, set on the packed file once it is assembled (0 leaves a field clear).
    uint8_t rleEscape = kPackedMark;
    uint16_t rleLast = 0;
    uint16_t frameRunLast = 0;
    uint8_t pairEscape = 0;
    uint16_t framePairLast = 0;
    std::vector<uint8_t> area(plain.begin() + layout.imageStart, plain.end());
    if (method.byteRuns && !area.empty()) {
      const uint8_t escape = leastFrequentByte(area, true);
      std::vector<uint8_t> runs = encodeByteRuns(area, escape);
      // Runs are kept only if they save at least a byte. Otherwise rleEscape stays at kPackedMark,
      // so the file still counts as packed, and rleLast stays 0.
      if (runs.size() < area.size()) {
        area = std::move(runs);
        rleEscape = escape;
        // Counted from imageStart, where the area lies again once the frame stages are undone, not
        // from its place in the packed file. Runs of 0x400 bytes at 0x1000 give 0x13FF even if a
        // shorter table moves them forward.
        rleLast = static_cast<uint16_t>(layout.imageStart + area.size() - 1);
      } else {
        outcome.notes.push_back("byte runs would make the image records larger: they are left out");
      }
    }
    if (!method.frameRuns && !method.framePairs) {
      outcome.bytes = assemble(layout.imageStart, area);
    } else {
      if (!checkTable()) return false;
      // Whatever lies between the table and the image records has to travel along, because
      // everything behind the table moves when the table changes size.
      std::vector<uint8_t> rest(plain.begin() + layout.tableEnd, plain.begin() + layout.imageStart);
      rest.insert(rest.end(), area.begin(), area.end());
      const auto table = plain.subspan(layout.tableStart, layout.tableEnd - layout.tableStart);
      std::vector<uint8_t> data = encodeFrameRuns(table, layout.frameCount, rest);
      // This is the size before pair packing, so it may fill the bank exactly: the last offset is
      // then 0xFFFF and still fits 16 bits. The stricter limit for the file is left to fits().
      if (layout.tableStart + data.size() > Bank::kSize)
        return fail("the frame runs would not fit");
      frameRunLast = static_cast<uint16_t>(layout.tableStart + data.size() - 1);
      if (method.framePairs) {
        // Pair packing has no way to write the escape as a plain byte, so only a value that is
        // absent from the data will do.
        if (const auto escape = absentByte(data)) {
          data = encodeFramePairs(data, *escape);
          pairEscape = *escape;
          // The end of the pair-packed data, while frameRunLast keeps the end that the data has
          // after the pairs are expanded.
          framePairLast = static_cast<uint16_t>(layout.tableStart + data.size() - 1);
        } else {
          outcome.notes.push_back(
              "every byte value occurs in the frame data, so no pair escape is free: "
              "packed with frame runs alone");
        }
      }
      outcome.bytes = assemble(layout.tableStart, data);
    }
    if (!fits(outcome.bytes)) return false;
    writePackingFields([&](SequenceHeader h) {
      h.setRleEscape(rleEscape);
      h.setRleLast(rleLast);
      h.setFrameRunLast(frameRunLast);
      h.setPairEscape(pairEscape);
      h.setFramePairLast(framePairLast);
    });
    const SequenceHeader plainHeader(bank);
    // Only worth a note, not a failure: verifyPacked leaves these offsets out of its comparison
    // for this form.
    if (plainHeader.maskArea() != default_work_area::kMask) {
      outcome.notes.push_back("the work-area offsets come back as the defaults when unpacked");
    }
    return true;
  }
};

}  // namespace

// The whole-image methods must stand alone; any other text is read as a comma list, so "lzss,runs"
// is refused at its first part. On failure `why` holds the message and the result is empty.
std::optional<PackMethod> parsePackMethod(std::string_view text, std::string& why) {
  PackMethod method;
  if (text == "lzss") {
    method.whole = PackMethod::Whole::Lzss;
  } else if (text == "lzw0" || text == "lzw1" || text == "lzw2") {
    method.whole = PackMethod::Whole::Lzw;
    // The digit gives the packing: "lzw2" becomes '2' - '0' = 2.
    method.lzwPacking = static_cast<lzw::CodePacking>(text[3] - '0');
  } else if (text == "dict") {
    method.whole = PackMethod::Whole::Dictionary;
  } else {
    size_t start = 0;
    while (start <= text.size()) {
      // Without a further comma, find returns npos and min cuts it to the text's end; start then
      // moves one past the end and the loop stops. Empty text or a trailing comma yields an empty
      // part, which is refused.
      const size_t comma = std::min(text.find(',', start), text.size());
      const std::string_view part = text.substr(start, comma - start);
      if (part == "runs") {
        method.frameRuns = true;
      } else if (part == "pairs") {
        // Pairs are packed on top of the frame runs, so they bring the runs with them.
        method.frameRuns = method.framePairs = true;
      } else if (part == "bytes") {
        method.byteRuns = true;
      } else {
        why = "unknown method '" + std::string(part) +
              "' (lzss, lzw0, lzw1, lzw2, dict, runs, pairs, bytes; runs, pairs and bytes combine "
              "with commas)";
        return std::nullopt;
      }
      start = comma + 1;
    }
  }
  return method;
}

PackOutcome packImage(std::span<const uint8_t> plain, const PackMethod& method,
                      const LzWindow* ringBefore) {
  Packer packer(plain);
  if (!packer.checkPlain()) return packer.outcome;
  // The steps' return values can be ignored, since a failure is also recorded in the outcome.
  switch (method.whole) {
    case PackMethod::Whole::Lzss:
      packer.packLzss(ringBefore);
      break;
    case PackMethod::Whole::Lzw:
      packer.packLzw(method.lzwPacking);
      break;
    case PackMethod::Whole::Dictionary:
      packer.packDictionary(method.passes);
      break;
    case PackMethod::Whole::None:
      packer.packCompaction(method);
      break;
  }
  // A step can fail after it has assembled its bytes, for example in fits(), so a failed outcome
  // is emptied here.
  if (!packer.outcome.ok()) packer.outcome.bytes.clear();
  return packer.outcome;
}

PackOutcome packImageChecked(std::span<const uint8_t> plain, const PackMethod& method,
                             const LzWindow* ringBefore) {
  PackOutcome packed = packImage(plain, method, ringBefore);
  if (!packed.ok()) return packed;
  // Without a ring the check starts from a default LzWindow. A mismatch turns the packed result
  // into an error without bytes.
  const std::string differs =
      verifyPacked(plain, packed.bytes, ringBefore ? *ringBefore : LzWindow{});
  if (!differs.empty()) {
    packed.error = "the packed form does not unpack right (" + differs + ")";
    packed.bytes.clear();
  }
  return packed;
}

void clearPackingFields(std::span<uint8_t> image) {
  auto clear = [&](uint32_t offset, uint32_t length) {
    // Stops at the end of the image, so a span shorter than the header is cleared as far as it
    // goes.
    for (uint32_t i = offset; i < offset + length && i < image.size(); ++i) image[i] = 0;
  };
  using namespace header_offset;
  namespace len = header_length;
  clear(lzwPacking, len::lzwPacking);
  clear(rleEscape, len::rleEscape);
  clear(pairEscape, len::pairEscape);
  clear(rleLast, len::rleLast);
  clear(lzwLast, len::lzwLast);
  clear(frameRunLast, len::frameRunLast);
  clear(framePairLast, len::framePairLast);
  clear(dictStart, len::dictStart);
  clear(passEscape, len::passEscape);
  clear(dictLast, len::dictLast);
  clear(dictPasses, len::dictPasses);
  clear(passEscapes, len::passEscapes);
}

// Returns an empty string if `packed` unpacks to `plain`, otherwise a description of the first
// thing that went wrong.
std::string verifyPacked(std::span<const uint8_t> plain, std::span<const uint8_t> packed,
                         const LzWindow& ringBefore) {
  if (packed.size() >= Bank::kSize) return "the packed file is too large";
  Bank bank;
  std::memcpy(bank.data(), packed.data(), packed.size());
  bank.setExtent(static_cast<uint32_t>(packed.size()));
  // Expansion takes the window by mutable reference, so it works on a copy and the caller's ring
  // stays as it was.
  LzWindow window = ringBefore;
  const ExpansionReport report = expandImage(bank, window);
  if (!report.complete()) {
    return std::string(report.stoppedStage) + " stopped at " + hex(report.stoppedOffset) + ": " +
           describeFault(report.fault);
  }
  // Stages may leave bytes of their packed input behind the unpacked image; only LZSS
  // delivers exactly the image.
  const bool exact = report.form == PackingForm::Lzss;
  if (exact ? bank.extent() != plain.size() : bank.extent() < plain.size()) {
    return "unpacking gives " + std::to_string(bank.extent()) + " bytes instead of " +
           std::to_string(plain.size());
  }
  std::vector<uint8_t> expected(plain.begin(), plain.end());
  std::vector<uint8_t> actual(bank.data(), bank.data() + plain.size());
  if (report.form != PackingForm::Lzss) {
    // Cleared on both sides, because the plain image may hold stray values there and the unpacked
    // one may still hold the values used for packing.
    clearPackingFields(expected);
    clearPackingFields(actual);
    if (report.form != PackingForm::Lzw) {
      // The unpacking puts the work-area offsets back to their defaults.
      for (uint32_t i = header_offset::maskArea; i < header_offset::stashBackgroundArea + 2; ++i) {
        // Taking over the unpacked value makes these bytes compare equal. The + 2 in the loop's
        // bound takes in both bytes of the last offset.
        expected[i] = actual[i];
      }
    }
  }
  const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
  if (mismatch.first != expected.end()) {
    return "unpacking differs at offset " +
           hex(static_cast<uint32_t>(mismatch.first - expected.begin()));
  }
  return {};
}

}  // namespace projector::packing
