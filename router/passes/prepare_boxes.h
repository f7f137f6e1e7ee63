// Building the bucket grid for a loaded board: sizing and allocation, the
// pads entered into the pad lists, then the copper grouping.
#pragma once

namespace lrt {

struct Engine;

// False with the error state set: the grid, the vertex store or the via-type
// table cannot be had, a pad lies outside the board (401/406), the pad-list
// pool runs out (206/310), or the grouping's buffers cannot be had (their
// own codes).
bool PrepareBoxes(Engine& e);
// Enters every node's pad items into the pad lists of the cells they cover.
bool EnterPads(Engine& e);

}  // namespace lrt
