/*
 * Checks named values in order against the engine's range and records the first offender in the
 * shared error state.
 */
#include "router/engine/value_range.h"

#include <cstdio>

namespace lrt {

bool RefuseValue(ErrorState& error, int32_t location, const std::string& object, const char* name,
                 int64_t value) {
  error.Fail(location, kReasonValueOutOfRange);
  const std::string text = object + ": " + name + " = " + std::to_string(value);
  std::snprintf(error.detail, sizeof error.detail, "%s", text.c_str());
  // The constant false lets a caller refuse and return in one statement, as CheckValues does.
  return false;
}

bool CheckValues(ErrorState& error, int32_t location, const std::string& object,
                 std::initializer_list<std::pair<const char*, int64_t>> values) {
  for (const auto& [name, value] : values)
    if (!InValueRange(value)) return RefuseValue(error, location, object, name, value);
  return true;
}

}  // namespace lrt
