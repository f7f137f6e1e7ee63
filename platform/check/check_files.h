// The engine's reading of the pad and trace files and writing of the error
// file, through the kernel's file objects.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/check.h"
#include "platform/check/check_shapes.h"

namespace chk {

// The pads, then the traces, as shapes; false for a missing object, a length
// that is not a whole number of records, a negative size or a coordinate,
// size or width beyond kLimit.
bool ReadShapes(int32_t padFile, int32_t traceFile, std::vector<Shape>& shapes);

// The window file's records; false for a missing object or a length that
// is not a whole number of records.
bool ReadWindows(int32_t windowFile, std::vector<CheckWindowRecord>& windows);

// Replaces the error file's contents with the records; false when they
// cannot all be written (the file is then left empty).
bool WriteErrors(int32_t errorFile, const std::vector<CheckErrorRecord>& errors);

}  // namespace chk
