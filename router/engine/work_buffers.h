// Scratch memory of a routing pass: the route work buffers (counted lists
// whose first word is their capacity), point lists holding candidate paths,
// and the conflict-node pool of via placement.
#pragma once

#include <cstdint>
#include <span>

#include "router/engine/error_state.h"
#include "router/engine/global_memory.h"

namespace lrt {

// One point of a point list; entry 0 is the header (capacity, count, spare).
struct PointEntry {
  int32_t x, y, layer;
};

// A view of a point list in a locked block.
class PointList {
 public:
  explicit PointList(void* block) : entries_(static_cast<PointEntry*>(block)) {}
  int32_t Capacity() const { return entries_[0].x; }
  int32_t Count() const { return entries_[0].y; }
  void SetCount(int32_t n) { entries_[0].y = n; }
  PointEntry& operator[](int32_t i) const { return entries_[i]; }

  // True when a point from the second on lies outside the box (its edges
  // count as inside).
  bool PolylineLeavesBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
  void SetPolylineLayer(int32_t layer);

 private:
  PointEntry* entries_;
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

// The route work buffers, and the joins of point lists, which fail with the
// engine's error codes.
class WorkBuffers {
 public:
  explicit WorkBuffers(ErrorState& error) : error_(error) {}
  WorkBuffers(const WorkBuffers&) = delete;
  WorkBuffers& operator=(const WorkBuffers&) = delete;

  bool AllocRouteWorkBuffers();
  void FreeRouteWorkBuffers();

  std::span<Block, kPointLists.lists> PointLists() { return pointLists_; }
  std::span<Block, kSegmentLists.lists> SegmentLists() { return segmentLists_; }
  std::span<Block, kLargePointLists.lists> LargePointLists() { return largePointLists_; }
  std::span<Block, kSmallLists.lists> SmallLists() { return smallLists_; }
  std::span<const Block, kPointLists.lists> PointLists() const { return pointLists_; }
  std::span<const Block, kSegmentLists.lists> SegmentLists() const { return segmentLists_; }
  std::span<const Block, kLargePointLists.lists> LargePointLists() const { return largePointLists_; }
  std::span<const Block, kSmallLists.lists> SmallLists() const { return smallLists_; }

  bool AppendPolyline(PointList src, PointList dst);
  bool JoinPolyline(PointList src, PointList dst);
  bool JoinPolylineReversed(PointList src, PointList dst);

 private:
  template <class F>
  void ForEachList(F f);

  ErrorState& error_;
  Block pointLists_[kPointLists.lists];
  Block segmentLists_[kSegmentLists.lists];
  Block largePointLists_[kLargePointLists.lists];
  Block smallLists_[kSmallLists.lists];
};

// Conflict node: seven data words, then next, previous and first child.
struct ConflictNode {
  int32_t data[7];
  int32_t next, prev, child;
};
constexpr int32_t kConflictNodes = 500;  // used 1..499

// One hit of a clearance probe: box (x low, y low, y high, x high), kind, layer,
// node, the object (first vertex of a segment, the via vertex or the pad-stack
// item) and a word left 0 for the callers.
struct ConflictEntry {
  int32_t xLow, yLow, yHigh, xHigh;
  int32_t kind;
  int32_t layer;
  int32_t node;
  int32_t object;
  int32_t spare;
};
enum ConflictKind : int32_t {
  kConflictSegment = 1,
  kConflictVia = 2,
  kConflictPad = 4,
};
// Slot 0 is the header (its word 6, the node, holds the capacity): entries 1..2999.
constexpr int32_t kConflictSlots = 3000;

// The probe work memory: the conflict buffer, the layer conflict buffer, the
// conflict-node pool and the acceptance step's node list.
class ConflictBuffers {
 public:
  // Takes the four blocks that are not held yet; false with location 4 and
  // reason 1 when one cannot be allocated or locked (blocks already held stay).
  bool AllocConflictBuffers(ErrorState& error);
  bool Ready() const { return first_.Locked() && second_.Locked() && pool_.Locked() && nodeList_.Locked(); }

  ConflictEntry* Entries() const { return static_cast<ConflictEntry*>(first_.Data()); }
  ConflictEntry* LayerEntries() const { return static_cast<ConflictEntry*>(second_.Data()); }
  int32_t count = 0;       // entries of the conflict buffer
  int32_t layerCount = 0;  // entries of the layer conflict buffer
  int32_t nodeListCount = 0;

  Block& First() { return first_; }
  Block& Second() { return second_; }
  Block& NodeList() { return nodeList_; }
  Table<ConflictNode>& Pool() { return pool_; }
  int32_t PoolCount() const { return poolCount_; }

  // The next node of the pool, cleared; 0 when the pool is used up (the count
  // stays raised).
  int32_t AllocConflictNode();
  void ReleaseLastConflictNode();
  void ResetConflictNodes() { poolCount_ = 0; }
  void CopyConflictNode(int32_t src, int32_t dst);
  void InsertConflictNodeAfter(int32_t a, int32_t b);
  void InsertConflictNodeBefore(int32_t a, int32_t b, int32_t& head);
  void LinkConflictNodes(int32_t a, int32_t b);
  void FreeConflictBuffers();

 private:
  void LinkConflictNodesAround(int32_t prev, int32_t b, int32_t next);

  Block first_, second_, nodeList_;
  Table<ConflictNode> pool_;
  int32_t poolCount_ = 0;
};

}  // namespace lrt
