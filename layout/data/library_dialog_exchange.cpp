/*
 * Keeps one exchange record for the whole program and resets its accepted flag before each run, so
 * an earlier Accept cannot carry over.
 */
#include "layout/data/library_dialog_exchange.h"

#include "frame/dialog_routines.h"

namespace layed {

LibraryDialogExchange& LibraryDialog() {
  static LibraryDialogExchange exchange;
  return exchange;
}

bool RunLibraryDialog(int32_t kind) {
  LibraryDialogExchange& d = LibraryDialog();
  d.accepted = false;
  frame::DialogInitPending() = -1;
  frame::ShowCounted([&d, kind] {
    if (d.show) d.show(kind);
  });
  return d.accepted;
}

}  // namespace layed
