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

// Started under nohup, the program must live through a hang-up: an ignored signal stays
// ignored while the others are noted, and restore() gives back only what install() took.
TEST(StopSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction hangUpBefore {};
  sigaction(SIGHUP, &ignore, &hangUpBefore);
  const struct sigaction terminateBefore = current(SIGTERM);

  const bool installed = stop_signals::install();
  EXPECT_EQ(current(SIGHUP).sa_handler, SIG_IGN);
  EXPECT_TRUE(noted(SIGTERM));
  EXPECT_TRUE(noted(SIGINT));
  std::raise(SIGHUP);
  EXPECT_EQ(stop_signals::takePending(), 0);

  if (installed) {
    stop_signals::restore();
    EXPECT_EQ(current(SIGHUP).sa_handler, SIG_IGN);
    EXPECT_EQ(current(SIGTERM).sa_handler, terminateBefore.sa_handler);
  }
  sigaction(SIGHUP, &hangUpBefore, nullptr);
}

}  // namespace
}  // namespace projector
