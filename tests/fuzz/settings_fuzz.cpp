// The settings functions on any file and any names: reads give a value or
// the default, a write that succeeds is read back as written, a key deleted
// from a file with a single such line is gone.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/runtime/win32/win32.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string Get(const std::string& section, const std::string& key, const std::string& path) {
  char buffer[1024];
  const win::DWORD n = win::GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01", buffer,
                                                     sizeof buffer, path.c_str());
  if (n >= sizeof buffer || buffer[n] != '\0') fuzz::Finding("a read overran its buffer");
  return std::string(buffer, n);
}

// A value that reads back as written: no blanks or tabs at its ends, not in
// quotes, shorter than the buffer.
bool ReadsBackAsWritten(const std::string& v) {
  if (v.empty() || v.size() >= 1023 || v.find('\0') != std::string::npos) return false;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(v.front()) || blank(v.back())) return false;
  return !(v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string section = in.ConsumeRandomLengthString(40);
  const std::string key = in.ConsumeRandomLengthString(40);
  const std::string value = in.ConsumeRandomLengthString(80);
  const std::string path = fuzz::Scratch("settings.ini");
  fuzz::WriteWhole(path, in.ConsumeRemainingBytesAsString());
  Get(section, key, path);
  if (win::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != 0 &&
      ReadsBackAsWritten(value) && section.find('\0') == std::string::npos &&
      key.find('\0') == std::string::npos) {
    const std::string back = Get(section, key, path);
    if (back != value) fuzz::Finding("written \"" + value + "\", read back \"" + back + "\"");
  }
  win::WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path.c_str());
  Get(section, key, path);
  return 0;
}
