/*
 * Keeps the frame's two shared settings: the profile of the running library and a pointer to its
 * main window, which is not owned here.
 */
#include "frame/library.h"

#include "platform/runtime/basic/errors.h"

namespace frame {

const LibraryProfile kLayoutEditor{"QRTLAYED", "Qrtlayed", "LAYFSI.MEN", true, false, {}};
const LibraryProfile kPostProcessor{"QRTLAYPS", "Qrtlayps", "PSTFSI.MEN", false, true, {}};
const LibraryProfile kRouterFrontEnd{"QRTLAYRT", "Qrtlayrt", "ROUTFSI.MEN", true, true, {}};

namespace {
// Must stay below kLayoutEditor: objects in one source file are initialised in the order they are
// defined.
LibraryProfile libraryProfile = kLayoutEditor;
MainWindow* mainWindow = nullptr;
}  // namespace

void UseLibrary(const LibraryProfile& profile) { libraryProfile = profile; }
const LibraryProfile& Library() { return libraryProfile; }

void SetMainForm(MainWindow* window) { mainWindow = window; }
bool HasMainForm() { return mainWindow != nullptr; }
MainWindow& MainForm() {
  if (mainWindow == nullptr) rt::Raise(91, "Object variable or With block variable not set");
  return *mainWindow;
}

}  // namespace frame
