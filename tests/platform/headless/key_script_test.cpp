/*
 * Follows scripted keys from their text to their delivery. keyByName turns a name into a scan and
 * character pair, parseKeyScript builds a list of such keys ordered by time, and HeadlessHost
 * hands them out by its own clock. When the script is spent or a signal has been noted, the host
 * ends the run by throwing QuitRequest from a wait or a charge of work.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "host/run_end.h"
#include "interaction/key_names.h"
#include "platform/headless/headless_host.h"

namespace projector {
namespace {

TEST(KeyNames, ThePairsOfTheKeysAShowUses) {
  struct Case {
    const char* name;
    uint8_t scan, character;
  };
  // Names match in any case, but a single letter keeps its own: a and A share scan 0x1E and differ
  // in the character. The hexadecimal form takes one or two digits for each half.
  const Case cases[] = {
      {"Escape", 0x01, 0x1B},    {"escape", 0x01, 0x1B}, {"Enter", 0x1C, 0x0D},
      {"Space", 0x39, 0x20},     {"Tab", 0x0F, 0x09},    {"Backspace", 0x0E, 0x08},
      {"F1", 0x3B, 0},           {"F10", 0x44, 0},       {"Alt-F1", 0x68, 0},
      {"ALT-F10", 0x71, 0},      {"Shift-Tab", 0x0F, 0}, {"Ctrl-C", 0x2E, 0x03},
      {"Ctrl-Break", 0x00, 0},   {"KP-Plus", 0x4E, '+'}, {"KP-Minus", 0x4A, '-'},
      {"KP-7", 0x47, '7'},       {"KP-0", 0x52, '0'},    {"a", 0x1E, 'a'},
      {"A", 0x1E, 'A'},          {"z", 0x2C, 'z'},       {"q", 0x10, 'q'},
      {"1", 0x02, '1'},          {"0", 0x0B, '0'},       {"Up", 0x48, 0},
      {"PgDn", 0x51, 0},         {"Del", 0x53, 0},       {"0x2E/0x03", 0x2E, 0x03},
      {"0x4a/0x2D", 0x4A, 0x2D}, {"0x0/0x0", 0, 0},
  };
  for (const Case& c : cases) {
    const auto key = keyByName(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(*key, (KeyPress{c.scan, c.character})) << c.name;
  }
  for (const char* bad : {"", "Escap", "F11", "0x123/0x00", "0x2E", "2E/03", "0xZZ/0x00", "aa"})
    EXPECT_FALSE(keyByName(bad)) << bad;
  EXPECT_EQ(nameOfKey({0x68, 0}), "Alt-F1");
  // A pair without a name is written in the hexadecimal form that keyByName can read back.
  EXPECT_EQ(nameOfKey({0x7F, 0x01}), "0x7F/0x01");
  // Every name of the table finds its own key.
  for (const KeyName& entry : keyNames()) EXPECT_EQ(keyByName(entry.name), entry.key) << entry.name;
  // The keys the player itself looks for are what their names deliver.
  const std::pair<const char*, KeyPress> playerKeys[] = {
      {"Escape", key::kEscape},        {"Enter", key::kEnter},
      {"Space", key::kSpace},          {"Shift-Tab", key::kShiftTab},
      {"Ctrl-C", key::kCtrlC},         {"Ctrl-Break", key::kCtrlBreak},
      {"KP-Minus", key::kKeypadMinus}, {"KP-Plus", key::kKeypadPlus},
      {"Alt-F1", key::kAltF1},         {"Alt-F10", key::kAltF10}};
  for (const auto& [name, pair] : playerKeys) EXPECT_EQ(keyByName(name), pair) << name;
}

TEST(KeyScript, GoodLines) {
  std::string error;
  // The text mixes in comments, a blank line, a tab, a carriage return and a last line without a
  // newline. Times are in milliseconds and become whole microseconds: 250.0004 gives 250000 and
  // 250.5 gives 250500. The list is sorted, so the Enter from the first key line comes third.
  const auto keys = parseKeyScript(
      "# a show's keys\n"
      "1500 Enter\n"
      "\n"
      "  250.5\tAlt-F1   # hold\r\n"
      "250.0004 0x2E/0x03\n"
      "3000 a",
      error);
  ASSERT_TRUE(keys) << error;
  ASSERT_EQ(keys->size(), 4u);
  EXPECT_EQ((*keys)[0].atMicros, 250000u);  // in time order; equal times keep their order
  EXPECT_EQ((*keys)[0].key, (KeyPress{0x2E, 0x03}));
  EXPECT_EQ((*keys)[1].atMicros, 250500u);
  EXPECT_EQ((*keys)[1].key, (KeyPress{0x68, 0}));
  EXPECT_EQ((*keys)[2].atMicros, 1500000u);
  EXPECT_EQ((*keys)[3].key, (KeyPress{0x1E, 'a'}));
  // An empty text is a valid script with no keys, not a failure.
  EXPECT_TRUE(parseKeyScript("", error)->empty());
}

TEST(KeyScript, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {"100 Enter\n200 Nokey\n", "line 2"},
      {"Enter\n", "line 1"},
      {"-5 Enter\n", "line 1"},
      {"1e3 Enter\n", "line 1"},
      {"100. Enter\n", "line 1"},
      {"100 Enter Space\n", "one key a line"},
      {"# ok\n\nabc Escape\n", "line 3"},
      {"99999999999999 Escape\n", "line 1"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(HeadlessHost, KeysArriveAtTheirTimesAndASpentScriptEndsTheRun) {
  HeadlessSettings settings;
  settings.catchSignals = false;
  settings.keys = {{1000, {0x1C, 0x0D}}};
  HeadlessHost host(settings);
  EXPECT_FALSE(host.keyWaiting());
  // Reading ahead of time moves the host's clock to the key's time, which is why nowMicros gives
  // exactly 1000.
  EXPECT_EQ(host.readKey(), (KeyPress{0x1C, 0x0D}));
  EXPECT_EQ(host.nowMicros(), 1000u);
  // With no key left this wait could never end, so it ends the run instead.
  EXPECT_THROW(host.waitForKey(), QuitRequest);
}

TEST(HeadlessHost, AnInterruptSignalEndsTheRunAtTheNextWait) {
  HeadlessHost host({});
  // Must come before the raise; with the default action SIGINT would end the test process.
  host.installHandlers();
  std::raise(SIGINT);
  // The signal is only noted when it arrives; the exception comes from the next call into the
  // host.
  EXPECT_THROW(host.chargeWork(50), QuitRequest);
  host.chargeWork(50);  // noted once
  std::raise(SIGTERM);
  // Caught by hand because the reason has to be compared as well.
  try {
    host.sleepUntilMicros(1000);
    FAIL() << "the signal was not noticed";
  } catch (const QuitRequest& quit) {
    EXPECT_EQ(quit.reason, "terminated");
  }
  host.restoreHandlers();
}

}  // namespace
}  // namespace projector
