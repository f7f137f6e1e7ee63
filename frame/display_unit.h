// The display unit as an index of the unit tables.
#pragma once

#include <cstddef>

namespace frame {

// 0 inch, 1 mm (any setting but 0).
size_t DisplayUnitIndex();

}  // namespace frame
