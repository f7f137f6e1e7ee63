// No exception leaves an export: each body runs under the runtime's guard,
// which records the error and returns the export's failure result.
#pragma once

#include <cstdint>

#include "platform/runtime/basic/errors.h"

namespace lrt {

template <class F>
int32_t Guard(const char* name, F&& body, int32_t failResult = 0) {
  return rt::GuardExport(static_cast<F&&>(body), failResult, name);
}

}  // namespace lrt
