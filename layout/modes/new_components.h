// New layout components in the Components mode: one from the part or
// package library dialog, or a copy of a placed component, named from its
// prefix with the next free number.
#pragma once

#include <cstdint>

namespace layed {

// The component the library dialog of `kind` (kPartLibraryDialog or
// kPackageLibraryDialog) describes, made and drawn at (x, y); error 1 when
// the dialog was not accepted or the creation failed.
void CreateComponentFromLibrary(int32_t& error, int32_t kind, int32_t x, int32_t y);
// A copy of the component at (x, y) with its part, package, rotation and
// side and new gates, not yet drawn; its id is left in CurrentComponentInfo
// (0 when nothing was made). A prefix of 11 or more characters, or one
// without a free number, gives error 22.
void CopyComponent(int32_t& error, int32_t componentId, int32_t x, int32_t y);

}  // namespace layed
