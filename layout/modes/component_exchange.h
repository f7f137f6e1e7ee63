// The part or package of a placed component exchanged in place: name,
// position, rotation and side kept, surviving gates keeping their identity,
// position and page, the connections of pins the new package lacks removed.
#pragma once

#include <cstdint>

namespace layed {

// For CurrentComponent: a part exchange when it has a part, a part
// assignment when it has none and option 0 is down, else a package
// exchange; through the library dialog in its exchange mode. error is the
// component read's result.
void ChangeComponentPartOrPackage(int32_t& error);

}  // namespace layed
