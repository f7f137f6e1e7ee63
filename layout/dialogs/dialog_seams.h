// The layout editor's dialogs that the main window's menus open: the active
// layers (LAYACTIV), the via pad-stack editor (LAYVPSTK) and the floating
// toolbox (QRTSHORT). Each applies its own result.
#pragma once

namespace layed {

// Shows LAYACTIV modally; a cancel sets the view's redrawCancelled to -1.
void ShowActiveLayersDialog();
// Shows LAYVPSTK modally.
void ShowViaPadStackDialog();
// Shows QRTSHORT modeless / unloads it.
void ShowFloatingToolbox();
void CloseFloatingToolbox();

}  // namespace layed
