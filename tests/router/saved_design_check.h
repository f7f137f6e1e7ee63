// A check of the design the kernel holds, written apart from the routing
// engine: it reads the saved copper through the kernel alone (traces as
// round-ended segments of each record's own width, pads as their pad items
// on every layer they occupy, placed with the component's rotation and side,
// a plated hole as its barrel, vias as their pad stack on each layer of their
// mask, the board's copper items and copper texts by their strokes; measured on the outer layers and on every
// layer a trace uses) and reports every pair of objects of different nets closer than the clearance, every
// two straight segments of a net sharing a stretch of one line on its layer (the film draws it twice), every
// two drilled holes of any nets whose edges come closer than the clearance, and how many of each net's
// connections the copper joins (a pour area's fill joining the copper of its net on its layer that
// meets it), and every piece of a trace of no length.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace saved_design {

struct Violation {
  // "trace 7 segment 3 (GND)", "via 12 (EN)", "pad U2.1 (VCC)"; or a
  // segment of a net and one drawn along a stretch of it again
  std::string first, second;
  int32_t layer = 0;
  double distance = 0;    // between the copper edges; 0 where they touch or overlap
  bool padsOnly = false;  // two parts' pads: the placement's, not the routing's
};

// Two drilled holes too near: a drill into or beside another hole breaks
// both, of one net or not.
struct Holes {
  std::string first, second;  // "via 12 (EN)", "pad U2.1 (VCC)"
  double apart = 0;           // between the centres: 0 is one place drilled twice
  double gap = 0;             // between the edges; 0 where they overlap
};

struct NetIslands {
  std::string net;
  int32_t pins = 0, islands = 0;  // islands of copper holding the net's pins
};

// The longest run of a trace's copper on one layer: segments one after
// another on that layer, ended by a change of layer or a pad.
struct LayerRun {
  std::string trace;  // "trace 7 (GND)"
  double length = 0;
};

struct Report {
  std::vector<Violation> violations;  // nearest first
  std::vector<Holes> holes;
  // Per net with pins: pins - 1 connections, of which pins - islands are
  // joined by copper; summed over the nets.
  int32_t connections = 0, joined = 0;
  std::vector<NetIslands> split;       // the nets whose pins lie on more than one island
  std::vector<std::string> unchecked;  // copper the check cannot measure
  // Vias a trace meets on a layer where the via has no pad: the drill cuts
  // the trace's end away ("via 12 (EN) on layer 3").
  std::vector<std::string> padlessVias;
  // Pairs of straight segments of a net on a layer along one line sharing a
  // stretch of it (drawn twice on the film): one segment written again, one
  // running along part of another, a trace turning back on itself. Each is
  // among the violations too, at distance 0; the exact repeats (the same
  // ends, either way round) are also counted apart.
  int32_t overlappingSegments = 0, repeatedSegments = 0;
  // Two records of a trace in a row at one place: a piece of no length, a
  // via drilled twice or a pin named twice ("trace 5 records 6 and 7 (GND)").
  std::vector<std::string> piecesOfNoLength;
  std::map<int32_t, LayerRun> longestRuns;  // by layer

  // The first few violations and split nets, one per line.
  std::string Describe(std::size_t most = 10) const;
};

// Copper of different nets closer than clearance (less half a unit, the
// rounding of slanted copper's integer end points) is a violation; a net
// named in netClearances, and a trace segment whose record is labelled with
// a larger gap, keeps the larger of the two from every other copper.
Report CheckSavedDesign(int32_t clearance, const std::map<std::string, int32_t>& netClearances = {});

// The violations that take in a copper item (tear drops, pour areas), each
// as "first / second: distance".
std::vector<std::string> CopperItemViolations(const Report& report);

}  // namespace saved_design
