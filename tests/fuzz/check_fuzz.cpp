// The clearance engine reading exchange files: the input's first twelve
// bytes are the three values, the next four how many of the remaining bytes
// form the pad file, the rest the trace file. Whatever the bytes, the call
// ends with a result of the engine's, a malformed file gives -1 and leaves no
// errors, and the error file holds whole records: at most 100 errors of types
// 1..6, each followed by its other places of types -6..-1.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/check.h"
#include "platform/kernel.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int32_t Word(const uint8_t* data, size_t size, size_t at) {
  int32_t v = 0;
  if (at + 4 <= size) std::memcpy(&v, data + at, 4);
  return v;
}

int32_t Fill(const char* name, const uint8_t* data, size_t size) {
  const int32_t file = F_CreateFile(0, name);
  if (file == 0) fuzz::Finding("no file object");
  if (size > 0 && F_Write(file, data, static_cast<int32_t>(size)) != static_cast<int32_t>(size))
    fuzz::Finding("a file object refused its bytes");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (DB_CreateDataBase("Check", "MAINHIER", "MAINPAGE") != 1) fuzz::Finding("no new design");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t values[3] = {Word(data, size, 0), Word(data, size, 4), Word(data, size, 8)};
  const size_t rest = size > 16 ? size - 16 : 0;
  const uint8_t* bytes = data + (size - rest);
  const size_t padBytes = rest == 0 ? 0 : static_cast<uint32_t>(Word(data, size, 12)) % (rest + 1);
  const int32_t pads = Fill("@PADFILE  2", bytes, padBytes);
  const int32_t traces = Fill("@TRACEFILE  2", bytes + padBytes, rest - padBytes);
  const int32_t errors = Fill("@ERRFILE", nullptr, 0);
  const int32_t result = LayCheck(pads, traces, errors, values[0], values[1], values[2]);
  const int32_t length = F_GetLength(errors);
  if (result != CHK_NO_ERROR && result != CHK_ERRORS_FOUND && result != CHK_TOO_MANY_ERRORS &&
      result != CHK_INVALID_INPUT)
    fuzz::Finding("an unknown result " + std::to_string(result));
  if ((padBytes % sizeof(CheckPadRecord) != 0 || (rest - padBytes) % sizeof(CheckTraceRecord) != 0) &&
      result != CHK_INVALID_INPUT)
    fuzz::Finding("a file of broken records was taken");
  if (result == CHK_INVALID_INPUT && length != 0) fuzz::Finding("refused input left errors");
  if (length % 12 != 0) fuzz::Finding("a malformed error file");
  std::vector<CheckErrorRecord> records(static_cast<size_t>(length / 12));
  if (!records.empty()) {
    F_Seek(errors, 0, 0);
    F_Read(errors, records.data(), length);
  }
  int32_t count = 0;
  for (const CheckErrorRecord& e : records) {
    if (std::abs(e.type) < CHK_PADS_TOO_CLOSE || std::abs(e.type) > CHK_TRACES_CROSS)
      fuzz::Finding("an error of no type");
    count += e.type > 0 ? 1 : 0;
  }
  if (!records.empty() && records.front().type < 0) fuzz::Finding("another place before its error");
  if (count > CHK_MAX_ERRORS || (result == CHK_NO_ERROR && count != 0) ||
      (result == CHK_ERRORS_FOUND && count == 0) ||
      (result == CHK_TOO_MANY_ERRORS && count != CHK_MAX_ERRORS))
    fuzz::Finding("the result does not match the errors written");
  for (const int32_t f : {pads, traces, errors}) OM_Delete(DB_FileMap(), f);
  return 0;
}
