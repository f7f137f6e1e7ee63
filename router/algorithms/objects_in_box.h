// Objects in a box: every pad item, path segment and via of any node whose
// box overlaps a query box on the wanted layers, found through the bucket
// grid; and the board outline's segments alone.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

enum ObjectKind : int32_t {
  kObjectPad = 0,
  kObjectSegment = 1,
  kObjectVia = 2,
};

// One entry of an object list: kind, layer, node, the pad-stack item or the
// vertex, and the object's box.
struct BoxObject {
  int32_t kind;
  int32_t layer;
  int32_t node;
  int32_t object;
  int32_t x0, y0, x1, y1;
};

// An object list in a caller's block: a header entry (capacity, count) and
// entries 1..count.
class ObjectList {
 public:
  explicit ObjectList(void* block) : entries_(static_cast<BoxObject*>(block)) {}
  int32_t Capacity() const { return entries_[0].kind; }
  int32_t Count() const { return entries_[0].layer; }
  void SetCount(int32_t n) { entries_[0].layer = n; }
  BoxObject& operator[](int32_t i) const { return entries_[i]; }

 private:
  BoxObject* entries_;
};

// True with the list filled; false with 409/305 when the list is full.
bool CollectObjectsInBox(Engine& e, ObjectList list, const BoundingBox& box, uint32_t layerMask);
// The outline's segments only (layer 0); false with 409/305 on overflow or
// when a cell lies beyond the grid.
bool CollectOutlineInBox(Engine& e, ObjectList list, const BoundingBox& box);

}  // namespace lrt
