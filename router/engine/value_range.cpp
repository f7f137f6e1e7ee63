#include "router/engine/value_range.h"

namespace lrt {

bool CheckValues(ErrorState& error, int32_t location, const std::string& object,
                 std::initializer_list<std::pair<const char*, int64_t>> values) {
  for (const auto& [name, value] : values) {
    if (InValueRange(value)) continue;
    error.Fail(location, kReasonValueOutOfRange);
    error.detail = object + ": " + name + " = " + std::to_string(value);
    return false;
  }
  return true;
}

}  // namespace lrt
