// Edits of existing traces that the Traces mode makes on a click: corner
// arcs, a bend point inserted and dragged, the layer of a segment or of a
// whole trace, and the deletion of a trace, segment, point or free points
// after the question.
#pragma once

#include <cstdint>

namespace layed {

// mode 0 traces, 1 the board outline; error non-zero: the caller beeps.
void ToggleCornerArc(int32_t& error, int32_t mode, int32_t x, int32_t y);
// A bend point inserted before the current record and dragged in `state`,
// with function button `button` pressed.
void InsertVertexAndDrag(int32_t& error, int32_t mode, int32_t button, int32_t state, int32_t x, int32_t y);
// The segment from the cursor's prev to cur (choose: the current layer,
// else the opposite side), and the whole trace.
void ChangeEditSegmentLayer(int32_t choose, int32_t redraw, int32_t updateVias);
void ChangeTraceLayer(int32_t choose);
// Function 4 of the Traces and Board Outline modes: the vertex nearest the
// click moved in `moveState`; next to one arc a bend point is inserted on
// the straight side and moved in `insertState` instead; a refusal beeps.
void MoveNearestVertex(int32_t mode, int32_t moveState, int32_t insertState, int32_t x, int32_t y);
// The deletion chosen by the options at the picked trace.
void DeleteTracePart(int32_t& error, int32_t x, int32_t y);

}  // namespace layed
