/*
 * Maps a StageFault to a fixed English message; the strings are literals, so callers may keep the
 * pointer and must not free it.
 */
#include "sequence/packing/stage_result.h"

namespace projector::packing {

const char* describeFault(StageFault fault) {
  switch (fault) {
    case StageFault::None:
      return "no fault";
    case StageFault::InputEnds:
      return "the packed data ends inside an item";
    case StageFault::OutputFull:
      return "the unpacked data would not fit in the bank";
    case StageFault::OffsetOutside:
      return "an offset points outside the packed data";
    case StageFault::TableFull:
      return "the string table would pass 32,768 codes or 65,536 bytes";
    case StageFault::EmptyCodeList:
      return "the code list is empty";
    case StageFault::TooManyGroups:
      return "a run would write more groups than the frame table has";
    case StageFault::MissingRunTable:
      return "pair-packed data without run-packed data (frameRunLast is 0)";
    case StageFault::TooManyPasses:
      return "more substitution passes than the 10 escape bytes";
  }
  // Reached only by a value outside the enum: the switch names every fault and has no default,
  // which lets a compiler warn when a new one lacks its text.
  return "unknown fault";
}

}  // namespace projector::packing
