/*
 * Hands out edit mode entries from a static table, whose slot 0 stays unused, and resets its
 * fallback entry on every request.
 */
#include "layout/editing/edit_modes.h"

#include <array>

namespace layed {

EditModeEntry& EditModes(int32_t mode) {
  static std::array<EditModeEntry, kEditModeCount + 1> entries;
  if (mode < 1 || mode > kEditModeCount) {
    static EditModeEntry none;
    none = EditModeEntry{};
    return none;
  }
  return entries[static_cast<size_t>(mode)];
}

}  // namespace layed
