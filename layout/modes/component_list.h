// Components made or moved from a typed list (the component list dialog).
#pragma once

namespace layed {

// The list dialog is not built yet: nothing is made.
void CreateComponentsFromList();

}  // namespace layed
