/*
 * Hands callers one shared view state, built on the first call.
 */
#include "layout/data/view_state.h"

namespace layed {

ViewState& View() {
  static ViewState state;
  return state;
}

}  // namespace layed
