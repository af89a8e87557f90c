#include "platform/common/stop_signals.h"

#include <array>
#include <atomic>
#include <csignal>

namespace projector::stop_signals {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach only state like this, so it is process-wide.
std::atomic<int> firstSignal{0};
std::atomic<int> pendingSignal{0};
std::array<struct sigaction, kSignals.size()> previous{};
// Which of them install() took over (and restore() gives back).
std::array<bool, kSignals.size()> noted{};

extern "C" void noteStopSignal(int signal, siginfo_t* info, void* context) {
  int none = 0;
  firstSignal.compare_exchange_strong(none, signal);
  pendingSignal.store(signal);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (kSignals[i] != signal) continue;
    const struct sigaction& before = previous[i];
    if (before.sa_flags & SA_SIGINFO) {
      if (before.sa_sigaction) before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN &&
               before.sa_handler != nullptr) {
      before.sa_handler(signal);
    }
  }
}

}  // namespace

bool install() {
  bool installed = false;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction current {};
    sigaction(kSignals[i], nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == noteStopSignal) continue;
    // A hang-up ignored by whoever started us stays ignored: that is what nohup asks for.
    // An ignored interrupt is noted all the same: shells ignore it in every background job
    // without being asked, and an interrupt sent to the player on purpose must still end it.
    if (kSignals[i] == SIGHUP && !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_sigaction = noteStopSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[i], &action, &previous[i]);
    noted[i] = true;
    installed = true;
  }
  return installed;
}

void restore() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (noted[i]) sigaction(kSignals[i], &previous[i], nullptr);
    noted[i] = false;
  }
}

int caught() {
  return firstSignal.load();
}

int takePending() {
  return pendingSignal.exchange(0);
}

const char* name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

const char* endReason(int signal) {
  switch (signal) {
    case SIGTERM:
      return "terminated";
    case SIGHUP:
      return "hung up";
    default:
      return "interrupted";
  }
}

}  // namespace projector::stop_signals
