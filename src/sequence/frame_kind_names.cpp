/*
 * Classifies a frame's kind byte in two separate switches, one for the layout of the bytes that
 * follow it and one for a display name. Both accept every byte value, and the names are string
 * literals, so the returned views stay valid for the whole run.
 */
#include "sequence/frame_kind_names.h"

#include "sequence/frame_entry.h"

namespace projector {

FrameLayout frameLayoutOf(uint8_t kind) {
  using namespace frame_kind;
  switch (kind) {
    case kClipWindow:
    case kClipWindowNoZoom:
      return FrameLayout::ClipWindow;
    case kPause:
      return FrameLayout::Pause;
    case kPalette:
      return FrameLayout::Palette;
    case kWait:
      return FrameLayout::Wait;
    case kSound:
      return FrameLayout::Sound;
    case kLabel:
      return FrameLayout::Label;
    case kNothing21:
    case kNothing22:
      return FrameLayout::Unused;
    // Kinds without a layout of their own land here, unlisted values included: 0x17 (dissolve 10)
    // and 0x07 both give Picture.
    default:
      return FrameLayout::Picture;
  }
}

std::string_view frameKindName(uint8_t kind) {
  using namespace frame_kind;
  switch (kind) {
    case kClipWindow:
      return "clip window";
    case kPictureOverlapping:
      return "picture over object";
    case kPicture:
      return "picture";
    case kMovingObject:
      return "moving object";
    case kCompanion:
      return "companion picture";
    case kPause:
      return "pause";
    case kPalette:
      return "palette";
    case kSaveRegion:
      return "save region";
    case kDissolve10:
      return "dissolve 10";
    case kDissolve8:
      return "dissolve 8";
    case kRestoreRegion:
      return "restore region";
    case kDissolve4:
      return "dissolve 4";
    case kWait:
      return "wait";
    case kSound:
      return "sound";
    case kNothing21:
    case kNothing22:
      return "nothing";
    case kClipWindowNoZoom:
      return "clip window (no zoom)";
    case kLabel:
      return "label";
    // The names split finer than the layouts: 0x07 is an "effect step" here although frameLayoutOf
    // gives it the picture layout.
    default:
      return "effect step";
  }
}

}  // namespace projector
