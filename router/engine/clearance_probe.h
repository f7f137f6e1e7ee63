// The clearance probes: every path segment, via and pad item of any node
// whose shape overlaps a probe segment, found through the bucket grid, one
// conflict entry per hit. The probe widens its width by 5 so that copper at
// its very edge counts.
#pragma once

#include <cstdint>
#include <span>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// How much further apart than the engine's clearance the copper of the two
// nodes' nets keeps: a net whose saved copper carries a larger gap keeps
// that from every other net, and every other net from it. 0 within a net
// and against the board outline.
int32_t ExtraClearance(const Engine& e, int32_t pin, int32_t node);
// The largest ExtraClearance of any two nets.
int32_t WidestExtraClearance(const Engine& e);

// All enabled copper layers, hits with box and layer, into the conflict
// buffer. True when every covered cell was examined; false with 3/112 (paths)
// or 2/112 (pads) when the buffer overflowed. The probe is left normalised
// with its direction bits set and its own width. With a pin given, copper of
// another net is met from its ExtraClearance further away as well.
bool CollectConflicts(Engine& e, Segment& probe, int32_t forPin = 0);
// The probe's layer only, hits without box and layer, into the layer conflict
// buffer; overflow 413/116 or 414/116.
bool CollectLayerConflicts(Engine& e, Segment& probe, int32_t forPin = 0);
// True when the copper a-b on the layer keeps reach (its half width plus the
// clearance), and the pair's ExtraClearance beyond it, from every other
// net's copper the probe collects there, measured exactly: segments and vias
// as round-ended shapes of their width and size, pads by their item boxes.
// False also when the probe overflows. With `among` given, only the copper
// of those nodes is measured (each of the measures below takes it alike).
bool ProbedCopperKeepsReach(Engine& e, int32_t pin, Segment probe, Point a, Point b, double reach,
                            int32_t layer, std::span<const int32_t> among = {});
// True when the copper of the segment a-b (round-ended), at the width it is
// written with, keeps the clearance from every other net's copper on its
// layer: exact against segments and vias, against the boxes of pad items;
// false also when the probe overflows.
bool CopperKeepsClearance(Engine& e, int32_t pin, Point a, Point b, int32_t width, int32_t layer,
                          int32_t clearance, std::span<const int32_t> among = {});
// True when the hole of a via of the type at p keeps the clearance from the
// drill of every via of the pin's net (or of its own paths) in the grid at
// another place, and from the plated hole of every drilled pin of the net
// not at p: two drills closer break into each other at the board house.
// A type outside the via-type table has no hole. False also when the probe
// overflows.
bool HolesOfTheNetKeepClearance(Engine& e, int32_t pin, Point p, int32_t viaType, int32_t clearance,
                                std::span<const int32_t> among = {});
// True when a via of the type at p keeps the clearance from every other
// net's copper, its pad on each layer measured as a disc of that layer's
// size, and its drill the clearance from the holes of the net's vias at
// other places; false also when a probe overflows.
bool ViaKeepsClearance(Engine& e, int32_t pin, Point p, int32_t viaType, int32_t clearance,
                       std::span<const int32_t> among = {});
// Every segment and every via after the first vertex of the chain from head,
// a path of the pin, as above.
bool ChainKeepsClearance(Engine& e, int32_t pin, int32_t head, int32_t clearance,
                         std::span<const int32_t> among = {});
// The pin's routed and fanout paths as above, and the drill of every via on
// them the clearance from the holes of the net's vias at other places.
bool PinPathsKeepClearance(Engine& e, int32_t pin, int32_t clearance, std::span<const int32_t> among = {});

}  // namespace lrt
