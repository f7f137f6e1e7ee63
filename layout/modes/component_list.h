// Components made from a typed list, and the components of a box moved by
// editing their list (the component list dialog).
#pragma once

namespace layed {

// One component per accepted entry, at its place, each on its own: a
// failing entry is reported and skipped.
void CreateComponentsFromList();
// The components in the block's box listed in the coordinate mode; the
// accepted entries move them (side and lock unchanged).
void EditSelectedComponentsAsText();

}  // namespace layed
