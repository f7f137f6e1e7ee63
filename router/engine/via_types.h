// The via-type table: the diameters of the kernel's via pad stacks 1..7 on
// every copper layer, read when the bucket grid is allocated.
#pragma once

#include <cstdint>

namespace lrt {

// Allocates the table and fills it from the design's pad-stack map; 0 with
// location 10 and reason 1 or 2 when the table cannot be had.
int32_t BuildViaTypeTable();

}  // namespace lrt
