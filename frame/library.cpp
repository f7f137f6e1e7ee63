#include "frame/library.h"

#include "platform/runtime/basic/errors.h"

namespace frame {

const LibraryProfile kLayoutEditor{"QRTLAYED", "Qrtlayed", "LAYFSI.MEN", true, false, {}};
const LibraryProfile kPostProcessor{"QRTLAYPS", "Qrtlayps", "PSTFSI.MEN", false, true, {}};
const LibraryProfile kRouterFrontEnd{"QRTLAYRT", "Qrtlayrt", "ROUTFSI.MEN", true, true, {}};

namespace {
LibraryProfile g_profile = kLayoutEditor;
MainWindow* g_main = nullptr;
}  // namespace

void UseLibrary(const LibraryProfile& profile) { g_profile = profile; }
const LibraryProfile& Library() { return g_profile; }

void SetMainForm(MainWindow* window) { g_main = window; }
bool HasMainForm() { return g_main != nullptr; }
MainWindow& MainForm() {
  if (g_main == nullptr) rt::Raise(91, "Object variable or With block variable not set");
  return *g_main;
}

}  // namespace frame
