/*
 * Holds committed copies of pins' paths in the order a trial first touched them. Open empties and
 * arms the list, Keep appends to it, and Take hands it out reversed and disarms it.
 */
#include "router/engine/path_journal.h"

#include <algorithm>
#include <utility>

namespace lrt {

void PathJournal::Open(int32_t trialNet) {
  kept_.clear();
  trialNet_ = trialNet;
  open_ = true;
}

void PathJournal::Close() {
  kept_.clear();
  open_ = false;
}

void PathJournal::Keep(const VertexStore& s, const Table<NodeEntry>& nodes, int32_t pin) {
  if (!open_ || !nodes.Has(pin) || nodes[pin].net == trialNet_) return;
  // The first copy stands: a later one could already hold the trial's committed pushes.
  if (std::any_of(kept_.begin(), kept_.end(), [pin](const Kept& k) { return k.pin == pin; })) return;
  const NodeEntry& n = nodes[pin];
  kept_.push_back({pin, s.CommittedValues(n.routedPath), s.CommittedValues(n.fanoutPath)});
}

std::vector<int32_t> PathJournal::Pins() const {
  std::vector<int32_t> pins;
  for (const Kept& k : kept_) pins.push_back(k.pin);
  return pins;
}

std::vector<PathJournal::Kept> PathJournal::Take() {
  // Moved out first, since Close clears kept_.
  std::vector<Kept> kept = std::move(kept_);
  std::reverse(kept.begin(), kept.end());
  Close();
  return kept;
}

}  // namespace lrt
