// Replacing the copper of a net, or of every net, by one straight trace
// through its layout pins in nearest-neighbour order on the current layer.
#pragma once

#include <cstdint>

namespace layed {

// The net's layout nodes into the node lists, each next one the nearest of
// the rest to the one before (the first of equal distances wins).
void OrderNetNodes(int32_t netId);
// Deletes the net's traces with the tear drops of their ends and, unless
// deleteOnly, connects its pins.
void ConnectNetByTrace(int32_t netId, int32_t deleteOnly);
void ConnectAllNets(int32_t deleteOnly);

}  // namespace layed
