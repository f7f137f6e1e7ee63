// Fanout generation over one side's pads, and the whole run over both sides
// with its report of the pads left pending.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout/automation/fanout/fanout_pads.h"

namespace layed {

// Shows a progress line at once (the main window's message line).
using FanoutProgress = std::function<void(const std::string& line)>;

// Tries every pending pad at 0, 90, 180 and 270 degrees in turn, each pad in
// the first of its allowed directions where a fanout is made; reports each try.
void GenerateFanouts(FanoutSide& side, const FanoutProgress& progress);

struct FanoutRunResult {
  std::string report;   // the pads left pending, by side and net, with totals
  int32_t pending = 0;  // over both sides
};

// Component side, then solder side: the pads of the records of that side are
// collected and fanned out, each record's via fields taken anew from its via
// type. The layer-visibility mask is put back after each side.
FanoutRunResult RunFanoutGeneration(const std::vector<FanoutNetRecord>& nets, const FanoutProgress& progress);

}  // namespace layed
