// The message catalogue reader on any bytes: every text is one line of the
// file, without its line end.
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/messages/catalogue_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  for (const auto& [number, text] : msg::ReadCatalogue(in)) {
    if (text.find('\n') != std::string::npos) fuzz::Finding("a text holds a line end");
    if (bytes.find("=" + text) == std::string::npos) fuzz::Finding("a text that is not in the file");
  }
  return 0;
}
