/*
 * Keeps script variables 27 to 33 and the current bank's header in step, in either direction, and
 * prepares the header after a sequence becomes current. Values are copied only when these
 * functions are called, so a change on one side stays unseen on the other until then.
 */
#include "script/sequence_variables.h"

#include "script/projector.h"

namespace projector {

void publishSequenceVariables(Projector& p) {
  namespace var = sequence_variable;
  const SequenceHeader h = p.header();
  ScriptVariables& v = p.variables;
  v.writeNumberBytes(var::kFirstFrame, h.firstFrame());
  v.writeNumberBytes(var::kLastFrame, h.lastFrame());
  v.writeNumberBytes(var::kFrameCount, h.frameCount());
  v.writeNumberBytes(var::kCurrentFrame, h.currentFrame());
  v.writeLowByte(var::kTempo, h.tempo());
  v.writeNumberBytes(var::kOffsetX, static_cast<uint16_t>(h.offsetX()));
  v.writeLowByte(var::kUserByte, h.userByte());
}

void resetSequenceState(Projector& p) {
  SequenceHeader h = p.header();
  // The full range is set before publishing so that variables 27 and 28 show it.
  h.setLastFrame(h.frameCount());
  h.setFirstFrame(1);
  publishSequenceVariables(p);
  h.setInterruptListOn(p.keys.scriptKeysOn ? 1 : 0);
  h.setLastKey(0);
  h.setEventCode(0);
}

void applySequenceVariables(Projector& p) {
  namespace var = sequence_variable;
  ScriptVariables& v = p.variables;
  const uint16_t frameCount = v.number(var::kFrameCount);
  const uint16_t firstFrame = v.number(var::kFirstFrame);
  const uint16_t lastFrame = v.number(var::kLastFrame);
  // A missing, too large or inverted end of the range plays to the last frame.
  if (lastFrame == 0 || lastFrame > frameCount || lastFrame < firstFrame)
    v.writeNumberBytes(var::kLastFrame, frameCount);

  SequenceHeader h = p.header();
  h.setFrameCount(frameCount);
  // Read again from the variable because the clamp may have replaced it: with 42 frames, a range
  // of 10 to 5 becomes 10 to 42.
  h.setLastFrame(v.number(var::kLastFrame));
  h.setFirstFrame(firstFrame);
  h.setCurrentFrame(v.number(var::kCurrentFrame));
  h.setTempo(static_cast<uint8_t>(v.number(var::kTempo) & 0xFF));
  h.setOffsetX(static_cast<int16_t>(v.number(var::kOffsetX)));
  h.setUserByte(static_cast<uint8_t>(v.number(var::kUserByte) & 0xFF));
}

}  // namespace projector
