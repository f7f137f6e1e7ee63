// The bucket grid: the engine's spatial index. The board frame is divided
// into square cells; each cell lists the nodes whose routed or fanout paths
// touch it (path list) and the nodes whose pad copper touches it (pad list).
// A list entry says only that something of the node lies in the cell; the
// exact geometry is tested by the callers.
#pragma once

#include <cstdint>

#include "router/engine/error_state.h"
#include "router/engine/geometry.h"
#include "router/engine/global_memory.h"
#include "router/engine/parameters.h"

namespace lrt {

// One cell: heads of its path list and of its pad list; a third word that
// nothing reads.
struct Box {
  int32_t pathHead;
  int32_t padHead;
  int32_t spare;
};

// Entries of the path lists and the pad lists: the node and the next entry.
struct BListItem {
  int32_t node;
  int32_t next;
};
struct PListItem {
  int32_t node;
  int32_t next;
};

constexpr int32_t kListPoolSlots = 64000;  // slot 0 unused
constexpr int32_t kMaxCells = 250000;
constexpr int32_t kMaxCellSize = 1270000;
constexpr int32_t kFrameSpanWhenZero = 166458900;

class BucketGrid {
 public:
  explicit BucketGrid(ErrorState& error) : error_(error) {}
  BucketGrid(const BucketGrid&) = delete;
  BucketGrid& operator=(const BucketGrid&) = delete;

  // Sizes the grid on the frame; a cell size of 0 or above the largest
  // becomes the largest, which the frame keeps.
  void Size(BoardFrame& frame);
  // The path-list pool, the cells (at most 250000) and the pad-list pool;
  // false with location 8 and reason 1, 2 or 302.
  bool AllocGridTables();
  void Release();
  bool Allocated() const { return cells_.Locked(); }

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  int32_t CellCount() const { return cellCount_; }
  const BoardFrame& Frame() const { return frame_; }
  std::size_t CellBytes() const { return cells_.Bytes(); }
  bool PoolsAllocated() const { return bList_.Allocated(); }

  // ((y - y0) / cell) x columns + (x - x0) / cell, truncating, unclamped.
  int64_t CellIndexOfPoint(int32_t x, int32_t y) const;
  // Moves each side of the box that reaches the frame one unit inside it.
  BoundingBox ClampToFrame(BoundingBox b) const;
  // Calls f(cell) for the cells of the box, row by row from the low row and
  // in each row from the low column, skipping indices outside the grid.
  template <class F>
  void ForEachCell(const BoundingBox& b, F f) const {
    const int64_t c0 = CellIndexOfPoint(b.x0, b.y0), c1 = CellIndexOfPoint(b.x1, b.y1);
    const int64_t rowSpan = c1 / columns_ - c0 / columns_, colSpan = c1 % columns_ - c0 % columns_;
    for (int64_t r = 0; r <= rowSpan; ++r)
      for (int64_t k = 0; k <= colSpan; ++k) {
        const int64_t cell = c0 + r * columns_ + k;
        if (cell >= 0 && cell < cellCount_) f(static_cast<int32_t>(cell));
      }
  }

  Box& Cell(int32_t cell) const { return static_cast<Box*>(cells_.Data())[cell]; }
  BListItem& BItem(int32_t i) const { return static_cast<BListItem*>(bList_.Data())[i]; }
  PListItem& PItem(int32_t i) const { return static_cast<PListItem*>(pList_.Data())[i]; }

  // The segment's cells (its box grown by half its width, kept inside the
  // frame): registering puts the node at the front of each path list it is
  // not in yet (false with 200/301 when the pool is empty); unregistering
  // takes it out.
  bool RegisterSegmentCells(int32_t node, const Segment& s);
  void UnregisterSegmentCells(int32_t node, const Segment& s);
  // Puts the node at the front of the cell's pad list unless it is listed;
  // false with 401/406 for a cell outside the grid, 206/310 when the pool is
  // empty.
  bool AddPadListEntry(int64_t cell, int32_t node);

  int32_t TakeBListItem();
  int32_t TakePListItem();

 private:
  BoundingBox SegmentCells(const Segment& s) const;

  ErrorState& error_;
  BoardFrame frame_;
  int32_t columns_ = 1, rows_ = 1, cellCount_ = 0;
  Block bList_, cells_, pList_;
  int32_t bFree_ = 0, pFree_ = 0;
};

}  // namespace lrt
