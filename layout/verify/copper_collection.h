// The copper the clearance check covers, written into the pad and trace files
// of its layers: component pads and oversized holes, the components' graphic
// items and texts, the copper items and pour outlines of "@COPPAR" (and the
// tear drops of the relieve symbol "@AGAPMSK"), the free
// layout texts, the traces with their arcs and vias, the free vias, and the
// pour copper of one net as the film fills it. Each
// collector shows its progress line first and returns as soon as the stop
// flag is set or the run is cancelled.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/automation/copper_areas.h"
#include "platform/kernel_records.h"

namespace layed {

// Marks of the run on kernel objects, cleared by the end of every pass.
inline constexpr int32_t kViaInCheck = 0x4000;     // via of the checked area
inline constexpr int32_t kViaPadPending = 0x2000;  // via pad not yet written
inline constexpr int32_t kInCheck = 0x1000;        // trace or component of the check

inline constexpr int32_t kPadItems = 1;           // pad stack items, package graphics, free texts
inline constexpr int32_t kComponentTexts = 2;     // texts of a component
inline constexpr int32_t kTearDropItem = 4;       // a tear drop, in the copper or the relieve symbol
inline constexpr int32_t kMirroredComponent = 2;  // component record flag: on the solder side

// The pads of the components marked for the check (kInCheck), after a
// windowed check marked those around its windows and those with copper
// texts (which may lie anywhere).
void CollectComponentPads(bool& stop);
// The pads of the components marked for the check, as they are marked.
void CollectMarkedComponentPads(bool& stop);
// Pass 0: the copper items without the pour outlines, and the tear drops
// of the relieve symbol.
void CollectCopperItems(bool& stop);
// Pass 1: the pour outlines alone.
void CollectPourOutlines(bool& stop);
void CollectComponentItems(bool& stop);
void CollectLayoutTexts(bool& stop);
void CollectTraces(bool& stop);
// The traces marked for the check (kInCheck), as they are marked: their
// vias and copper.
void CollectMarkedTraces(bool& stop);
// One trace's vias and its copper on the checked layers.
void CollectTraceCopper(bool& stop, int32_t trace);
// The vias of the traces alone, each with its trace's net: the pad-to-pad
// test without the traces' copper takes a via of a trace as part of its net.
void CollectTraceVias(bool& stop);
void CollectFreeVias(bool& stop);
// One free via with a fresh tag, its pad no longer pending.
void CollectFreeVia(bool& stop, int32_t via);
// The via's pads on the checked layers of its mask, and its hole on each of
// them, with the tag; true when one was written.
bool CollectViaPads(bool& stop, const ViaRecord& via, int32_t tag);

// The nets of the pour areas (CollectCopperAreaOutlines), each once, in
// the order of their first area.
std::vector<int32_t> PourNets(const CopperAreaTables& pours);
// The pour copper of `net` on `layer` as the film fills it, tagged with the
// net: each area's outline at no width (the copper ends at its middle) and,
// inside it, lines `spacing` apart (AddPourFill), so that copper lying
// within the area comes within half the spacing of one.
void CollectPourCopper(bool& stop, const CopperAreaTables& pours, int32_t net, int32_t spacing,
                       int32_t layer);

}  // namespace layed
