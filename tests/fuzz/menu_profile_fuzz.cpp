// The menu-profile reader on any lines: each line is stored, skipped, ends
// the profile or is refused, and the table keeps its shape.
#include <cstdint>
#include <sstream>
#include <string>

#include "frame/menu_profile.h"
#include "platform/runtime/forms/project.h"
#include "tests/fuzz/fuzz_support.h"

RT_PROJECT("MenuFuzz", "Qarto32 - Menu Profile Fuzz")

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static frame::ToolboxTable table;
  table = frame::ToolboxTable{};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const frame::ProfileLine kind = frame::ApplyMenuProfileLine(line, table);
    if (kind == frame::ProfileLine::End || kind == frame::ProfileLine::Bad) break;
  }
  for (const auto& mode : table) {
    if (mode.SelectedFunction < 0 || mode.SelectedFunction > 10)
      fuzz::Finding("a selected function " + std::to_string(mode.SelectedFunction) + " of eleven buttons");
    for (const auto& f : mode.Functions)
      if (f.Key.size() != 2)
        fuzz::Finding("a two-letter key of " + std::to_string(f.Key.size()) + " letters");
  }
  return 0;
}
