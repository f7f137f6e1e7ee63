/*
 * Marks nodes with the current probe's stamp, so starting a probe rarely clears the array.
 */
#include "router/engine/visited_nodes.h"

#include <cstddef>

namespace lrt {

void VisitedNodes::Start(int32_t nodeCount) {
  // Raising UINT32_MAX would wrap to 0, the value of cleared entries.
  if (stamps_.size() < static_cast<std::size_t>(nodeCount) + 1 || stamp_ == UINT32_MAX) {
    stamps_.assign(static_cast<std::size_t>(nodeCount) + 1, 0);
    stamp_ = 0;
  }
  ++stamp_;
}

bool VisitedNodes::Visit(int32_t node) {
  if (node < 0 || static_cast<std::size_t>(node) >= stamps_.size()) return false;
  if (stamps_[node] == stamp_) return false;
  stamps_[node] = stamp_;
  return true;
}

}  // namespace lrt
