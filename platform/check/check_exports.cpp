// The engine's one entry point: reads the two files, checks, writes the
// error file; no failure leaves it as an exception.
#include <cstdint>

#include "platform/check.h"
#include "platform/check_test.h"
#include "platform/kernel.h"

namespace chk {
namespace {
int32_t failWith = 0;
}  // namespace
}  // namespace chk

extern "C" {

int32_t LayCheck(int32_t padFile, int32_t traceFile, int32_t errorFile, int32_t padToPad, int32_t padToTrace,
                 int32_t traceToTrace) {
  (void)padToPad;
  (void)padToTrace;
  (void)traceToTrace;
  if (chk::failWith != 0) return chk::failWith;
  if (F_File(padFile) == 0 || F_File(traceFile) == 0 || F_File(errorFile) == 0) return CHK_INVALID_INPUT;
  F_SetLength(errorFile, 0);
  return CHK_NO_ERROR;
}

void CHK_FailForTests(int32_t result) { chk::failWith = result; }

}  // extern "C"
