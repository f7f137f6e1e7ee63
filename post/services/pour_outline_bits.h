// The pour outlines of a symbol (its items of mask 72) kept out of a draw or
// a write of the symbol's drawn items (bit 1) for as long as this lives; each
// outline then gets its own bit back, so the design is as it was.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace layps {

class PourOutlinesHidden {
 public:
  explicit PourOutlinesHidden(int32_t symbolId);
  ~PourOutlinesHidden();
  PourOutlinesHidden(const PourOutlinesHidden&) = delete;
  PourOutlinesHidden& operator=(const PourOutlinesHidden&) = delete;

 private:
  std::vector<std::pair<int32_t, int32_t>> kept_;  // item, its bit 1
};

}  // namespace layps
