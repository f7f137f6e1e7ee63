/*
 * Moves whole records between the kernel's file objects and vectors. Both readers share one
 * template that takes an object complete or refuses it; pads and traces are then range-checked and
 * turned into shapes, while windows are handed on as read. The writer empties its file before it
 * writes.
 */
#include "platform/check/check_files.h"

#include <cstdlib>

#include "platform/kernel.h"

namespace chk {

namespace {

// Widened first, because the magnitude of the lowest int32_t does not fit in 32 bits.
bool InLimit(int32_t v) { return std::abs(int64_t{v}) <= kLimit; }

// Every record of the object, or false when it holds no whole number of them.
template <typename Record>
bool ReadRecords(int32_t file, std::vector<Record>& records) {
  if (F_File(file) == 0) return false;
  const int32_t length = F_GetLength(file);
  if (length % static_cast<int32_t>(sizeof(Record)) != 0) return false;
  records.resize(static_cast<size_t>(length) / sizeof(Record));
  // An empty object is a valid list of no records, so nothing is read.
  if (length == 0) return true;
  return F_Seek(file, 0, 0) != 0 && F_Read(file, records.data(), length) == length;
}

}  // namespace

bool ReadShapes(int32_t padFile, int32_t traceFile, std::vector<Shape>& shapes) {
  std::vector<CheckPadRecord> pads;
  std::vector<CheckTraceRecord> traces;
  if (!ReadRecords(padFile, pads) || !ReadRecords(traceFile, traces)) return false;
  shapes.clear();
  shapes.reserve(pads.size() + traces.size());
  for (const CheckPadRecord& p : pads) {
    if (p.size < 0 || !InLimit(p.size) || !InLimit(p.x) || !InLimit(p.y)) return false;
    shapes.push_back(PadShape(p));
  }
  for (const CheckTraceRecord& t : traces) {
    // Unlike a pad's size, a width may be negative: TraceShape takes the sign as flat ends.
    if (!InLimit(t.width) || !InLimit(t.x1) || !InLimit(t.y1) || !InLimit(t.x2) || !InLimit(t.y2))
      return false;
    shapes.push_back(TraceShape(t));
  }
  return true;
}

bool ReadWindows(int32_t windowFile, std::vector<CheckWindowRecord>& windows) {
  return ReadRecords(windowFile, windows);
}

bool WriteErrors(int32_t errorFile, const std::vector<CheckErrorRecord>& errors) {
  if (F_SetLength(errorFile, 0) == 0 || F_Seek(errorFile, 0, 0) == 0) return false;
  const auto bytes = static_cast<int32_t>(errors.size() * sizeof(CheckErrorRecord));
  if (bytes == 0) return true;
  if (F_Write(errorFile, errors.data(), bytes) == bytes) return true;
  // Drops a partly written list, so that no reader takes it for the full one.
  F_SetLength(errorFile, 0);
  return false;
}

}  // namespace chk
