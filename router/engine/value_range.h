// The range of every coordinate, size, width and clearance the engine
// accepts: the board's +-220,000,000 units. Whatever lies inside is computed
// without overflow (products and sums of two or more such values in 64
// bits); a value outside is refused at load, naming the object and value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "router/engine/error_state.h"

namespace lrt {

constexpr int32_t kValueLimit = 220000000;

inline bool InValueRange(int64_t v) { return v >= -kValueLimit && v <= kValueLimit; }

// Widths and distances derived from several legal values (a probe of a
// width plus clearances) are cut at four times the limit: wider than any
// board, so nothing is lost, and a coordinate plus or minus such a width
// still fits 32 bits.
constexpr int32_t kSpanLimit = 4 * kValueLimit;
inline int32_t ClampSpan(int64_t v) {
  return static_cast<int32_t>(v < -kSpanLimit ? -kSpanLimit : (v > kSpanLimit ? kSpanLimit : v));
}

// Fails with (location, 422) and the detail "<object>: <name> = <value>";
// false.
bool RefuseValue(ErrorState& error, int32_t location, const std::string& object, const char* name,
                 int64_t value);

// True when every named value lies within the range; otherwise refuses the
// first that does not.
bool CheckValues(ErrorState& error, int32_t location, const std::string& object,
                 std::initializer_list<std::pair<const char*, int64_t>> values);

}  // namespace lrt
