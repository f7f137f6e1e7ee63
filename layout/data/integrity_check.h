// The integrity diagnostics and autofix: broken references between the
// design's nets, nodes, traces, wires and vias found and repaired without
// asking, reported step by step in the information window.
#pragma once

#include <string>

namespace layed {

// Runs the four steps (netlist, traces, wires, vias), rebuilds the id heaps
// and returns the report as the information window shows it.
std::string IntegrityCheck();

}  // namespace layed
