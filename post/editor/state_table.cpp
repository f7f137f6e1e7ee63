/*
 * Holds the editor's shared variables and window hooks, each a single object made on first use,
 * and finds an edit state's entry.
 */
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/state_families.h"

namespace layps {

PostEditVars& EditVars() {
  static PostEditVars vars;
  return vars;
}

PostEditWindow& EditWindow() {
  static PostEditWindow window;
  return window;
}

const EditStateEntry& EditStateOf(int32_t state) {
  static const EditStateTable table = [] {
    EditStateTable t{};
    AddQueryStates(t);
    AddItemStates(t);
    AddBlockStates(t);
    AddDimensionStates(t);
    AddTextStates(t);
    AddCopperStates(t);
    AddBitmapStates(t);
    return t;
  }();
  static const EditStateEntry kNone{};
  // A state outside 0..99 gets the empty entry, whose band TrackRubberBand then skips.
  return state >= 0 && state < static_cast<int32_t>(table.size()) ? table[static_cast<size_t>(state)] : kNone;
}

}  // namespace layps
