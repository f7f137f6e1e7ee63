// The nodes already examined by one probe of the grid.
#pragma once

#include <cstdint>
#include <vector>

namespace lrt {

// The nodes already examined by one probe: a stamp per node, so that each
// node is examined once however many cells list it, with no limit on their
// number.
class VisitedNodes {
 public:
  void Start(int32_t nodeCount);
  // True the first time a node is seen since Start.
  bool Visit(int32_t node);

 private:
  std::vector<uint32_t> stamps_;
  uint32_t stamp_ = 0;
};

}  // namespace lrt
