/*
 * Takes and releases the scratch blocks of a routing pass, joins point lists held in them, and
 * manages a pool of linked conflict nodes. A list must be allocated and locked before a join,
 * because the join reads its limit from the capacity word written at that moment. Pool nodes are
 * handed out by a rising count and linked by index, with 0 meaning no node. Freeing the conflict
 * buffers also resets their counts.
 */
#include "router/engine/work_buffers.h"

#include <algorithm>

namespace lrt {

namespace {

// Both ends are copied, so from == to copies one point. The loop stops only on meeting `to`
// exactly: callers must rule out an empty list first.
void CopyPoints(PointList src, int32_t from, int32_t to, int32_t step, PointList dst, int32_t at) {
  for (int32_t i = from;; i += step, ++at) {
    dst[at] = src[i];
    if (i == to) break;
  }
}

}  // namespace

// The box is convex, so a segment between two points inside it cannot leave it; testing the points
// is enough.
bool PointList::PolylineLeavesBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  for (int32_t i = 2; i <= Count(); ++i) {
    const PointEntry& p = entries_[i];
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return true;
  }
  return false;
}

void PointList::SetPolylineLayer(int32_t layer) {
  for (int32_t i = 1; i <= Count(); ++i) entries_[i].layer = layer;
}

template <class F>
void WorkBuffers::ForEachList(F f) {
  for (Block& b : pointLists_) f(b, kPointLists);
  for (Block& b : segmentLists_) f(b, kSegmentLists);
  for (Block& b : largePointLists_) f(b, kLargePointLists);
  for (Block& b : smallLists_) f(b, kSmallLists);
}

bool WorkBuffers::AllocRouteWorkBuffers() {
  bool ok = true;
  ForEachList([&](Block& b, const ListGroup& g) {
    if (!ok) return;
    if (!b.Allocated() && b.AllocateOnly(static_cast<std::size_t>(g.bytes))) {
      ok = error_.Fail(kLocWorkBuffers, kReasonAlloc);
      return;
    }
    // A block still locked from an earlier call keeps its header and contents.
    if (b.Locked()) return;
    if (b.Lock()) {
      ok = error_.Fail(kLocWorkBuffers, kReasonLock);
      return;
    }
    static_cast<int32_t*>(b.Data())[0] = g.capacity;
  });
  return ok;
}

void WorkBuffers::FreeRouteWorkBuffers() {
  ForEachList([](Block& b, const ListGroup&) { b.Release(); });
}

bool WorkBuffers::AppendPolyline(PointList src, PointList dst) {
  const int32_t n = src.Count(), k = dst.Count();
  // Entry 0 is the header, so capacity 1000 leaves room for points 1 to 999.
  if (int64_t{k} + n >= dst.Capacity()) return error_.Fail(kLocPolylineJoin, kReasonPointListFull);
  if (n > 0) CopyPoints(src, 1, n, 1, dst, k + 1);
  dst.SetCount(k + n);
  return true;
}

bool WorkBuffers::JoinPolyline(PointList src, PointList dst) {
  const int32_t n = src.Count(), k = dst.Count();
  if (int64_t{k} + n >= dst.Capacity()) return error_.Fail(kLocPolylineJoin, kReasonPointListFull);
  // An empty list has no last point to join at: the points are appended.
  if (n == 0) return true;
  if (k == 0) return AppendPolyline(src, dst);
  // Copying starts at dst's last point, which src's first replaces: 3 points joined with 4 give 6.
  CopyPoints(src, 1, n, 1, dst, k);
  dst.SetCount(k + n - 1);
  return true;
}

bool WorkBuffers::JoinPolylineReversed(PointList src, PointList dst) {
  const int32_t n = src.Count(), k = dst.Count();
  // The shared point is stored once, so k + n may equal the capacity: 400 and 600 points end at
  // entry 999 of 1000.
  if (int64_t{k} + n > dst.Capacity()) return error_.Fail(kLocPolylineJoinReversed, kReasonPointListFull);
  if (n == 0) return true;
  if (k == 0) {
    // Appended in reverse; the header entry is never overwritten.
    if (n >= dst.Capacity()) return error_.Fail(kLocPolylineJoinReversed, kReasonPointListFull);
    CopyPoints(src, n, 1, -1, dst, 1);
    dst.SetCount(n);
    return true;
  }
  CopyPoints(src, n, 1, -1, dst, k);
  dst.SetCount(k + n - 1);
  return true;
}

int32_t ConflictBuffers::AllocConflictNode() {
  if (++poolCount_ >= kConflictNodes || !pool_.Has(poolCount_)) return 0;
  ConflictNode& n = pool_[poolCount_];
  // The data words keep what the node's previous use left; the caller must fill them.
  n.next = n.prev = n.child = 0;
  return poolCount_;
}

// Gives back only the newest node and does not unlink it from its neighbours.
void ConflictBuffers::ReleaseLastConflictNode() {
  if (poolCount_ > 0) --poolCount_;
}

void ConflictBuffers::CopyConflictNode(int32_t src, int32_t dst) {
  std::copy(pool_[src].data, pool_[src].data + 7, pool_[dst].data);
  // The copy starts outside any sibling list and does not share the source's children.
  pool_[dst].next = pool_[dst].prev = pool_[dst].child = 0;
}

// Links b between prev and next (either may be 0) in a sibling list.
void ConflictBuffers::LinkConflictNodesAround(int32_t prev, int32_t b, int32_t next) {
  pool_[b].prev = prev;
  pool_[b].next = next;
  if (prev) pool_[prev].next = b;
  if (next) pool_[next].prev = b;
}

void ConflictBuffers::InsertConflictNodeAfter(int32_t a, int32_t b) {
  LinkConflictNodesAround(a, b, pool_[a].next);
}

void ConflictBuffers::InsertConflictNodeBefore(int32_t a, int32_t b, int32_t& head) {
  LinkConflictNodesAround(pool_[a].prev, b, a);
  // Without this the list would still start at a and miss b.
  if (head == a) head = b;
}

// Sets just these two links; former neighbours of a and b keep theirs.
void ConflictBuffers::LinkConflictNodes(int32_t a, int32_t b) {
  pool_[a].next = b;
  pool_[b].prev = a;
}

bool ConflictBuffers::AllocConflictBuffers(ErrorState& error) {
  constexpr std::size_t kBufferBytes = sizeof(ConflictEntry) * kConflictSlots;
  constexpr std::size_t kNodeListBytes = 16000;
  // Zero means success for both calls; a held block is only locked again.
  const auto take = [](Block& b, std::size_t bytes) {
    return (b.Allocated() || b.AllocateOnly(bytes) == 0) && b.Lock() == 0;
  };
  if (!take(first_, kBufferBytes) || !take(second_, kBufferBytes) ||
      !take(pool_.Raw(), sizeof(ConflictNode) * kConflictNodes) || !take(nodeList_, kNodeListBytes))
    return error.Fail(kLocConflictBuffers, kReasonAlloc);
  Entries()[0].node = kConflictSlots;
  LayerEntries()[0].node = kConflictSlots;
  return true;
}

void ConflictBuffers::FreeConflictBuffers() {
  first_.Release();
  second_.Release();
  nodeList_.Release();
  pool_.Release();
  poolCount_ = 0;
  count = 0;
  layerCount = 0;
  nodeListCount = 0;
}

}  // namespace lrt
