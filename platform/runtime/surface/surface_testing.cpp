// The surfaces' and the printer's part of the test fixture.
#include <cstdio>

#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"

namespace rt::testing {

namespace {

void BeginSurfaces() {
  gdi::ResetSurfaces();
  ResetPrinter();
  SetPrintFolder("");
  gdi::EnableDrawLog(gdi::kAllSurfaces, true);
}

void EndSurfaces(std::vector<std::string>& failures) {
  char text[96];
  for (gdi::HDC h : gdi::LiveMemorySurfaces()) {
    std::snprintf(text, sizeof text, "memory surface %08X was not deleted", static_cast<unsigned>(h));
    failures.push_back(text);
  }
  for (int32_t h : gdi::LiveMetafileHandles()) {
    std::snprintf(text, sizeof text, "metafile handle %08X was not released", static_cast<unsigned>(h));
    failures.push_back(text);
  }
  gdi::ResetSurfaces();
  ResetPrinter();
  gdi::EnableDrawLog(gdi::kAllSurfaces, false);
}

// Begins after the folders (the print folder lies on drive C:).
const bool kSurfaces = detail::RegisterFixturePart({"surfaces", 5, BeginSurfaces, EndSurfaces});

}  // namespace

void Fixture::SetPrinters(int32_t n) { SetInstalledPrinters(n); }

}  // namespace rt::testing
