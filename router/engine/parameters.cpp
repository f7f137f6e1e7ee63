/*
 * Turns a wrong-direction percentage into a limit that shrinks as it rises.
 */
#include "router/engine/parameters.h"

namespace lrt {

std::optional<int32_t> WrongDirectionLimit(int32_t percentage) {
  const uint32_t p = static_cast<uint32_t>(percentage);
  if (p == 0) return 81280000;
  if (p > 100) return std::nullopt;
  static constexpr int32_t kLimits[10] = {5080000, 2540000, 1778000, 1270000, 889000,
                                          635000,  508000,  381000,  254000,  127000};
  // 1..10 take entry 0, 11..20 entry 1, 100 entry 9.
  return kLimits[(p - 1) / 10];
}

}  // namespace lrt
