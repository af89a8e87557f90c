/*
 * Appends plays to a capped list; one that cannot be stored is counted instead.
 */
#include "run/run_stats.h"

namespace projector {

void RunStats::addPlay(PlayRecord play) noexcept {
  if (keepPlays && plays.size() < kMaxListedPlays) {
    try {
      plays.push_back(std::move(play));
      return;
    } catch (...) {
    }
  }
  ++playsNotListed;
}

}  // namespace projector
