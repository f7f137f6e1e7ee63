// A dialog's controls as one table: caption with its message number, and
// where each sits (twips, in its container).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace rt {
class Control;
}  // namespace rt

namespace layed {

struct PlacedControl {
  rt::Control& control;
  const char* caption;  // set where the control has one
  const char* tag;      // the caption's message number, or ""
  int32_t left, top, width, height;
};

void PlaceControls(std::initializer_list<PlacedControl> controls);

}  // namespace layed
