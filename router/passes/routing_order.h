// The routing order: every connection (a node with its partner) sorted short
// first into one chain through the nodes' next-in-order links, and the
// routing pass that walks it one connection per step.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// A connection as the sort sees it: the node, |dx| and |dy| to its partner and
// the smallest x and y of the two ends.
struct SortEntry {
  int32_t node;
  int32_t dx, dy;
  int32_t minX, minY;
};

// -1 when a goes first, 1 when b does: the key max + min / 2 (exact), then
// the smallest x (or y, when the connections are wider than tall) by the
// rule of the second entry applied to both, then the node. A strict weak
// order, so that any sort gives the same chain.
int32_t CompareSortEntries(const SortEntry& a, const SortEntry& b);

// Builds the chain from the partners; false with 314/1 when the sort buffer
// cannot be had.
bool BuildSortTree(Engine& e);

struct PassStep {
  int32_t routed = 0;
  int32_t done = 0;
  bool routedWritten = false;
};

// One step each of the routing pass; false on a failure that ends the pass
// (its buffers freed).
bool RouteFirst(Engine& e, PassStep& step);
bool RouteNext(Engine& e, PassStep& step);

// Pairs of the routing order and those with a routed path; 0 and 0 without
// an order (callers keep their percentages defined themselves).
void CountPairsAndRouted(const Engine& e, int32_t& pairs, int32_t& routed);

}  // namespace lrt
