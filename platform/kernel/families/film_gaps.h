// The gaps a film shows for items in place of their own while it is written
// or drawn grown; the design keeps the items' gaps.
#pragma once

#include <cstdint>

#include "platform/kernel/store/design_store.h"

namespace krn {

// The item's film gap when one is set, else its own.
int32_t FilmGap(const Item& item);

}  // namespace krn
