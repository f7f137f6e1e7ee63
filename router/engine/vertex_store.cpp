#include "router/engine/vertex_store.h"

#include <algorithm>
#include <cstdlib>

#include "router/engine/engine.h"

namespace lrt {

namespace {

// Chains vertices first..last through their next links, the last ending the
// list, every other field zero.
void ChainFree(int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) V(i) = Vertex{0, 0, 0, 0, 0, 0, 0, i < last ? i + 1 : 0, 0, 0, 0};
}

int32_t GrowStore() {
  VertexStore& s = Ctx().vertices;
  if (s.blocks >= kVertexMaxBlocks) return Fail(kLocVertexStoreGrow, kReasonVertexStoreFull);
  const int32_t head = s.blocks * kVertexBlock;
  // Head and block count change only once the block is there, so a failed
  // growth leaves the store as it was.
  if (uint32_t r = s.table.Resize((s.blocks + 1) * kVertexBlock)) return Fail(kLocVertexStoreGrow, r);
  ++s.blocks;
  ChainFree(head, s.blocks * kVertexBlock - 1);
  s.freeHead = head;
  return 1;
}

int32_t NewVertex(int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer) {
  const int32_t v = AllocVertex();
  if (!v) return 0;
  Vertex& n = V(v);
  n.x = x;
  n.y = y;
  n.viaType = static_cast<uint8_t>(viaType);
  n.width = width;
  n.layer = static_cast<uint8_t>(layer);
  n.flags = 0;
  return v;
}

// Links n between prev and next (either may be 0).
void LinkBetween(int32_t prev, int32_t n, int32_t next) {
  V(n).prev = prev;
  V(n).next = next;
  if (prev) V(prev).next = n;
  if (next) V(next).prev = n;
}

int32_t LastOf(int32_t v) {
  while (V(v).next) v = V(v).next;
  return v;
}

void SpliceToFreeList(int32_t first) {
  VertexStore& s = Ctx().vertices;
  V(LastOf(first)).next = s.freeHead;
  s.freeHead = first;
}

bool Fixed(int32_t pin) { return (Node(pin).flags & kNodeFixed) != 0; }

// Calls f on each vertex of the pin's routed path, then of its fanout path;
// f may remove the vertex it is given.
template <class F>
void ForEachPathVertex(int32_t pin, F f) {
  for (int32_t head : {Node(pin).routedPath, Node(pin).fanoutPath}) {
    for (int32_t v = head; v;) {
      const int32_t next = V(v).next;
      f(v);
      v = next;
    }
  }
}

}  // namespace

int32_t AllocVertexStore() {
  VertexStore& s = Ctx().vertices;
  s.table.Release();
  s.freeHead = 0;
  s.blocks = 1;
  if (uint32_t r = s.table.Allocate(kVertexBlock)) {
    s.table.Release();
    return Fail(kLocVertexStoreAlloc, r);
  }
  ChainFree(1, kVertexBlock - 1);
  s.freeHead = 1;
  return 1;
}

int32_t AllocVertex() {
  VertexStore& s = Ctx().vertices;
  if (!s.table.Allocated()) return 0;
  if (!s.freeHead && !GrowStore()) return 0;
  const int32_t v = s.freeHead;
  s.freeHead = V(v).next;
  // Vertices freed as whole paths keep their old fields; a new vertex starts
  // clean so that no stale link survives into preloading or write-back.
  V(v) = Vertex{};
  return v;
}

void FreeVertex(int32_t v) {
  VertexStore& s = Ctx().vertices;
  Vertex& n = V(v);
  n.linkPiece = 0;
  n.linkVertex = 0;
  n.prev = 0;
  n.viaType = 0;
  n.layer = 0;
  n.next = s.freeHead;
  s.freeHead = v;
}

void FreePinPath(int32_t pin) {
  NodeEntry& n = Node(pin);
  if (Fixed(pin) || !n.routedPath) return;
  SpliceToFreeList(n.routedPath);
  n.routedPath = 0;
}

void FreeFanoutPath(int32_t pin) {
  NodeEntry& n = Node(pin);
  if (!n.fanoutPath) return;
  SpliceToFreeList(n.fanoutPath);
  n.fanoutPath = 0;
}

int32_t StartPinPath(int32_t pin, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer) {
  const int32_t v = NewVertex(x, y, viaType, width, layer);
  if (v) Node(pin).routedPath = v;
  return v;
}

int32_t InsertVertexAfter(int32_t v, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer) {
  const int32_t n = NewVertex(x, y, viaType, width, layer);
  if (n) LinkBetween(v, n, V(v).next);
  return n;
}

int32_t InsertVertexBefore(int32_t v, int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer) {
  const int32_t n = NewVertex(x, y, viaType, width, layer);
  if (n) LinkBetween(V(v).prev, n, v);
  return n;
}

void RemoveVertex(int32_t v, int32_t pin) {
  const int32_t prev = V(v).prev;
  const int32_t next = V(v).next;
  if (prev) {
    V(prev).next = next;
  } else {
    NodeEntry& n = Node(pin);
    if (n.routedPath == v)
      n.routedPath = next;
    else if (n.fanoutPath == v)
      n.fanoutPath = next;
  }
  if (next) V(next).prev = prev;
  FreeVertex(v);
}

int32_t NextLiveVertex(int32_t v) {
  for (v = V(v).next; v && (V(v).flags & kVertexDeleted); v = V(v).next) {}
  return v;
}

int32_t PrevLiveVertex(int32_t v) {
  for (v = V(v).prev; v && (V(v).flags & kVertexDeleted); v = V(v).prev) {}
  return v;
}

int32_t NextOldVertex(int32_t v) {
  for (v = V(v).next; v && (V(v).flags & kVertexNew); v = V(v).next) {}
  return v;
}

int32_t KeptVertexAtOrBefore(int32_t v) {
  while (v && (V(v).flags & kVertexDeleted)) v = V(v).prev;
  return v;
}

void UnmarkPathEnds(int32_t pin) {
  const int32_t first = Node(pin).routedPath;
  if (!first) return;
  V(first).flags &= static_cast<uint8_t>(~kVertexDeleted);
  V(LastOf(first)).flags &= static_cast<uint8_t>(~kVertexDeleted);
}

int64_t SegmentLength(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int64_t dx = std::llabs(int64_t{x1} - x0);
  const int64_t dy = std::llabs(int64_t{y1} - y0);
  // Axis-parallel segments and points have even direction codes.
  if (dx == 0 || dy == 0) return dx + dy;
  return dx;
}

int32_t CommitPinPaths(int32_t pin) {
  if (!Node(pin).routedPath && !Node(pin).fanoutPath) return 0;
  ForEachPathVertex(pin, [pin](int32_t v) {
    if (V(v).flags & kVertexDeleted)
      RemoveVertex(v, pin);
    else if (V(v).flags & kVertexNew)
      V(v).flags = 0;
  });
  return 1;
}

int32_t RevertPinPaths(int32_t pin) {
  if (!Node(pin).routedPath && !Node(pin).fanoutPath) return 0;
  ForEachPathVertex(pin, [pin](int32_t v) {
    if (V(v).flags & kVertexNew)
      RemoveVertex(v, pin);
    else
      V(v).flags &= static_cast<uint8_t>(~kVertexDeleted);
  });
  return 1;
}

int32_t AddMovedPin(int32_t pin) {
  MovedPins& m = Ctx().moved;
  if (std::find(m.pins, m.pins + m.count, pin) != m.pins + m.count) return 1;
  if (m.count >= kMovedPinsCapacity) return Fail(kLocMovedPinAdd, kReasonMovedPinsFull);
  m.pins[m.count++] = pin;
  return 1;
}

void ClearMovedPins() { Ctx().moved.count = 0; }

int32_t RevertMovedPins() {
  const MovedPins& m = Ctx().moved;
  for (int32_t i = 0; i < m.count; ++i) RevertPinPaths(std::abs(m.pins[i]));
  return m.count;
}

namespace {

// Calls f(pin) for the pin and every listed pin; stops at the first false.
template <class F>
bool AllMovedPaths(int32_t pin, F f) {
  if (!f(pin)) return false;
  const MovedPins& m = Ctx().moved;
  for (int32_t i = 0; i < m.count; ++i)
    if (!f(std::abs(m.pins[i]))) return false;
  return true;
}

}  // namespace

int32_t MovedPathsInsideBoard(int32_t pin) {
  const Parameters& p = Ctx().params;
  const int32_t first = Node(pin).routedPath;
  const int64_t margin = int64_t{p.clearance} + (first ? V(first).width : 0);
  const int64_t x0 = p.board.x0 + margin, y0 = p.board.y0 + margin;
  const int64_t x1 = p.board.x1 - margin, y1 = p.board.y1 - margin;
  auto inside = [&](int32_t v) { return V(v).x >= x0 && V(v).x <= x1 && V(v).y >= y0 && V(v).y <= y1; };
  return AllMovedPaths(pin,
                       [&](int32_t listed) {
                         for (int32_t head : {Node(listed).routedPath, Node(listed).fanoutPath}) {
                           if (!head) continue;
                           for (int32_t v = NextLiveVertex(head); v; v = NextLiveVertex(v))
                             if (!inside(v)) return false;
                         }
                         return true;
                       })
             ? 1
             : 0;
}

int32_t MovedPathsOrthogonal(int32_t pin) {
  const bool ok = AllMovedPaths(pin, [](int32_t listed) {
    for (int32_t head : {Node(listed).routedPath, Node(listed).fanoutPath}) {
      int32_t v = head && (V(head).flags & kVertexDeleted) ? NextLiveVertex(head) : head;
      for (int32_t n = v ? NextLiveVertex(v) : 0; n; v = n, n = NextLiveVertex(n))
        if (V(v).x != V(n).x && V(v).y != V(n).y) return false;
    }
    return true;
  });
  return ok ? 1 : Fail(kLocMovedOrthogonal, kReasonNotOrthogonal);
}

}  // namespace lrt
