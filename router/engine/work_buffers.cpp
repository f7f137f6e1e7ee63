#include "router/engine/work_buffers.h"

#include <algorithm>

#include "router/engine/engine.h"

namespace lrt {

namespace {

template <class F>
void ForEachList(F f) {
  WorkBuffers& w = Ctx().work;
  for (Block& b : w.pointLists) f(b, kPointLists);
  for (Block& b : w.segmentLists) f(b, kSegmentLists);
  for (Block& b : w.largePointLists) f(b, kLargePointLists);
  for (Block& b : w.smallLists) f(b, kSmallLists);
}

void CopyPoints(PointList src, int32_t from, int32_t to, int32_t step, PointList dst, int32_t at) {
  for (int32_t i = from;; i += step, ++at) {
    dst[at] = src[i];
    if (i == to) break;
  }
}

// Links b between prev and next (either may be 0) in a sibling list.
void LinkConflictNodesAround(int32_t prev, int32_t b, int32_t next) {
  auto& pool = Ctx().conflicts.pool;
  pool[b].prev = prev;
  pool[b].next = next;
  if (prev) pool[prev].next = b;
  if (next) pool[next].prev = b;
}

}  // namespace

int32_t AllocRouteWorkBuffers() {
  int32_t ok = 1;
  ForEachList([&ok](Block& b, const ListGroup& g) {
    if (!ok) return;
    if (!b.Allocated() && b.AllocateOnly(static_cast<std::size_t>(g.bytes))) {
      ok = Fail(kLocWorkBuffers, kReasonAlloc);
      return;
    }
    if (b.Locked()) return;
    if (b.Lock()) {
      ok = Fail(kLocWorkBuffers, kReasonLock);
      return;
    }
    static_cast<int32_t*>(b.Data())[0] = g.capacity;
  });
  return ok;
}

void FreeRouteWorkBuffers() {
  ForEachList([](Block& b, const ListGroup&) { b.Release(); });
}

int32_t AppendPolyline(PointList src, PointList dst) {
  const int32_t n = src.Count(), k = dst.Count();
  if (int64_t{k} + n >= dst.Capacity()) return Fail(kLocPolylineJoin, kReasonPointListFull);
  if (n > 0) CopyPoints(src, 1, n, 1, dst, k + 1);
  dst.SetCount(k + n);
  return 1;
}

int32_t JoinPolyline(PointList src, PointList dst) {
  const int32_t n = src.Count(), k = dst.Count();
  if (int64_t{k} + n >= dst.Capacity()) return Fail(kLocPolylineJoin, kReasonPointListFull);
  // An empty list has no last point to join at: the points are appended.
  if (n == 0) return 1;
  if (k == 0) return AppendPolyline(src, dst);
  CopyPoints(src, 1, n, 1, dst, k);
  dst.SetCount(k + n - 1);
  return 1;
}

int32_t JoinPolylineReversed(PointList src, PointList dst) {
  const int32_t n = src.Count(), k = dst.Count();
  if (int64_t{k} + n > dst.Capacity()) return Fail(kLocPolylineJoinReversed, kReasonPointListFull);
  if (n == 0) return 1;
  if (k == 0) {
    // Appended in reverse; the header entry is never overwritten.
    if (n >= dst.Capacity()) return Fail(kLocPolylineJoinReversed, kReasonPointListFull);
    CopyPoints(src, n, 1, -1, dst, 1);
    dst.SetCount(n);
    return 1;
  }
  CopyPoints(src, n, 1, -1, dst, k);
  dst.SetCount(k + n - 1);
  return 1;
}

int32_t PolylineLeavesBox(PointList list, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t i = 2; i <= list.Count(); ++i)
    if (list[i].x < x0 || list[i].x > x1 || list[i].y < y0 || list[i].y > y1) return 1;
  return 0;
}

void SetPolylineLayer(PointList list, int32_t layer) {
  for (int32_t i = 1; i <= list.Count(); ++i) list[i].layer = layer;
}

int32_t StoreCandidatePath(int32_t pin, PointList list) {
  if (list.Count() < 1) return 1;
  const int32_t net = Node(pin).net;
  const int32_t netVia = Ctx().nets.Has(net) ? Ctx().nets[net].viaType : 0;
  int32_t v = StartPinPath(pin, list[1].x, list[1].y, 0, 1, list[1].layer);
  if (!v) return 0;
  Node(pin).flags |= kNodeCandidate;
  for (int32_t i = 2; i <= list.Count(); ++i) {
    const int32_t via = list[i].layer == list[i - 1].layer ? 0 : netVia;
    v = InsertVertexAfter(v, list[i].x, list[i].y, via, 1, list[i].layer);
    if (!v) return 0;
  }
  return 1;
}

int32_t AllocConflictNode() {
  ConflictBuffers& c = Ctx().conflicts;
  if (++c.poolCount >= kConflictNodes || !c.pool.Has(c.poolCount)) return 0;
  ConflictNode& n = c.pool[c.poolCount];
  n.next = n.prev = n.child = 0;
  return c.poolCount;
}

void ReleaseLastConflictNode() {
  ConflictBuffers& c = Ctx().conflicts;
  if (c.poolCount > 0) --c.poolCount;
}

void ResetConflictNodes() { Ctx().conflicts.poolCount = 0; }

void CopyConflictNode(int32_t src, int32_t dst) {
  auto& pool = Ctx().conflicts.pool;
  std::copy(pool[src].data, pool[src].data + 7, pool[dst].data);
  pool[dst].next = pool[dst].prev = pool[dst].child = 0;
}

void InsertConflictNodeAfter(int32_t a, int32_t b) {
  auto& pool = Ctx().conflicts.pool;
  LinkConflictNodesAround(a, b, pool[a].next);
}

void InsertConflictNodeBefore(int32_t a, int32_t b, int32_t& head) {
  auto& pool = Ctx().conflicts.pool;
  LinkConflictNodesAround(pool[a].prev, b, a);
  if (head == a) head = b;
}

void LinkConflictNodes(int32_t a, int32_t b) {
  auto& pool = Ctx().conflicts.pool;
  pool[a].next = b;
  pool[b].prev = a;
}

void FreeConflictBuffers() {
  ConflictBuffers& c = Ctx().conflicts;
  c.first.Release();
  c.second.Release();
  c.nodeList.Release();
  c.pool.Release();
  c.poolCount = 0;
}

}  // namespace lrt
