#pragma once
// Variables 27..33 mirror fields of the current sequence header.

namespace projector {

struct Projector;

namespace sequence_variable {
inline constexpr int kFirst = 27;
inline constexpr int kFirstFrame = 27;
inline constexpr int kLastFrame = 28;
inline constexpr int kFrameCount = 29;
inline constexpr int kCurrentFrame = 30;
inline constexpr int kTempo = 31;
inline constexpr int kOffsetX = 32;
inline constexpr int kUserByte = 33;
}  // namespace sequence_variable

// Header -> variables 27..33 (only the 16-bit numbers; low bytes for 31 and 33).
void publishSequenceVariables(Projector& p);
// After a sequence has become current: full play range, publish, key copy, clear key bytes.
void resetSequenceState(Projector& p);
// Variables 27..33 -> header, with the play-range clamp.
void applySequenceVariables(Projector& p);

}  // namespace projector
