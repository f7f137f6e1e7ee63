// The clearance-check engine qrtcheck32, bound by name at its first call.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

inline constexpr const char* kCheckEngineFile = "libqrtcheck32.so";

// LayCheck of the engine into `result`, or with a window file (not 0) its
// LayCheckInWindows (LayCheck where the engine has none); false when the
// engine library or its LayCheck cannot be bound (nothing called).
bool CallLayCheck(int32_t& result, int32_t padFile, int32_t traceFile, int32_t errorFile, int32_t padToPad,
                  int32_t padToTrace, int32_t traceToTrace, int32_t windowFile = 0);

// The library to bind at the next call; empty: the engine beside this
// library, else the loader's search by name.
void SetCheckEngineLibraryPath(const std::string& path);

}  // namespace layed
