// The engine's thin drawing layer over the kernel's G_ functions: the
// scratch metafile that transient pictures are recorded into and played
// through (a second play removes the picture), and the primitives that draw
// and erase one via, one segment, one ratsnest line and one pad-stack item.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"
#include "router/engine/tables.h"

namespace lrt {

struct Engine;
class PointList;

constexpr int32_t kDrawMode = 4;
constexpr int32_t kEraseMode = 6;

bool OpenScratchMetafile(Engine& e);
void CloseScratchMetafile(Engine& e);
// The kernel's play result; -1 with no metafile. Toggles the shown flag.
int32_t PlayScratchMetafile(Engine& e);
// Removes the picture when it is shown, then frees the metafile.
void DeleteScratchMetafile(Engine& e);
void RecordLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A line from the pin to its partner, shown for a moment.
void RecordRatsnestLine(Engine& e, int32_t pin);
// The candidate path through the list's points, left shown in place of the
// previous scratch picture.
void RecordCandidatePath(Engine& e, PointList list);

void SetPadLocation(Engine& e, int32_t x, int32_t y, int32_t angle, bool mirror);
int32_t DrawViaCircle(int32_t x, int32_t y, int32_t diameter);
int32_t EraseViaCircle(const Engine& e, int32_t x, int32_t y, int32_t diameter);
int32_t DrawSegment(const Engine& e, const Segment& s);
int32_t EraseSegment(const Engine& e, const Segment& s);
int32_t DrawRatsnestSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t EraseRatsnestSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The item at the pad location in the colour of the layer.
int32_t DrawPadItem(const Engine& e, const PadStackItemEntry& item, int32_t layer);

}  // namespace lrt
