/*
 * Prepares the editor for the environments that show the layout. Each entry forces one display
 * switch on, sets its flags, usually selects the special symbol to edit, and ends in a shared step
 * that applies the colours and redraws. Flags are only switched on by an entry, so
 * ClearEnvironmentFlags has to run first or those of the environment before stay set. Window
 * callbacks are tested before use, so an unset one is skipped.
 */
#include "post/editor/environments.h"

#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"

namespace layps {

namespace {

// SelectSpecialSymbol's kinds.
constexpr int32_t kBoardDimensions = 0;
constexpr int32_t kCopperPour = 3;
constexpr int32_t kBoardNotes = 4;

void ShowDisplay(DisplaySwitch s) {
  if (EditWindow().showDisplay) EditWindow().showDisplay(s);
}

void EnableNotesEntries(bool board) {
  if (EditWindow().enableNotesEntries) EditWindow().enableNotesEntries(board, false);
}

void SelectDrawingLayers() {
  if (EditWindow().selectDrawingLayers) EditWindow().selectDrawingLayers();
}

// The screen colours applied, the layer popup's range and the view redrawn.
void Finish(bool copperLayersOnly) {
  SelectColourSet(0, 1);
  EditVars().CopperLayersOnly = copperLayersOnly ? -1 : 0;
  // The redraw closes every entry, so it runs with the new flags, symbol, colours and layer range
  // already in place.
  if (EditWindow().redrawScreen) EditWindow().redrawScreen();
}

}  // namespace

EditorFlags& Editor() {
  static EditorFlags flags;
  return flags;
}

void ClearEnvironmentFlags() { Editor() = EditorFlags{}; }

void EnterDimensionsEnvironment() {
  ShowDisplay(DisplaySwitch::kDimensions);
  Editor().dimensionsEnvironment = -1;
  Editor().layoutEnvironment = -1;
  SelectSpecialSymbol(kBoardDimensions);
  EnableNotesEntries(false);
  SelectDrawingLayers();
  Finish(false);
}

void EnterCopperEnvironment() {
  ShowDisplay(DisplaySwitch::kCopper);
  Editor().layoutEnvironment = -1;
  Editor().copperEnvironment = -1;
  SelectSpecialSymbol(kCopperPour);
  EnableNotesEntries(false);
  // Only copper passes true here, which limits the layer popup to copper layers.
  Finish(true);
}

void EnterNotesEnvironment() {
  ShowDisplay(DisplaySwitch::kNotes);
  SelectSpecialSymbol(kBoardNotes);
  Editor().layoutEnvironment = -1;
  Editor().notesEnvironment = -1;
  EnableNotesEntries(true);
  SelectDrawingLayers();
  Finish(false);
}

// The edited symbol stays the one of the environment before.
void EnterBitmapsEnvironment() {
  ShowDisplay(DisplaySwitch::kBitmaps);
  Editor().layoutEnvironment = -1;
  Finish(false);
}

}  // namespace layps
