// The engine's one entry point: reads the two files, checks, writes the
// error file; no failure leaves it as an exception.
#include <cstdint>
#include <cstdlib>
#include <new>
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

int32_t Check(int32_t padFile, int32_t traceFile, int32_t errorFile, const CheckValues& values) {
  if (F_File(errorFile) == 0) return CHK_INVALID_INPUT;
  std::vector<Shape> shapes;
  if (!ValidValue(values.padToPad) || !ValidValue(values.padToTrace) || !ValidValue(values.traceToTrace) ||
      !ReadShapes(padFile, traceFile, shapes)) {
    WriteErrors(errorFile, {});
    return CHK_INVALID_INPUT;
  }
  const CheckOutcome outcome = FindViolations(shapes, values, CHK_MAX_ERRORS);
  if (!WriteErrors(errorFile, outcome.errors)) return CHK_NO_MEMORY_FOR_ERRORS;
  if (outcome.count == 0) return CHK_NO_ERROR;
  return outcome.count > CHK_MAX_ERRORS ? CHK_TOO_MANY_ERRORS : CHK_ERRORS_FOUND;
}

}  // namespace
}  // namespace chk

extern "C" {

int32_t LayCheck(int32_t padFile, int32_t traceFile, int32_t errorFile, int32_t padToPad, int32_t padToTrace,
                 int32_t traceToTrace) {
  if (chk::failWith != 0) return chk::failWith;
  try {
    return chk::Check(padFile, traceFile, errorFile, {padToPad, padToTrace, traceToTrace});
  } catch (const std::bad_alloc&) {
    return CHK_NO_MEMORY;
  } catch (...) {
    return CHK_NO_MEMORY;
  }
}

void CHK_FailForTests(int32_t result) { chk::failWith = result; }

}  // extern "C"
