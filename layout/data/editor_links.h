// What the design-data routines need of the editor's windows, set by the
// main window when it loads (the post-processor and the front end link the
// data routines without those windows): the running command state, the
// yes/no question at the last mouse position, the net dialogs and the
// panel's trace width and gap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layed {

struct EditorLinks {
  std::function<int32_t()> commandState;                          // none: 0
  std::function<bool(const std::string& question)> confirmYesNo;  // none: no
  std::function<void(bool modal)> showNetDialog;                  // LAYINET; none: cancelled
  std::function<void()> showNetPageWindow;                        // LAYSNET
  std::function<void()> showTextDialog;                           // LAYITEXT, modal
  // Writes "" and then the word into the main window's mailbox F_FrmCmd.
  std::function<void(const std::string& word)> sendFrameCommand;
  // Writes the word into the main window's mailbox F_Bitm ("B" re-highlights
  // the current item, "PANND" pans the view to PanTarget).
  std::function<void(const std::string& word)> bitmapMailbox;
  // The unit menu, disabled while the item property window is loaded.
  std::function<void(bool enabled)> enableUnitMenu;
  // The settings panel's current trace width and gap.
  std::function<int32_t()> traceWidth;
  std::function<int32_t()> traceGap;
  // The panel's corner arc radius ("R:").
  std::function<int32_t()> arcRadius;
  // The item property window LAYITMED: shown non-modal (once) and made
  // topmost; unloaded.
  std::function<void()> showItemEditDialog;
  std::function<void()> unloadItemEditDialog;
};
EditorLinks& Links();

int32_t LinkedCommandState();
int32_t LinkedTraceWidth();
int32_t LinkedTraceGap();
int32_t LinkedArcRadius();

}  // namespace layed
