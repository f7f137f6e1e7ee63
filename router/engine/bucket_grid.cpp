/*
 * Keeps, for each square cell of the board frame, linked lists of the nodes whose paths or pads
 * touch it. Size must run before AllocGridTables, which takes its cell count; registering then
 * draws entries from two fixed pools whose unused slots form free lists. Index 0 ends every list,
 * and a take that returns 0 has failed with the error set.
 */
#include "router/engine/bucket_grid.h"

#include <algorithm>
#include <cstdlib>

namespace lrt {

namespace {

// One size serves both pools, because the two entry types have the same two fields.
constexpr std::size_t kPoolBytes = sizeof(BListItem) * kListPoolSlots;

// Chains slots 1..63999 into a free list in ascending order.
template <class Item>
void ChainPool(Item* items) {
  for (int32_t i = 1; i < kListPoolSlots; ++i) items[i] = {0, i + 1 < kListPoolSlots ? i + 1 : 0};
}

int64_t Span(int32_t lo, int32_t hi) {
  // A frame side with both ends 0 counts as unset and gets the default span. The difference is
  // taken in 64 bits so that distant ends cannot overflow.
  return lo == 0 && hi == 0 ? kFrameSpanWhenZero : std::llabs(int64_t{hi} - lo);
}

}  // namespace

void BucketGrid::Size(BoardFrame& frame) {
  if (frame.cellSize <= 0 || frame.cellSize > kMaxCellSize) frame.cellSize = kMaxCellSize;
  frame_ = frame;
  const int64_t columns = Span(frame.x0, frame.x1) / frame.cellSize + 1;
  const int64_t rows = Span(frame.y0, frame.y1) / frame.cellSize + 1;
  columns_ = static_cast<int32_t>(columns);
  rows_ = static_cast<int32_t>(rows);
  // The count stops one above the limit: 1000 columns by 300 rows is stored as 250001, which
  // AllocGridTables then refuses.
  cellCount_ = static_cast<int32_t>(std::min<int64_t>(columns * rows, int64_t{kMaxCells} + 1));
}

bool BucketGrid::AllocGridTables() {
  Release();
  if (uint32_t r = bList_.Allocate(kPoolBytes)) return error_.Fail(kLocGridAlloc, r);
  ChainPool(static_cast<BListItem*>(bList_.Data()));
  bFree_ = 1;
  if (cellCount_ > kMaxCells) return error_.Fail(kLocGridAlloc, kReasonTooManyCells);
  if (uint32_t r = cells_.Allocate(sizeof(Box) * static_cast<std::size_t>(cellCount_)))
    return error_.Fail(kLocGridAlloc, r);
  if (uint32_t r = pList_.Allocate(kPoolBytes)) return error_.Fail(kLocGridAlloc, r);
  ChainPool(static_cast<PListItem*>(pList_.Data()));
  pFree_ = 1;
  return true;
}

void BucketGrid::Release() {
  bList_.Release();
  cells_.Release();
  pList_.Release();
  bFree_ = pFree_ = 0;
}

int64_t BucketGrid::CellIndexOfPoint(int32_t x, int32_t y) const {
  const int64_t cell = frame_.cellSize > 0 ? frame_.cellSize : kMaxCellSize;
  // With a cell of 100, a frame starting at 0,0 and 12 columns, the point 250,310 gives 3 x 12 + 2
  // = 38.
  return (int64_t{y} - frame_.y0) / cell * columns_ + (int64_t{x} - frame_.x0) / cell;
}

BoundingBox BucketGrid::ClampToFrame(BoundingBox b) const {
  if (b.x0 <= frame_.x0) b.x0 = frame_.x0 + 1;
  if (b.x1 >= frame_.x1) b.x1 = frame_.x1 - 1;
  if (b.y0 <= frame_.y0) b.y0 = frame_.y0 + 1;
  if (b.y1 >= frame_.y1) b.y1 = frame_.y1 - 1;
  return b;
}

BoundingBox BucketGrid::SegmentCells(const Segment& s) const {
  const int32_t h = s.width / 2;
  return ClampToFrame({std::min(s.x0, s.x1) - h, std::min(s.y0, s.y1) - h, std::max(s.x0, s.x1) + h,
                       std::max(s.y0, s.y1) + h});
}

int32_t BucketGrid::TakeBListItem() {
  if (!bFree_) return error_.Fail(kLocBListItem, kReasonBListEmpty);
  const int32_t i = bFree_;
  bFree_ = BItem(i).next;
  BItem(i).next = 0;
  return i;
}

int32_t BucketGrid::TakePListItem() {
  if (!pFree_) return error_.Fail(kLocPListItem, kReasonPListEmpty);
  const int32_t i = pFree_;
  pFree_ = PItem(i).next;
  PItem(i).next = 0;
  return i;
}

bool BucketGrid::RegisterSegmentCells(int32_t node, const Segment& s) {
  if (!Allocated()) return true;
  bool ok = true;
  ForEachCell(SegmentCells(s), [&](int32_t cell) {
    // ForEachCell cannot be stopped, so the cells after a failure are passed over. Entries made in
    // earlier cells stay.
    if (!ok) return;
    Box& box = Cell(cell);
    for (int32_t i = box.pathHead; i; i = BItem(i).next)
      if (BItem(i).node == node) return;
    const int32_t item = TakeBListItem();
    if (!item) {
      ok = false;
      return;
    }
    BItem(item) = {node, box.pathHead};
    box.pathHead = item;
  });
  return ok;
}

void BucketGrid::UnregisterSegmentCells(int32_t node, const Segment& s) {
  if (!Allocated()) return;
  ForEachCell(SegmentCells(s), [&](int32_t cell) {
    // Walking by the address of the link lets the head and a later entry be unlinked in the same
    // way.
    for (int32_t* link = &Cell(cell).pathHead; *link; link = &BItem(*link).next) {
      const int32_t i = *link;
      if (BItem(i).node != node) continue;
      *link = BItem(i).next;
      // An entry stands for the node, not for one segment, so other segments of the node in this
      // cell need registering again.
      BItem(i) = {0, bFree_};
      bFree_ = i;
      return;
    }
  });
}

bool BucketGrid::AddPadListEntry(int64_t cell, int32_t node) {
  if (cell < 0 || cell >= cellCount_) return error_.Fail(kLocPrepareBoxes, kReasonOutsideBoard);
  Box& box = Cell(static_cast<int32_t>(cell));
  for (int32_t i = box.padHead; i; i = PItem(i).next)
    if (PItem(i).node == node) return true;
  const int32_t item = TakePListItem();
  if (!item) return false;
  PItem(item) = {node, box.padHead};
  box.padHead = item;
  return true;
}

}  // namespace lrt
