// The tear-drop options the tear-drop dialogs edit and the tear-drop
// creation reads.
#pragma once

#include <cstdint>

namespace layed {

struct TearDropOptionRecord {
  int32_t scopeOption = 0;
  int32_t onPmdPads = 0, onSmdPads = 0, onVias = 0;
  int32_t sizingOption = 0;
  double ratio = 0;
  int32_t fixedLength = 0;
  int32_t concave = 0;
};
TearDropOptionRecord& TearDropOptions();

}  // namespace layed
