/*
 * Disables the router's main window, then shows the form without waiting.
 */
#include "router/frontend/rtmain_modeless.h"

#include "platform/runtime/forms/forms.h"
#include "router/frontend/rtmain.h"

namespace layrt {

void ShowFormModeless(rt::Form& form) {
  rt::Default<RTMAIN>().SetEnabled(false);
  form.Show(0);
}

}  // namespace layrt
