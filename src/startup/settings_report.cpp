/*
 * Builds the settings report from texts of the built-in block. For each reported setting it
 * compares the option with its default and picks one of two texts, in a fixed order.
 */
#include "startup/built_in_block.h"
#include "startup/entry.h"

namespace projector {
namespace {

using built_in::Text;

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

std::string settingsReport(const ProjectorOptions& o) {
  const std::span<const uint8_t> block = builtInDataBlock();
  std::string report;
  // The break comes before the text, so the report starts with one and an empty text still takes
  // up a line.
  const auto line = [&](Text text) {
    report += kLineBreak;
    report += builtInText(block, text);
  };
  const bool defaultTiming = o.frameTimingPercent == kFullTimingPercent;
  // With default timing the first text follows three line breaks, two from here and one from
  // line().
  if (defaultTiming) {
    report += kLineBreak;
    report += kLineBreak;
  }
  line(defaultTiming ? Text::FrameTimingDefault : Text::FrameTimingRequested);
  line(o.interruptiblePauses ? Text::InterruptiblePausesDefault
                             : Text::InterruptiblePausesRequested);
  line(o.pauseTimingPercent != kFullTimingPercent ? Text::PauseTimingRequested
                                                  : Text::PauseTimingDefault);
  line(o.oneTimeExecution ? Text::OneTimeRequested : Text::OneTimeDefault);
  line(o.keyboardEnabled ? Text::KeyboardDefault : Text::KeyboardRequested);
  line(o.runFromFloppy ? Text::FloppyDefault : Text::FloppyRequested);
  line(o.displaySequence ? Text::DisplaySequenceRequested : Text::DisplaySequenceDefault);
  line(o.acceleratorEnabled ? Text::AcceleratorDefault : Text::AcceleratorRequested);
  line(o.pauseKey != 0 ? Text::PauseKeyRequested : Text::PauseKeyDefault);
  // Only the default pause-key text is followed by a break; otherwise the report ends right after
  // its last text.
  if (o.pauseKey == 0) report += kLineBreak;
  return report;
}

}  // namespace projector
