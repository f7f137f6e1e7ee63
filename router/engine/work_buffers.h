// Scratch memory of a routing pass: the route work buffers (counted lists
// whose first word is their capacity), point lists holding candidate paths,
// and the conflict-node pool of via placement.
#pragma once

#include <cstdint>

#include "router/engine/global_memory.h"

namespace lrt {

// One point of a point list; entry 0 is the header (capacity, count, spare).
struct PointEntry {
  int32_t x, y, layer;
};

// A view of a point list in a locked block.
class PointList {
 public:
  explicit PointList(void* block) : e_(static_cast<PointEntry*>(block)) {}
  int32_t Capacity() const { return e_[0].x; }
  int32_t Count() const { return e_[0].y; }
  void SetCount(int32_t n) { e_[0].y = n; }
  PointEntry& operator[](int32_t i) const { return e_[i]; }

 private:
  PointEntry* e_;
};

struct ListGroup {
  int32_t lists;
  int32_t bytes;
  int32_t capacity;
};
constexpr ListGroup kPointLists{3, 12000, 1000};
constexpr ListGroup kSegmentLists{4, 16000, 500};
constexpr ListGroup kLargePointLists{12, 24000, 2000};
constexpr ListGroup kSmallLists{2, 8000, 100};

struct WorkBuffers {
  Block pointLists[kPointLists.lists];
  Block segmentLists[kSegmentLists.lists];
  Block largePointLists[kLargePointLists.lists];
  Block smallLists[kSmallLists.lists];
};

int32_t AllocRouteWorkBuffers();
void FreeRouteWorkBuffers();

int32_t AppendPolyline(PointList src, PointList dst);
int32_t JoinPolyline(PointList src, PointList dst);
int32_t JoinPolylineReversed(PointList src, PointList dst);
int32_t PolylineLeavesBox(PointList list, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void SetPolylineLayer(PointList list, int32_t layer);
int32_t StoreCandidatePath(int32_t pin, PointList list);

// Conflict node: seven data words, then next, previous and first child.
struct ConflictNode {
  int32_t data[7];
  int32_t next, prev, child;
};
constexpr int32_t kConflictNodes = 500;  // used 1..499

struct ConflictBuffers {
  Block first, second, nodeList;
  Table<ConflictNode> pool;
  int32_t poolCount = 0;
};

int32_t AllocConflictNode();
void ReleaseLastConflictNode();
void ResetConflictNodes();
void CopyConflictNode(int32_t src, int32_t dst);
void InsertConflictNodeAfter(int32_t a, int32_t b);
void InsertConflictNodeBefore(int32_t a, int32_t b, int32_t& head);
void LinkConflictNodes(int32_t a, int32_t b);
void FreeConflictBuffers();

}  // namespace lrt
