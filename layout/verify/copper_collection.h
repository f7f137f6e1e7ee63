// The copper the clearance check covers, written into the pad and trace files
// of its layers: component pads and oversized holes, the components' graphic
// items and texts, the copper items and pour outlines of "@COPPAR", the free
// layout texts, the traces with their arcs and vias, and the free vias. Each
// collector shows its progress line first and returns as soon as the stop
// flag is set or the run is cancelled.
#pragma once

#include <cstdint>

namespace layed {

// Marks of the run on kernel objects, cleared by the end of every pass.
inline constexpr int32_t kViaInCheck = 0x4000;     // via of the checked area
inline constexpr int32_t kViaPadPending = 0x2000;  // via pad not yet written
inline constexpr int32_t kInCheck = 0x1000;        // trace or component of the check

void CollectComponentPads(bool& stop);
// Pass 0: the copper items without the pour outlines.
void CollectCopperItems(bool& stop);
// Pass 1: the pour outlines alone.
void CollectPourOutlines(bool& stop);
void CollectComponentItems(bool& stop);
void CollectLayoutTexts(bool& stop);
void CollectTraces(bool& stop);
// The vias of the traces alone, each with its trace's net: the pad-to-pad
// test without the traces' copper takes a via of a trace as part of its net.
void CollectTraceVias(bool& stop);
void CollectFreeVias(bool& stop);

}  // namespace layed
