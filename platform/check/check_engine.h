// One check over the shapes of a layer: a uniform grid finds the pairs
// whose boxes come within the gap, the exact tests decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/check.h"
#include "platform/check/check_shapes.h"

namespace chk {

// The three values of a call: an error lies closer than the value and one
// unit (the gap the caller keeps less one); -1 off.
struct CheckValues {
  int32_t padToPad = -1;
  int32_t padToTrace = -1;
  int32_t traceToTrace = -1;
};

struct CheckOutcome {
  int64_t count = 0;                     // every error found
  std::vector<CheckErrorRecord> errors;  // the first `limit` of them, each with its other places
};

// Pairs of shapes with different tags closer than their value and one, one
// error per pair of regions, each followed by its other places with negated
// types (as platform/check.h states). Errors are ordered
// by their first pair's first shape, then its second, in the order given
// (the pads before the traces). A fault thinned to few places keeps the
// first inside each of `windows` that its error lies outside.
CheckOutcome FindViolations(const std::vector<Shape>& shapes, const CheckValues& values, size_t limit,
                            const std::vector<CheckWindowRecord>& windows = {});

}  // namespace chk
