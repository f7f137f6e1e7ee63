// Paths of the routing tables entered into the bucket grid and taken out.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// The four path operations: the cells of every segment of the node's routed
// (fanout) path, and of every via after the first vertex, as the horizontal
// segment of the via's largest pad. Removing the routed path enters the
// fanout path again, since one entry stands for both.
bool InsertPathIntoGrid(Engine& e, int32_t node);
bool InsertFanoutIntoGrid(Engine& e, int32_t node);
bool RemovePathFromGrid(Engine& e, int32_t node);
void RemoveFanoutFromGrid(Engine& e, int32_t node);

}  // namespace lrt
