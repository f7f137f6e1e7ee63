#include "layout/modes/component_list.h"

namespace layed {

void CreateComponentsFromList() {}

}  // namespace layed
