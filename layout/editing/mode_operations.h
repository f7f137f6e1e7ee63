// The operations of the edit modes that the state steps and the main
// window's mailbox call. Those with an error flag end with `error` 0 when
// they did their work.
#pragma once

#include <cstdint>

namespace layed {

// Components: the component under construction deleted from the design and
// the view; the other members of a component array created.
void DeleteComponentAndRedraw(int32_t componentId);
void CreateComponentArray(int32_t& error);
// The group move (step 0 selects the components in the box, 3 moves the
// group by the vector) and the position swap of two components.
void MoveComponentSelection(int32_t& error, int32_t step, int32_t x, int32_t y);
void SwapComponentPositions(int32_t& error, int32_t step, int32_t x, int32_t y);
// The swap of two pins (the second pick at (x, y)); the gate swap is the
// Traces mode's (TraceOps().swapGates).
void SwapPins(int32_t& error, int32_t x, int32_t y);
// The object of command state `state` drawn into the view port with
// `drawMode` (6 erases it when the state is entered).
void DrawStateInViewPort(int32_t state, int32_t drawMode);

}  // namespace layed
