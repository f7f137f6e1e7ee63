// How often the screen follows the program while the program pumps.
#pragma once

#include <algorithm>
#include <chrono>

namespace display {

// After a form was shown, hidden, moved or unloaded the screen follows at the
// next pump. Otherwise it follows a few dozen times a second at most, and only
// once the program has had three times as long as the last pump took, so that
// a run pumping at every line it writes keeps most of the time even when the
// screen is slow to repaint.
class PumpPace {
 public:
  using Clock = std::chrono::steady_clock;

  bool Due(Clock::time_point now, bool formsChanged) const {
    return formsChanged || now - lastEnd_ >= std::max<Clock::duration>(kLeast, kShare * lastCost_);
  }
  void Pumped(Clock::time_point started, Clock::time_point ended) {
    lastEnd_ = ended;
    lastCost_ = ended - started;
  }

 private:
  static constexpr std::chrono::milliseconds kLeast{30};
  static constexpr int kShare = 3;
  Clock::time_point lastEnd_{};
  Clock::duration lastCost_{};
};

}  // namespace display
