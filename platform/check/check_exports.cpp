// The engine's entry points: read the two files (and the windows), check,
// write the error file; no failure leaves them as an exception.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/check.h"
#include "platform/check/check_engine.h"
#include "platform/check/check_files.h"
#include "platform/check_test.h"
#include "platform/kernel.h"

namespace chk {
namespace {

int32_t failWith = 0;

bool ValidValue(int32_t v) { return v >= -1 && v <= kLimit; }

// Without `windowed` no windows are read.
int32_t Check(int32_t padFile, int32_t traceFile, int32_t errorFile, const CheckValues& values, bool windowed,
              int32_t windowFile) {
  if (F_File(errorFile) == 0) return CHK_INVALID_INPUT;
  std::vector<Shape> shapes;
  std::vector<CheckWindowRecord> windows;
  if (!ValidValue(values.padToPad) || !ValidValue(values.padToTrace) || !ValidValue(values.traceToTrace) ||
      !ReadShapes(padFile, traceFile, shapes) || (windowed && !ReadWindows(windowFile, windows))) {
    WriteErrors(errorFile, {});
    return CHK_INVALID_INPUT;
  }
  const CheckOutcome outcome = FindViolations(shapes, values, CHK_MAX_ERRORS, windows);
  if (!WriteErrors(errorFile, outcome.errors)) return CHK_NO_MEMORY_FOR_ERRORS;
  if (outcome.count == 0) return CHK_NO_ERROR;
  return outcome.count > CHK_MAX_ERRORS ? CHK_TOO_MANY_ERRORS : CHK_ERRORS_FOUND;
}

// Check, with a failure of memory as its result.
int32_t Guarded(int32_t padFile, int32_t traceFile, int32_t errorFile, const CheckValues& values,
                bool windowed, int32_t windowFile) {
  if (failWith != 0) return failWith;
  try {
    return Check(padFile, traceFile, errorFile, values, windowed, windowFile);
  } catch (...) {
    return CHK_NO_MEMORY;
  }
}

}  // namespace
}  // namespace chk

extern "C" {

int32_t LayCheck(int32_t padFile, int32_t traceFile, int32_t errorFile, int32_t padToPad, int32_t padToTrace,
                 int32_t traceToTrace) {
  return chk::Guarded(padFile, traceFile, errorFile, {padToPad, padToTrace, traceToTrace}, false, 0);
}

int32_t LayCheckInWindows(int32_t padFile, int32_t traceFile, int32_t errorFile, int32_t padToPad,
                          int32_t padToTrace, int32_t traceToTrace, int32_t windowFile) {
  return chk::Guarded(padFile, traceFile, errorFile, {padToPad, padToTrace, traceToTrace}, true, windowFile);
}

void CHK_FailForTests(int32_t result) { chk::failWith = result; }

}  // extern "C"
