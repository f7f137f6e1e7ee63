/*
 * Keeps the vertices of routed and fanout paths as doubly linked chains in one growing table,
 * addressed by index with 0 meaning none. Unused vertices form a free list through the same next
 * links. Vertices flagged new or deleted are pending changes, which a commit makes final and a
 * revert undoes. AllocVertexStore must succeed before vertices can be taken. Moved pins are listed
 * so that their paths can be tested and reverted together.
 */
#include "router/engine/vertex_store.h"

#include <algorithm>
#include <cstdlib>

namespace lrt {

namespace {

bool Fixed(const NodeEntry& pin) { return (pin.flags & kNodeFixed) != 0; }

}  // namespace

// Chains vertices first..last through their next links, the last ending the
// list, every other field zero.
void VertexStore::ChainFree(int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i)
    table_[i] = Vertex{0, 0, 0, 0, 0, 0, 0, i < last ? i + 1 : 0, 0, 0, 0, 0};
}

// Expects an empty free list: freeHead_ is overwritten with the new block's first vertex, so
// vertices still listed would be lost.
bool VertexStore::GrowStore() {
  if (blocks_ >= kVertexMaxBlocks) return error_.Fail(kLocVertexStoreGrow, kReasonVertexStoreFull);
  const int32_t head = blocks_ * kVertexBlock;
  // Head and block count change only once the block is there, so a failed
  // growth leaves the store as it was.
  if (uint32_t r = table_.Resize((blocks_ + 1) * kVertexBlock)) return error_.Fail(kLocVertexStoreGrow, r);
  ++blocks_;
  // With two blocks before the growth, the new indexes run from 2 * kVertexBlock to 3 *
  // kVertexBlock - 1.
  ChainFree(head, blocks_ * kVertexBlock - 1);
  freeHead_ = head;
  return true;
}

int32_t VertexStore::NewVertex(int32_t x, int32_t y, int32_t viaType, int32_t width, int32_t layer) {
  const int32_t v = AllocVertex();
  if (!v) return 0;
  // The reference is taken only after AllocVertex, which may resize the table.
  Vertex& n = table_[v];
  n.x = x;
  n.y = y;
  n.viaType = static_cast<uint8_t>(viaType);
  n.width = width;
  n.layer = static_cast<uint8_t>(layer);
  n.flags = 0;
  n.zeroWidth = 0;
  return v;
}

// Links n between prev and next (either may be 0).
void VertexStore::LinkBetween(int32_t prev, int32_t n, int32_t next) {
  table_[n].prev = prev;
  table_[n].next = next;
  if (prev) table_[prev].next = n;
  if (next) table_[next].prev = n;
}

int32_t VertexStore::LastOf(int32_t v) const {
  while (table_[v].next) v = table_[v].next;
  return v;
}

// Prepends a whole chain by joining its last vertex to the old head. The argument must be non-zero
// and start its chain, or earlier vertices would still link into the free list.
void VertexStore::SpliceToFreeList(int32_t first) {
  table_[LastOf(first)].next = freeHead_;
  freeHead_ = first;
}

// Calls f on each vertex of the pin's routed path, then of its fanout path;
// f may remove the vertex it is given.
template <class F>
void VertexStore::ForEachPathVertex(const NodeEntry& pin, F f) {
  // Both heads are copied before the walk, so f may change the pin's head fields.
  for (int32_t head : {pin.routedPath, pin.fanoutPath}) {
    for (int32_t v = head; v;) {
      // Read before f runs, because removing v reuses its next link for the free list.
      const int32_t next = table_[v].next;
      f(v);
      v = next;
    }
  }
}

bool VertexStore::AllocVertexStore() {
  table_.Release();
  freeHead_ = 0;
  blocks_ = 1;
  lastLaid_ = 0;
  if (uint32_t r = table_.Allocate(kVertexBlock)) {
    table_.Release();
    return error_.Fail(kLocVertexStoreAlloc, r);
  }
  // Index 0 means no vertex, so the first block's list starts at 1.
  ChainFree(1, kVertexBlock - 1);
  freeHead_ = 1;
  return true;
}

void VertexStore::Release() {
  table_.Release();
  freeHead_ = 0;
  blocks_ = 1;
  lastLaid_ = 0;
  movedCount_ = 0;
}

int32_t VertexStore::AllocVertex() {
  if (!table_.Allocated()) return 0;
  if (!freeHead_ && !GrowStore()) return 0;
  const int32_t v = freeHead_;
  freeHead_ = table_[v].next;
  // Vertices freed as whole paths keep their old fields; a new vertex starts
  // clean so that no stale link survives into preloading or write-back.
  Lay();
  table_[v] = Vertex{};
  table_[v].clearance = LayingClearance();
  return v;
}

// Brings existing vertices down to a smaller laying clearance. If it falls from 300 to 200, a
// vertex at 250 becomes 200 and one at 150 stays. A rise changes only lastLaid_, and a value of
// zero or less changes nothing.
void VertexStore::Lay() {
  const int32_t c = LayingClearance();
  if (c <= 0) return;
  if (c < lastLaid_)
    for (int32_t v = 1; v < table_.Capacity(); ++v) table_[v].clearance = std::min(table_[v].clearance, c);
  lastLaid_ = c;
}

// Leaves the neighbours' links alone: RemoveVertex joins them first, while FreeChain gives up the
// whole chain.
void VertexStore::FreeVertex(int32_t v) {
  Vertex& n = table_[v];
  n.linkPiece = 0;
  n.linkVertex = 0;
  n.prev = 0;
  n.viaType = 0;
  n.layer = 0;
  n.next = freeHead_;
  freeHead_ = v;
}

void VertexStore::FreePinPath(NodeEntry& pin) {
  // A fixed pin keeps its routed path; FreeFanoutPath makes no such exception.
  if (Fixed(pin) || !pin.routedPath) return;
  SpliceToFreeList(pin.routedPath);
  pin.routedPath = 0;
}

void VertexStore::FreeFanoutPath(NodeEntry& pin) {
  if (!pin.fanoutPath) return;
  SpliceToFreeList(pin.fanoutPath);
  pin.fanoutPath = 0;
}

void VertexStore::FreeChain(int32_t first) {
  while (first) {
    const int32_t next = table_[first].next;
    FreeVertex(first);
    first = next;
  }
}

// Copies the path as a revert would restore it: new vertices are left out and deletion marks
// dropped. The copies still hold their old prev and next indexes, which NewChain ignores.
std::vector<Vertex> VertexStore::CommittedValues(int32_t first) const {
  std::vector<Vertex> values;
  for (int32_t v = first; v; v = table_[v].next) {
    if (table_[v].flags & kVertexNew) continue;
    values.push_back(table_[v]);
    values.back().flags &= static_cast<uint8_t>(~kVertexDeleted);
  }
  return values;
}

// Copies the vertices a commit would keep, with both pending marks cleared.
std::vector<Vertex> VertexStore::LiveValues(int32_t first) const {
  std::vector<Vertex> values;
  for (int32_t v = first; v; v = NextLiveVertex(v)) {
    // NextLiveVertex never tests the vertex it starts from, so a deleted first vertex needs its
    // own check.
    if (v == first && (table_[v].flags & kVertexDeleted)) continue;
    values.push_back(table_[v]);
    values.back().flags &= static_cast<uint8_t>(~(kVertexNew | kVertexDeleted));
  }
  return values;
}

// Builds a separate chain from copied values and returns its head. The result is 0 for an empty
// list as well as on failure, when the vertices made so far are freed again.
int32_t VertexStore::NewChain(const std::vector<Vertex>& values) {
  int32_t head = 0, last = 0;
  for (const Vertex& x : values) {
    const int32_t v = NewVertex(x.x, x.y, x.viaType, x.width, x.layer);
    if (!v) {
      FreeChain(head);
      return 0;
    }
    Vertex& made = table_[v];
    made.flags = x.flags & kVertexProtected;
    made.zeroWidth = x.zeroWidth;
    made.linkVertex = x.linkVertex;
    made.linkPiece = x.linkPiece;
    // A copied clearance may be lower than the last laid one but not higher: 300 copied while
    // lastLaid_ is 200 becomes 200.
    made.clearance = lastLaid_ > 0 ? std::min(x.clearance, lastLaid_) : x.clearance;
    LinkBetween(last, v, 0);
    if (!head) head = v;
    last = v;
  }
  return head;
}

// Replaces the head index without freeing an earlier path, so that path must be released or saved
// first. On failure the pin is unchanged.
int32_t VertexStore::StartPinPath(NodeEntry& pin, int32_t x, int32_t y, int32_t viaType, int32_t width,
                                  int32_t layer) {
  const int32_t v = NewVertex(x, y, viaType, width, layer);
  if (v) pin.routedPath = v;
  return v;
}

int32_t VertexStore::InsertVertexAfter(int32_t v, int32_t x, int32_t y, int32_t viaType, int32_t width,
                                       int32_t layer) {
  const int32_t n = NewVertex(x, y, viaType, width, layer);
  if (!n) return 0;
  table_[n].zeroWidth = table_[v].zeroWidth && width == kZeroWidth;
  // The old successor is read as an argument, before LinkBetween overwrites v's next link.
  LinkBetween(v, n, table_[v].next);
  return n;
}

// No pin is passed, so inserting before a path's first vertex leaves the pin's head index at v.
int32_t VertexStore::InsertVertexBefore(int32_t v, int32_t x, int32_t y, int32_t viaType, int32_t width,
                                        int32_t layer) {
  const int32_t n = NewVertex(x, y, viaType, width, layer);
  if (!n) return 0;
  table_[n].zeroWidth = table_[v].zeroWidth && width == kZeroWidth;
  LinkBetween(table_[v].prev, n, v);
  return n;
}

void VertexStore::RemoveVertex(int32_t v, NodeEntry& pin) {
  const int32_t prev = table_[v].prev;
  const int32_t next = table_[v].next;
  // A vertex without a predecessor may be the head of either path, so the matching pin field moves
  // on to its successor.
  if (prev) {
    table_[prev].next = next;
  } else if (pin.routedPath == v) {
    pin.routedPath = next;
  } else if (pin.fanoutPath == v) {
    pin.fanoutPath = next;
  }
  if (next) table_[next].prev = prev;
  FreeVertex(v);
}

int32_t VertexStore::NextLiveVertex(int32_t v) const {
  for (v = table_[v].next; v && (table_[v].flags & kVertexDeleted); v = table_[v].next) {}
  return v;
}

int32_t VertexStore::PrevLiveVertex(int32_t v) const {
  for (v = table_[v].prev; v && (table_[v].flags & kVertexDeleted); v = table_[v].prev) {}
  return v;
}

// Skips vertices flagged new but not those flagged deleted, so it follows the path as it stood
// before the pending changes.
int32_t VertexStore::NextOldVertex(int32_t v) const {
  for (v = table_[v].next; v && (table_[v].flags & kVertexNew); v = table_[v].next) {}
  return v;
}

// Unlike PrevLiveVertex, this tests v itself first and returns it when it is not deleted; 0 means
// nothing kept was found.
int32_t VertexStore::KeptVertexAtOrBefore(int32_t v) const {
  while (v && (table_[v].flags & kVertexDeleted)) v = table_[v].prev;
  return v;
}

// Keeps a later commit from removing the routed path's first and last vertices. On a one-vertex
// path both steps hit the same vertex.
void VertexStore::UnmarkPathEnds(const NodeEntry& pin) {
  const int32_t first = pin.routedPath;
  if (!first) return;
  table_[first].flags &= static_cast<uint8_t>(~kVertexDeleted);
  table_[LastOf(first)].flags &= static_cast<uint8_t>(~kVertexDeleted);
}

int64_t SegmentLength(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Widened before subtracting, so no pair of 32-bit coordinates overflows.
  const int64_t dx = std::llabs(int64_t{x1} - x0);
  const int64_t dy = std::llabs(int64_t{y1} - y0);
  // Axis-parallel segments and points have even direction codes.
  if (dx == 0 || dy == 0) return dx + dy;
  return dx;
}

// Deletion is tested first, so a vertex flagged both new and deleted is removed. False means the
// pin has no path, not that something failed.
bool VertexStore::CommitPinPaths(NodeEntry& pin) {
  if (!pin.routedPath && !pin.fanoutPath) return false;
  ForEachPathVertex(pin, [&](int32_t v) {
    if (table_[v].flags & kVertexDeleted)
      RemoveVertex(v, pin);
    else if (table_[v].flags & kVertexNew)
      table_[v].flags = 0;
  });
  return true;
}

// The reverse of CommitPinPaths: new vertices go, even those also marked deleted, and the old ones
// lose their deletion mark.
bool VertexStore::RevertPinPaths(NodeEntry& pin) {
  if (!pin.routedPath && !pin.fanoutPath) return false;
  ForEachPathVertex(pin, [&](int32_t v) {
    if (table_[v].flags & kVertexNew)
      RemoveVertex(v, pin);
    else
      table_[v].flags &= static_cast<uint8_t>(~kVertexDeleted);
  });
  return true;
}

bool VertexStore::AddMovedPin(int32_t pin) {
  const auto listed = movedPins_.begin(), end = listed + movedCount_;
  // Entries are compared with their sign, while the readers use the absolute value; 7 and -7 are
  // separate entries for the same node.
  if (std::find(listed, end, pin) != end) return true;
  if (movedCount_ >= kMovedPinsCapacity) return error_.Fail(kLocMovedPinAdd, kReasonMovedPinsFull);
  movedPins_[movedCount_++] = pin;
  return true;
}

int32_t VertexStore::RevertMovedPins(const Table<NodeEntry>& nodes) {
  // A node listed under both signs is reverted twice, which is harmless because the first pass
  // leaves no pending marks. The list itself is kept.
  for (int32_t i = 0; i < movedCount_; ++i) RevertPinPaths(nodes[std::abs(movedPins_[i])]);
  return movedCount_;
}

// Calls f(pin) for the pin and every listed pin; stops at the first false.
template <class F>
bool VertexStore::AllMovedPaths(const Table<NodeEntry>& nodes, int32_t pin, F f) const {
  if (!f(nodes[pin])) return false;
  for (int32_t i = 0; i < movedCount_; ++i)
    if (!f(nodes[std::abs(movedPins_[i])])) return false;
  return true;
}

// Tests vertex centres against the board shrunk by a margin. With clearance 200, a first width of
// 300 and board.x0 at 0, x must be at least 500. The first width of the given pin serves for the
// listed pins too.
bool VertexStore::MovedPathsInsideBoard(const Table<NodeEntry>& nodes, int32_t pin, const BoardFrame& board,
                                        int32_t clearance) const {
  const int32_t first = nodes[pin].routedPath;
  const int64_t margin = int64_t{clearance} + (first ? table_[first].width : 0);
  const int64_t x0 = board.x0 + margin, y0 = board.y0 + margin;
  const int64_t x1 = board.x1 - margin, y1 = board.y1 - margin;
  auto inside = [&](int32_t v) {
    const Vertex& n = table_[v];
    return n.x >= x0 && n.x <= x1 && n.y >= y0 && n.y <= y1;
  };
  return AllMovedPaths(nodes, pin, [&](const NodeEntry& listed) {
    for (int32_t head : {listed.routedPath, listed.fanoutPath}) {
      if (!head) continue;
      // The walk begins after the head, so a path's first vertex is not tested.
      for (int32_t v = NextLiveVertex(head); v; v = NextLiveVertex(v))
        if (!inside(v)) return false;
    }
    return true;
  });
}

// Each pair of successive live vertices must share x or y: (0,0) to (10,0) passes, (0,0) to
// (10,10) fails and is reported as an error.
bool VertexStore::MovedPathsOrthogonal(const Table<NodeEntry>& nodes, int32_t pin) {
  const bool ok = AllMovedPaths(nodes, pin, [&](const NodeEntry& listed) {
    for (int32_t head : {listed.routedPath, listed.fanoutPath}) {
      // Starts at the first live vertex, so a deleted head does not form a segment.
      int32_t v = head && (table_[head].flags & kVertexDeleted) ? NextLiveVertex(head) : head;
      for (int32_t n = v ? NextLiveVertex(v) : 0; n; v = n, n = NextLiveVertex(n))
        if (table_[v].x != table_[n].x && table_[v].y != table_[n].y) return false;
    }
    return true;
  });
  return ok || error_.Fail(kLocMovedOrthogonal, kReasonNotOrthogonal);
}

}  // namespace lrt
