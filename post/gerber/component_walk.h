// The walks of the writers over the placed components and their pads.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/kernel_records.h"

namespace layps {

// Each readable component of the design in map order, until `stop` is set.
void ForEachComponent(const int32_t& stop,
                      const std::function<void(int32_t component, const LayoutComponentRecord&)>& visit);

// A pad of a placed component: its entry number, the package entry, the pad
// stack and its record.
struct ComponentPad {
  int32_t entry = 0;
  SymbolEntryRecord place;
  int32_t stack = 0;
  PadStackRecord pad;
};
// Each pad of the component whose pad stack can be read, until `stop` is set.
void ForEachComponentPad(const int32_t& stop, const LayoutComponentRecord& component,
                         const std::function<void(const ComponentPad&)>& visit);

// Whether a film plots the pad's items of `padLayer` (the pad stack's layer
// it shows, flipped for a solder-side part): a surface pad has no copper but
// on the outer layer of its side, as the views show it; its mask, paste and
// silkscreen items are plotted.
bool PadItemsPlotted(const PadStackRecord& pad, int32_t padLayer);

}  // namespace layps
