#include "layout/verify/net_test.h"

#include <cstddef>

namespace layed {

NetTestState& NetTest() {
  static NetTestState state;
  return state;
}

void ResetNetTestResults() {
  static constexpr std::array<std::size_t, 7> kRecordSizes{36, 48, 48, 48, 76, 16, 48};
  NetTestState& t = NetTest();
  for (std::size_t i = 0; i < t.results.size(); ++i)
    t.results[i].assign(1, std::vector<uint8_t>(kRecordSizes[i], 0));
  t.UnroutesShown = 0;
  t.secondDisplayFlag = 0;
}

// The net test that finds faulty nets is not built yet: there is nothing to
// highlight.
void DrawAllNetTestHighlights(int32_t) {}

}  // namespace layed
