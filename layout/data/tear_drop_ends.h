// The pad and via ends of trace segments that tear drops are made for, and
// the removal of the drops whose end an edit took away, moved or put on
// another layer. A drop is tagged only with its pad or via (the node, or
// minus the via), so its segment is told by the tip lying on it.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

namespace layed {

// A pad or via end of a trace segment (the tag as its tear drops carry it)
// with the point the segment runs to.
struct TearDropEnd {
  int32_t net = 0, tag = 0, layer = 0;
  int32_t x = 0, y = 0, toX = 0, toY = 0;
  auto operator<=>(const TearDropEnd&) const = default;
};

// The pad and via ends of every segment of a trace.
std::vector<TearDropEnd> ReadTearDropEnds(int32_t trace);
// Those of every trace of the net.
std::vector<TearDropEnd> ReadNetTearDropEnds(int32_t net);
// Those of every trace of the board.
std::vector<TearDropEnd> ReadBoardTearDropEnds();
// Those of every trace of the nets at the components' pins.
std::vector<TearDropEnd> ReadComponentTearDropEnds(const std::vector<int32_t>& components);

// After an edit of traces whose ends were read before it: the tear drops of
// the ends that no trace of their net has any more (gone, moved or on
// another layer) go, erased from the view, from the copper symbol and from
// the relieve symbol; a drop left behind would point along copper that is
// not there, and may touch another net's copper. A drop that also lies on
// an end that stays is kept.
void DeleteLostTearDrops(const std::vector<TearDropEnd>& before);
// The tear drops of the vias (tagged minus the via), erased from the view
// and from the copper and the relieve symbols: a via given another pad
// keeps none made for the pad it had, wider than its copper now or short
// of it.
void DeleteViaTearDrops(const std::vector<int32_t>& vias);
// Every tear drop of the board, from the copper and the relieve symbols
// (all traces gone); the caller redraws.
void DeleteAllTearDrops();

}  // namespace layed
