#include "platform/common/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace projector {
namespace {

struct sigaction current(int signal) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now;
}

bool noted(int signal) {
  return (current(signal).sa_flags & SA_SIGINFO) != 0;
}

// Started under nohup, the program must live through a hang-up: an ignored hang-up stays
// ignored, and restore() gives back only what install() took. An interrupt that the shell
// ignores for a background job is noted all the same (a test runner started in the background
// must still be able to interrupt the player).
TEST(StopSignals, AnIgnoredHangUpStaysIgnoredAnIgnoredInterruptIsNoted) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction hangUpBefore {};
  struct sigaction interruptBefore {};
  sigaction(SIGHUP, &ignore, &hangUpBefore);
  sigaction(SIGINT, &ignore, &interruptBefore);

  const bool installed = stop_signals::install();
  EXPECT_EQ(current(SIGHUP).sa_handler, SIG_IGN);
  EXPECT_TRUE(noted(SIGINT));
  EXPECT_TRUE(noted(SIGTERM));
  std::raise(SIGHUP);
  EXPECT_EQ(stop_signals::takePending(), 0);

  if (installed) {
    stop_signals::restore();
    EXPECT_EQ(current(SIGHUP).sa_handler, SIG_IGN);
    EXPECT_EQ(current(SIGINT).sa_handler, SIG_IGN);
  }
  sigaction(SIGHUP, &hangUpBefore, nullptr);
  sigaction(SIGINT, &interruptBefore, nullptr);
}

}  // namespace
}  // namespace projector
