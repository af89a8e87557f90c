/*
 * Pins down how the command tail becomes ProjectorOptions and how those options are printed as the
 * settings report. The scan cases compare whole option sets, so a switch that changes a second
 * field by mistake fails too. The report tests mostly feed scanOptions into settingsReport and
 * compare the text byte for byte, line ends included.
 */
#include <gtest/gtest.h>

#include "startup/entry.h"

namespace projector {
namespace {

// One command tail and the complete set of options it must produce; {} stands for the defaults.
struct ScanCase {
  const char* tail;
  ProjectorOptions expected;
};

// Starts from the defaults and applies one change, so a case names only the fields that differ.
// The parameter is a plain function pointer, which means the lambdas passed in cannot capture
// anything.
ProjectorOptions with(void (*change)(ProjectorOptions&)) {
  ProjectorOptions o;
  change(o);
  return o;
}

// Numbers take at most four digits, and a timing of 0 becomes 1. The character that ends a shorter
// number is used up with it, which is why the P in "T=50P=80" is lost while the R in "T=1234R=1"
// still counts. Key codes keep their low 8 bits: 300 - 256 = 44.
TEST(OptionScan, EdgeCases) {
  const ScanCase cases[] = {
      {"", {}},
      {"t=50", with([](ProjectorOptions& o) { o.frameTimingPercent = 50; })},
      {"T=0", with([](ProjectorOptions& o) { o.frameTimingPercent = 1; })},
      {"T=12345", with([](ProjectorOptions& o) { o.frameTimingPercent = 1234; })},
      {"T=50 P=80", with([](ProjectorOptions& o) {
         o.frameTimingPercent = 50;
         o.pauseTimingPercent = 80;
       })},
      {"T=50P=80", with([](ProjectorOptions& o) { o.frameTimingPercent = 50; })},
      {"P=0", with([](ProjectorOptions& o) { o.pauseTimingPercent = 1; })},
      {"P=P", with([](ProjectorOptions& o) { o.interruptiblePauses = false; })},
      {"p=p", with([](ProjectorOptions& o) { o.interruptiblePauses = false; })},
      {"K=0", with([](ProjectorOptions& o) { o.keyboardEnabled = false; })},
      {"K=300", with([](ProjectorOptions& o) { o.exitKey = 44; })},
      {"K=59", with([](ProjectorOptions& o) { o.exitKey = 59; })},
      {"W=1", with([](ProjectorOptions& o) { o.pauseKey = 1; })},
      {"W=256", {}},  // low 8 bits: 0, none
      {"R=10", with([](ProjectorOptions& o) { o.oneTimeExecution = true; })},
      {"R=2 A=1 H=0", {}},
      {"TEST", {}},
      {"S=1 H=1 A=0 V=1", with([](ProjectorOptions& o) {
         o.displaySequence = true;
         o.runFromFloppy = false;
         o.acceleratorEnabled = false;
         o.reportSettings = true;
       })},
      {"/T=50 -R=1", with([](ProjectorOptions& o) {
         o.frameTimingPercent = 50;
         o.oneTimeExecution = true;
       })},
      // A switch letter inside a word counts: the T of "XT=7".
      {"XT=7", with([](ProjectorOptions& o) { o.frameTimingPercent = 7; })},
      // A missing "=" puts the character back: "TT=5" is T, then T=5.
      {"TT=5", with([](ProjectorOptions& o) { o.frameTimingPercent = 5; })},
      // After four digits the fifth is read again as a possible switch and ignored; a switch
      // right behind four digits survives.
      {"T=1234R=1", with([](ProjectorOptions& o) {
         o.frameTimingPercent = 1234;
         o.oneTimeExecution = true;
       })},
      {"T=x", {}},
      {"T=", {}},
      {"T", {}},
      // A later switch that takes effect overrides; a flag, once changed, stays changed.
      {"T=50 T=60 K=0 K=5", with([](ProjectorOptions& o) {
         // The second K sets the exit key but does not turn the keyboard on again after K=0.
         o.frameTimingPercent = 60;
         o.keyboardEnabled = false;
         o.exitKey = 5;
       })},
      {"T=50 T=x", with([](ProjectorOptions& o) { o.frameTimingPercent = 50; })},
  };
  for (const ScanCase& c : cases) EXPECT_EQ(scanOptions(c.tail), c.expected) << "tail: " << c.tail;
}

// With frame timing at its default the report opens with three line ends, and a default pause key
// line closes with one more.
TEST(SettingsReport, DefaultsByteForByte) {
  EXPECT_EQ(settingsReport({}),
            "\r\n\r\n\r\n(default) frame timing = normal"
            "\r\n(default) interruptible pauses = yes"
            "\r\n(default) pause timing = normal"
            "\r\n(default) one time execution = no"
            "\r\n(default) keyboard = enabled"
            "\r\n(default) run from floppy = enabled"
            "\r\n(default) display sequence = disabled"
            "\r\n(default) accelerator = enabled"
            "\r\n(default) pause key = disabled\r\n");
}

// A requested frame timing line is preceded by a single line end instead of three. V=1 asks for
// the report but gets no line of its own.
TEST(SettingsReport, FrameTimingRequestedByteForByte) {
  EXPECT_EQ(settingsReport(scanOptions("V=1 T=50")),
            "\r\n<<< requested >>> frame timing = adjusted"
            "\r\n(default) interruptible pauses = yes"
            "\r\n(default) pause timing = normal"
            "\r\n(default) one time execution = no"
            "\r\n(default) keyboard = enabled"
            "\r\n(default) run from floppy = enabled"
            "\r\n(default) display sequence = disabled"
            "\r\n(default) accelerator = enabled"
            "\r\n(default) pause key = disabled\r\n");
}

// P=P and P=80 set separate options, so both of their lines show as requested. The requested pause
// key line comes last and, unlike its default form, has no line end after it.
TEST(SettingsReport, EveryRequestedLineAndExplicitDefaults) {
  EXPECT_EQ(settingsReport(scanOptions("P=P P=80 R=1 K=0 H=1 S=1 A=0 W=59")),
            "\r\n\r\n\r\n(default) frame timing = normal"
            "\r\n<<< requested >>> interruptible pauses = no"
            "\r\n<<< requested >>> pause timing = adjusted"
            "\r\n<<< requested >>> one time execution = yes"
            "\r\n<<< requested >>> keyboard = disabled"
            "\r\n<<< requested >>> run from floppy = disabled"
            "\r\n<<< requested >>> display sequence = enabled"
            "\r\n<<< requested >>> accelerator = disabled"
            "\r\n<<< requested >>> pause key = enabled");
  // A percentage of 100 equals the default, so asking for it explicitly still reports "(default)".
  EXPECT_EQ(settingsReport(scanOptions("T=100 P=100")), settingsReport({}));
}

}  // namespace
}  // namespace projector
