// The aperture-table reader on any file: it returns a table every run can
// draw with (sizes ascending within the limits, D-codes 10..999, none on
// two sizes), which the writer gives back as the same text, or refuses the
// file with an error naming the cause.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/project.h"
#include "post/services/aperture_records.h"
#include "tests/fuzz/fuzz_support.h"

RT_PROJECT("ApertureFuzz", "Qarto32 - Aperture Table Fuzz")

namespace {

constexpr int32_t kSmallest = 254;

// The table read from the text, or an empty vector when it was refused.
std::vector<layps::ApertureEntry> Read(const std::string& text) {
  const std::string path = fuzz::Scratch("table.apt");
  fuzz::WriteWhole(path, text);
  const int16_t file = rt::FreeFile();
  rt::Open(path, rt::OpenMode::Input, file);
  std::vector<layps::ApertureEntry> table;
  try {
    table = layps::ReadApertureRecords(file, kSmallest);
  } catch (const rt::BasicError& e) {
    if (e.Description().empty()) fuzz::Finding("a refusal without its cause");
    table.clear();
  }
  rt::Close(file);
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<layps::ApertureEntry> table =
      Read(std::string(reinterpret_cast<const char*>(data), size));
  if (table.empty()) return 0;
  if (!layps::ApertureTableFault(table, {}, kSmallest).empty()) fuzz::Finding("a table its rules refuse");
  for (size_t i = 2; i < table.size(); ++i)
    if (table[i - 1].size >= table[i].size) fuzz::Finding("sizes out of order");
  const std::string text = layps::ApertureTableText(table);
  if (Read(text) != table) fuzz::Finding("the table written back reads differently: " + text);
  return 0;
}
