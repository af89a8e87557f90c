/*
 * Detects how a loaded image is packed and unpacks it in place in the bank. One Expansion object
 * per call picks the form and runs its stages. LZSS and LZW write straight into the bank; the
 * other stages read copies set aside, write to a scratch buffer and are then delivered to the
 * bank. The report gathers how far the stages wrote and the fault that stopped them. A fault ends
 * the work, but the bytes produced before it stay in the bank.
 */
#include "sequence/packing/expansion.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "sequence/default_work_areas.h"
#include "sequence/packing/byte_runs_decoder.h"
#include "sequence/packing/frame_runs_decoder.h"
#include "sequence/packing/lzss_decoder.h"
#include "sequence/packing/lzw_decoder.h"
#include "sequence/packing/stage_output.h"
#include "sequence/packing/substitution_decoder.h"
#include "sequence/packing/substitution_format.h"
#include "sequence/packing/thread_scratch.h"
#include "sequence/sequence_header.h"

namespace projector::packing {
namespace {

constexpr uint8_t kMagic[3] = {'S', 'E', 'Q'};

// Three separate buffers, because a substitution pass reads its input and the dictionary while it
// writes its output. The next stage reuses them, so a span into them holds only until then.
struct Scratch {
  std::array<uint8_t, Bank::kSize> packed;      // a packed area copied aside
  std::array<uint8_t, Bank::kSize> dictionary;  // the substitution dictionary set aside
  std::array<uint8_t, Bank::kSize + kOutputSlack> unpacked;  // a stage's output, before the bank
};
Scratch& scratch() {
  return threadScratch<Scratch>();
}

// Bytes first..last (inclusive) copied aside; those past the loaded bytes read as zero, so an
// area's content never depends on what an earlier file left in the bank.
std::span<const uint8_t> copyAside(const Bank& bank, uint32_t first, uint32_t last,
                                   std::span<uint8_t> target) {
  // Both ends count, so last = first - 1 gives length 0, which is how an empty dictionary arrives
  // here.
  const uint32_t length = last + 1 - first;
  // The comparison comes first because the unsigned subtraction would wrap. With first 100, last
  // 199 and an extent of 150, 50 bytes are copied and 50 are zeros.
  const uint32_t loaded = bank.extent() > first ? std::min(length, bank.extent() - first) : 0;
  std::memcpy(target.data(), bank.data() + first, loaded);
  std::memset(target.data() + loaded, 0, length - loaded);
  return target.first(length);
}

// Good for one run: report_ gathers across the stages and is not cleared at the start.
class Expansion {
 public:
  Expansion(Bank& bank, LzWindow& window) : bank_(bank), window_(window), header_(bank) {}

  ExpansionReport run() {
    report_.form = detectPackingForm(bank_);
    switch (report_.form) {
      case PackingForm::Plain:
        return report_;
      case PackingForm::Lzss:
        // Returns early because runLzss sets the extent itself. The unpacked image is not examined
        // for a further packing.
        runLzss();
        return report_;
      case PackingForm::Lzw:
        runLzw();
        break;
      case PackingForm::Substitution:
        if (runSubstitutions()) resetAfterExpansion();
        break;
      case PackingForm::Compaction:
        if (runCompaction()) resetAfterExpansion();
        break;
    }
    // With nothing written, as after a refusal or with zero passes, the loaded extent stays.
    // Otherwise it ends where the furthest stage ended, so packed bytes beyond that drop out, but
    // never below the part of the header that was loaded.
    if (report_.writtenEnd > 0) {
      const uint32_t keptHeader = std::min<uint32_t>(bank_.extent(), kHeaderEnd);
      bank_.setExtent(std::max(report_.writtenEnd, keptHeader));
    }
    return report_;
  }

 private:
  // Stages write aside, with room for block copies, and only what they wrote reaches the bank.
  static StageOutput outputFrom(uint32_t start) {
    // The limit counts from `start`, so a delivered result cannot run past the end of the bank.
    return StageOutput{scratch().unpacked.data(), Bank::kSize - start};
  }
  void deliver(uint32_t start, const StageResult& r) {
    std::memcpy(bank_.data() + start, scratch().unpacked.data(), r.written);
  }

  // Records what a stage wrote from `start`, and its fault if any; true when it completed.
  bool finish(const char* stage, uint32_t start, uint32_t inputStart, const StageResult& r) {
    // writtenEnd is one past the last byte written: 300 bytes from 1000 give 1300. The maximum
    // keeps a later, shorter result from lowering it.
    if (r.written > 0) report_.writtenEnd = std::max(report_.writtenEnd, start + r.written);
    if (r.ok()) return true;
    report_.stoppedStage = stage;
    report_.fault = r.fault;
    report_.stoppedPlace = r.faultPlace;
    // Stages count from the start of their own input or output; adding the matching start turns
    // this into a bank offset.
    report_.stoppedOffset =
        (r.faultPlace == FaultPlace::Input ? inputStart : start) + r.faultOffset;
    return false;
  }

  // Reports a fault found before any decoding. Zero bytes written leave writtenEnd as it was, and
  // `offset` goes in as the input start so that it becomes the reported place. For bad header
  // fields it is the field's own offset.
  bool refuse(const char* stage, StageFault fault, uint32_t offset) {
    return finish(stage, 0, offset, stageFault(0, fault, 0));
  }

  void runLzss() {
    const uint32_t size = bank_.extent();
    const StageResult r = decodeLzss(bank_.bytes().first(size), window_, bank_.bytes());
    finish("lzss", 0, 0, r);
    // Set even after a fault, so the extent covers just the bytes that were decoded.
    bank_.setExtent(r.written);
  }

  void runLzw() {
    constexpr const char* kStage = "lzw";
    const uint32_t start = header_.imageRecordsStart();
    const uint32_t last = header_.lzwLast();
    const lzw::CodePacking packing = lzw::codePackingOf(header_.lzwPacking());
    // With word packing the byte at lzwLast is not part of the list.
    const uint32_t end = packing == lzw::CodePacking::Words ? last : last + 1;
    // With start and lzwLast both 2000, byte packing still has one byte to read, while word
    // packing has none and is refused.
    if (end <= start) {
      refuse(kStage, StageFault::EmptyCodeList, start);
      return;
    }
    // The stage writes the bank only when it is done, so the packed bytes serve where they lie
    // unless the area runs past what was loaded.
    const auto packed = end <= bank_.extent()
                            ? std::span<const uint8_t>(bank_.bytes()).subspan(start, end - start)
                            : copyAside(bank_, start, end - 1, scratch().packed);
    // A list cut short inside its last code still decodes the codes before it; the cut is
    // reported unless the decoding meets a fault of its own.
    const LzwAreaResult r =
        decodeLzwArea(packed, packing, StageOutput{bank_.data() + start, Bank::kSize - start});
    if (r.codes.fault == StageFault::EmptyCodeList) {
      finish(kStage, start, start, r.codes);
      return;
    }
    if (finish(kStage, start, start, r.decoded) && !r.codes.ok())
      finish(kStage, start, start, r.codes);
  }

  bool runSubstitutions() {
    constexpr const char* kStage = "substitution";
    const uint32_t passes = header_.dictPasses();
    // No passes counts as success: the image bytes stay as they are and the caller still resets
    // the header.
    if (passes == 0) return true;
    if (passes > substitution::kMaxPasses) {
      return refuse(kStage, StageFault::TooManyPasses, header_offset::dictPasses);
    }
    const uint32_t start = header_.imageRecordsStart();
    const uint32_t dictStart = header_.dictStart();
    const uint32_t dictLast = header_.dictLast();
    // dictLast = dictStart - 1 is an empty dictionary: a stream without references is copied.
    if (dictStart < start || dictLast + 1 < dictStart) {
      return refuse(kStage, StageFault::OffsetOutside, header_offset::dictStart);
    }
    // Set aside before the first pass, since delivered output grows from `start` and can overwrite
    // the dictionary, which each pass needs.
    const auto dictionary = copyAside(bank_, dictStart, dictLast, scratch().dictionary);
    // Equal starts mean an empty stream; they are handled apart because dictStart - 1 would wrap
    // at 0.
    std::span<const uint8_t> input = dictStart > start
                                         ? copyAside(bank_, start, dictStart - 1, scratch().packed)
                                         : std::span<const uint8_t>();
    // Passes are undone last to first: three passes use escapes 2, 1, 0.
    for (uint32_t k = passes; k-- > 0;) {
      const uint8_t escape = header_.passEscapes()[k];
      header_.setPassEscape(escape);
      const StageResult r = expandSubstitutionPass(input, escape, dictionary, outputFrom(start));
      // Delivered before the fault check, so the output of a pass that stops midway is kept too.
      deliver(start, r);
      if (!finish(kStage, start, start, r)) return false;
      header_.setDictLast(static_cast<uint16_t>(start + r.written - 1));
      if (k > 0) {
        // The next pass overwrites `unpacked`, so this result moves to `packed` to serve as its
        // input.
        std::memcpy(scratch().packed.data(), scratch().unpacked.data(), r.written);
        input = std::span<const uint8_t>(scratch().packed.data(), r.written);
      }
    }
    header_.setDictLast(0);
    header_.setDictPasses(0);
    header_.setRleEscape(0);
    return true;
  }

  // Up to three stages, each skipped when its header field is 0. Pairs must come before runs,
  // because they expand to the run-coded frame table.
  bool runCompaction() {
    const uint32_t tableStart = header_.frameTableOffset();
    if (header_.framePairLast() != 0) {
      constexpr const char* kStage = "frame pairs";
      // Pair output is still run-coded, and frameRunLast tells the next stage where that table
      // ends, so pairs without it are refused.
      if (header_.frameRunLast() == 0) {
        return refuse(kStage, StageFault::MissingRunTable, header_offset::frameRunLast);
      }
      if (header_.framePairLast() < tableStart) {
        return refuse(kStage, StageFault::OffsetOutside, header_offset::framePairLast);
      }
      const auto packed = copyAside(bank_, tableStart, header_.framePairLast(), scratch().packed);
      const StageResult r = expandFramePairs(packed, header_.pairEscape(), outputFrom(tableStart));
      deliver(tableStart, r);
      if (!finish(kStage, tableStart, tableStart, r)) return false;
      // The run stage reads the pair stage's output, not what lay in the bank before.
      bank_.setExtent(std::max(bank_.extent(), tableStart + r.written));
    }
    if (header_.frameRunLast() != 0) {
      constexpr const char* kStage = "frame runs";
      if (header_.frameRunLast() < tableStart) {
        return refuse(kStage, StageFault::OffsetOutside, header_offset::frameRunLast);
      }
      const auto packed = copyAside(bank_, tableStart, header_.frameRunLast(), scratch().packed);
      const StageResult r = expandFrameRuns(packed, header_.frameCount(), outputFrom(tableStart));
      deliver(tableStart, r);
      if (!finish(kStage, tableStart, tableStart, r)) return false;
      header_.setFrameRunLast(0);
      bank_.setExtent(std::max(bank_.extent(), tableStart + r.written));
    }
    if (header_.rleLast() != 0) {
      constexpr const char* kStage = "byte runs";
      const uint32_t start = header_.imageRecordsStart();
      if (header_.rleLast() < start) {
        return refuse(kStage, StageFault::OffsetOutside, header_offset::rleLast);
      }
      const auto packed = copyAside(bank_, start, header_.rleLast(), scratch().packed);
      const StageResult r = expandByteRuns(packed, header_.rleEscape(), outputFrom(start));
      deliver(start, r);
      if (!finish(kStage, start, start, r)) return false;
    }
    return true;
  }

  // Called only when the stages completed, so after a fault the header keeps these fields.
  void resetAfterExpansion() {
    // The mask area decides for all four: when it is already at its default, the background areas
    // stay as stored.
    if (header_.maskArea() != default_work_area::kMask) {
      default_work_area::setMaskAndBackgroundAreas(header_);
    }
    header_.setRleLast(0);
    // With dictLast also 0, detectPackingForm now answers Plain for this image.
    header_.setRleEscape(0);
  }

  Bank& bank_;
  LzWindow& window_;
  SequenceHeader header_;
  ExpansionReport report_;
};

}  // namespace

const char* packingFormName(PackingForm form) {
  switch (form) {
    case PackingForm::Plain:
      return "plain";
    case PackingForm::Lzss:
      return "lzss";
    case PackingForm::Lzw:
      return "lzw";
    case PackingForm::Substitution:
      return "substitution";
    case PackingForm::Compaction:
      return "compaction";
  }
  // Reached only by a value outside the enumeration.
  return "unknown";
}

// The order of the tests matters, as several fields may be set at once: LZW wins over
// substitution, and substitution over compaction. lzwLast counts only when rleEscape or dictLast
// is nonzero; with both 0 the image is plain.
PackingForm detectPackingForm(const Bank& bank) {
  if (!std::equal(std::begin(kMagic), std::end(kMagic), bank.data())) return PackingForm::Lzss;
  // The cast only satisfies the header's constructor; nothing is written through it here.
  const SequenceHeader header(const_cast<Bank&>(bank));
  if (header.rleEscape() == 0 && header.dictLast() == 0) return PackingForm::Plain;
  if (header.lzwLast() != 0) return PackingForm::Lzw;
  if (header.dictLast() != 0) return PackingForm::Substitution;
  return PackingForm::Compaction;
}

ExpansionReport expandImage(Bank& bank, LzWindow& window) {
  return Expansion(bank, window).run();
}

}  // namespace projector::packing
