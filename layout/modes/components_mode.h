// The Components mode (edit mode 1) and the operations that belong to it
// alone: locking by name prefix and renaming by prompt.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

// An idle click in the view at (x, y) in database units.
void ComponentsModeClick(int32_t& x, int32_t& y);
// Sets (value 32) or clears (0) the lock of every layout component whose
// name starts with the prefix (blanks around it dropped), case-sensitive.
void LockComponentsByPrefix(const std::string& prefix, int32_t value);
// Asks for the component's new name; refuses an existing name (error 4) or
// one of more than 15 characters (a beep).
void AskRenameComponent(int32_t& error, int32_t componentId);

}  // namespace layed
