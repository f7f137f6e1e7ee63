// An event a combo box has from its list base, in the form an array of combo
// boxes connects it with.
#pragma once

#include "platform/runtime/controls/controls_list.h"

namespace layrt {

template <class... A>
auto ComboEvent(rt::Event<A...> rt::ListControl::*event) {
  return static_cast<rt::Event<A...> rt::ComboBox::*>(event);
}

}  // namespace layrt
