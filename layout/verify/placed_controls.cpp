/*
 * Applies a table of captions, tags and positions to a dialog's controls, leaving out the caption
 * where a control has none.
 */
#include "layout/verify/placed_controls.h"

#include "platform/runtime/forms/forms.h"

namespace layed {

void PlaceControls(std::initializer_list<PlacedControl> controls) {
  for (const PlacedControl& p : controls) {
    if (p.control.HasCaption()) p.control.SetCaption(p.caption);
    p.control.SetTag(p.tag);
    p.control.Move(p.left, p.top, p.width, p.height);
  }
}

}  // namespace layed
