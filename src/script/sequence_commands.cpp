#include <algorithm>
#include <optional>
#include <string>

#include "interaction/file_loading.h"
#include "interaction/message_band.h"
#include "player/player.h"
#include "script/commands.h"
#include "script/projector.h"
#include "script/sequence_variables.h"
#include "sequence/frame_entry.h"

namespace projector {
namespace {

constexpr std::size_t kLabelBytes = header_length::rangeLabel;
constexpr std::size_t kLabelEntryText = 1;  // a label entry: its kind, then the label
constexpr std::size_t kLabelField = 15;     // text 33 takes the label from its 16th character

// The characters of the StringOperand at the start of the arguments, as far as the record
// holds them.
std::span<const uint8_t> stringOperand(const RecordArgs& args) {
  const std::span<const uint8_t> bytes = args.bytes();
  if (bytes.empty()) return {};
  const std::size_t length = std::min<std::size_t>(bytes[0], bytes.size() - 1);
  return bytes.subspan(1, length);
}

void loadNamed(Projector& p, const RecordArgs& args) {
  if (const auto refused = copyFileName(p.fileName, stringOperand(args)))
    reportError(p.band, *refused);
  loadByName(p.loader);
}

}  // namespace

void commandLoad(Projector& p, const RecordArgs& args) {
  loadNamed(p, args);
  resetSequenceState(p);
}

void commandPlay(Projector& p, const RecordArgs&) {
  playSequence(p.player);
  publishSequenceVariables(p);
}

void commandGoto(Projector& p, const RecordArgs& args) {
  p.interpreter.nextRecord = args.numberOperand(0);
}

// The play range stored in the file stays: no reset here.
void commandChain(Projector& p, const RecordArgs& args) {
  loadNamed(p, args);
  p.interpreter.nextRecord = 1;
}

void commandPreload(Projector& p, const RecordArgs& args) {
  p.image.copyCurrentToSave();
  commandLoad(p, args);
  commandSwap(p, args);
}

// Banks move whole, so a sequence of 65,535 bytes keeps its last byte.
void commandRestore(Projector& p, const RecordArgs&) {
  p.image.copySaveToCurrent();
  resetSequenceState(p);
}

void commandSwap(Projector& p, const RecordArgs&) {
  p.image.swapBanks();
  resetSequenceState(p);
}

void commandRange(Projector& p, const RecordArgs& args) {
  const std::span<const uint8_t> label = stringOperand(args);
  if (label.size() > kLabelBytes) reportError(p.band, own_message::kLabelTooLong);
  SequenceHeader h = p.header();
  const std::span<uint8_t, kLabelBytes> wanted = h.rangeLabel();
  std::fill(wanted.begin(), wanted.end(), static_cast<uint8_t>(' '));
  std::copy(label.begin(), label.end(), wanted.begin());

  h.setFirstFrame(0);
  h.setLastFrame(0);
  int matches = 0;
  for (uint32_t k = 1; k <= h.frameCount() && matches < 2; ++k) {
    const auto frame = static_cast<uint16_t>(k);
    const auto entry = readFrameEntry(h, frame);
    if (!entry || (*entry)[0] != frame_kind::kLabel) continue;
    if (!std::equal(wanted.begin(), wanted.end(), entry->begin() + kLabelEntryText)) continue;
    if (matches++ == 0) {
      h.setFirstFrame(frame);
    } else {
      h.setLastFrame(frame);
    }
  }
  if (matches < 2) {
    std::string& text = p.messages.texts[message::kInvalidRange];
    if (text.size() < kLabelField + kLabelBytes) text.resize(kLabelField + kLabelBytes, ' ');
    text.replace(kLabelField, kLabelBytes, std::string(wanted.begin(), wanted.end()));
    reportError(p.band, message::kInvalidRange);
  }
}

}  // namespace projector
