// A menu item's caption and the message number its caption is looked up by.
#pragma once

#include "platform/runtime/controls/controls_menu.h"

namespace layed {

inline void SetMenuItem(rt::Menu& m, const char* caption, const char* tag = "") {
  m.SetCaption(caption);
  m.SetTag(tag);
}

}  // namespace layed
