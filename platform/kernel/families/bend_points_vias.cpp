// T_ bend points and free layout texts, V_ vias: the objects trace records
// refer to besides nodes.
#include "platform/kernel.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

BendPoint* BendPointOf(int32_t id) { return Member<BendPoint>(&Design::bendPoints, id); }

Via* ViaOf(int32_t id) { return Member<Via>(&Design::vias, id); }

// A mask of -1 stands for the through mask. Creating a via and changing its mask both pass through
// here, so -1 means the same in each.
int32_t ViaMask(int32_t mask) { return mask == -1 ? KRN_VIA_THROUGH_MASK : mask; }

}  // namespace

namespace krn {

// An id for a new object of a heap kind: explicit (free, positive) or from the heap.
int32_t TakeHeapId(Design& d, int32_t heapKind, int32_t id) {
  // A negative id, or one that is already live in this heap, is refused with 0. Since 0 on input
  // asks for a free id, callers must test the result before using it.
  if (id < 0 || (id > 0 && d.LiveHeapId(heapKind, id))) return 0;
  if (id == 0) return GetFreeID(heapKind);
  d.Heap(heapKind).TakeExplicit(id);
  return id;
}

}  // namespace krn

extern "C" {

int32_t T_CreateBendPoint(int32_t id, int32_t status, int32_t x, int32_t y) {
  if (CreationRefused()) return 0;
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    // id is overwritten with the number actually assigned, and that is what the call returns;
    // passing 0 therefore gives the caller the new id.
    id = TakeHeapId(*d, KRN_HEAP_BEND_POINTS, id);
    if (id == 0) return 0;
    auto b = std::make_unique<BendPoint>();
    b->id = id;
    b->status = status;
    b->x = x;
    b->y = y;
    // GeometryMoved gets the stored object that Insert returns, after its position has been set.
    // The via calls below also end with it whenever they change the pad stack or layers.
    GeometryMoved(*d->bendPoints.Insert(std::move(b)));
    return id;
  });
}

// The record is written only when the bend point exists, so after a 0 it still holds the caller's
// old contents.
int32_t T_ReadBendPoint(int32_t id, BendPointRecord& r) {
  const BendPoint* b = BendPointOf(id);
  if (b == nullptr) return 0;
  r.status = b->status;
  r.x = b->x;
  r.y = b->y;
  r.reserved3 = r.reserved4 = 0;
  return 1;
}

int32_t T_BendPoint(int32_t id) { return HandleOf(BendPointOf(id)); }

int32_t T_LayoutText(int32_t index) {
  Design* d = Open();
  return d ? d->layoutTexts.Element(index) : 0;
}

int32_t V_Via(int32_t id) { return HandleOf(ViaOf(id)); }

int32_t V_ReadVia(int32_t id, ViaRecord& r) {
  const Via* v = ViaOf(id);
  if (v == nullptr) return 0;
  // A via's stored status is not handed out as it is: reading converts it with Reported and
  // V_CreateVia takes it in with TakeReported. New code that exchanges a via status with callers
  // needs the same pair.
  r.status = v->Reported(v->status);
  r.x = v->x;
  r.y = v->y;
  r.layerMask = v->layerMask;
  r.padStack = v->padStack;
  return 1;
}

int32_t V_CreateVia(int32_t id, int32_t status, int32_t x, int32_t y, int32_t padStack, int32_t layerMask) {
  if (CreationRefused()) return 0;
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr || id < 0) return 0;
    // Via ids come from the via map itself and not through TakeHeapId as for bend points. A result
    // of 0 ends the creation before an object is made.
    id = d->vias.IdForNew(id);
    if (id == 0) return 0;
    auto v = std::make_unique<Via>();
    v->id = id;
    v->TakeReported(status);
    v->x = x;
    v->y = y;
    v->padStack = padStack;
    v->layerMask = ViaMask(layerMask);
    GeometryMoved(*d->vias.Insert(std::move(v)));
    return id;
  });
}

int32_t V_ChangeViaPadStack(int32_t via, int32_t padStack) {
  Via* v = ViaOf(via);
  if (v == nullptr) return 0;
  // The pad stack number is stored without being looked up, so a 1 from this call does not tell
  // that such a pad stack exists.
  v->padStack = padStack;
  GeometryMoved(*v);
  return 1;
}

int32_t V_ChangeViaLayMask(int32_t via, int32_t mask) {
  Via* v = ViaOf(via);
  if (v == nullptr) return 0;
  v->layerMask = ViaMask(mask);
  GeometryMoved(*v);
  return 1;
}

}  // extern "C"
