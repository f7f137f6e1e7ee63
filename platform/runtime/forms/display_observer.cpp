/*
 * Holds one process-wide observer pointer, without owning it, and passes form changes on when it
 * is set.
 */
#include "platform/runtime/forms/display_observer.h"

namespace rt {
namespace {
DisplayObserver* g_observer = nullptr;
}

DisplayObserver* TheDisplayObserver() { return g_observer; }
void SetDisplayObserver(DisplayObserver* observer) { g_observer = observer; }
void NotifyDisplay(Form& form) {
  if (g_observer != nullptr) g_observer->FormChanged(form);
}

}  // namespace rt
