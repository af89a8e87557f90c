/*
 * Drops the drive before testing for an empty name, so "A:" gives plain "projector" and "A:DEMO"
 * gives "projector - DEMO".
 */
#include "platform/sdl/window_title.h"

namespace projector {

std::string windowTitle(std::string_view sequenceName) {
  if (sequenceName.size() >= 2 && sequenceName[1] == ':') sequenceName.remove_prefix(2);
  std::string title = "projector";
  if (sequenceName.empty()) return title;
  title += " - ";
  for (const char c : sequenceName) title += (c >= 0x20 && c <= 0x7E) ? c : '?';
  return title;
}

}  // namespace projector
