#include "script/sequence_variables.h"

#include "startup/projector.h"

namespace projector {
namespace {

namespace variable {
constexpr int kFirstFrame = 27;
constexpr int kLastFrame = 28;
constexpr int kFrameCount = 29;
constexpr int kCurrentFrame = 30;
constexpr int kTempo = 31;
constexpr int kOffsetX = 32;
constexpr int kUserByte = 33;
}  // namespace variable

}  // namespace

void publishSequenceVariables(Projector& p) {
  const SequenceHeader h = p.header();
  ScriptVariables& v = p.variables;
  v.writeNumberBytes(variable::kFirstFrame, h.firstFrame());
  v.writeNumberBytes(variable::kLastFrame, h.lastFrame());
  v.writeNumberBytes(variable::kFrameCount, h.frameCount());
  v.writeNumberBytes(variable::kCurrentFrame, h.currentFrame());
  v.writeLowByte(variable::kTempo, h.tempo());
  v.writeNumberBytes(variable::kOffsetX, static_cast<uint16_t>(h.offsetX()));
  v.writeLowByte(variable::kUserByte, h.userByte());
}

void resetSequenceState(Projector& p) {
  SequenceHeader h = p.header();
  h.setLastFrame(h.frameCount());
  h.setFirstFrame(1);
  publishSequenceVariables(p);
  h.setInterruptListOn(p.keys.scriptKeysOn ? 1 : 0);
  h.setLastKey(0);
  h.setEventCode(0);
}

}  // namespace projector
