// Id heaps of bend points (1), junctions (2) and net nodes (3).
#include "platform/kernel.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

namespace {

bool ValidKind(int32_t kind) { return kind >= KRN_HEAP_BEND_POINTS && kind <= KRN_HEAP_NODES; }

std::vector<int32_t> LiveIds(const Design& d, int32_t kind) {
  std::vector<int32_t> ids;
  if (kind == KRN_HEAP_NODES) {
    for (const auto& [id, node] : d.nodesById) ids.push_back(id);
  } else {
    const ObjMap& m = kind == KRN_HEAP_BEND_POINTS ? d.bendPoints : d.junctions;
    m.ForEach([&](Object& o) { ids.push_back(o.id); });
  }
  return ids;
}

}  // namespace

extern "C" {

int32_t GetFreeID(int32_t kind) {
  Design* d = Open();
  if (d == nullptr || !ValidKind(kind)) return 0;
  IdHeap& heap = d->Heap(kind);
  // The heap is kept consistent; the loop only guards against a live id
  // slipping in through an explicit creation the heap did not see.
  for (;;) {
    const int32_t id = heap.Take();
    if (id == 0 || !d->LiveHeapId(kind, id)) return id;
  }
}

int32_t AddToHeap(int32_t map, int32_t id, int32_t kind) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr || !ValidKind(kind)) return 0;
    IdHeap& heap = d->Heap(kind);
    if (id < 1 || id > heap.High()) return 0;
    int32_t existed = 0;
    if (kind == KRN_HEAP_NODES) {
      // The node of the net whose node map is map.
      ObjMap* nodes = MapOfHandle(map);
      if (nodes != nullptr && nodes->mapKind == MapKind::Nodes && nodes->Find(id) != nullptr) {
        GeometryRemoved(*nodes->Find(id));
        existed = DeleteMember(*d, *nodes, id) ? 1 : 0;
      }
    } else {
      ObjMap& m = kind == KRN_HEAP_BEND_POINTS ? d->bendPoints : d->junctions;
      if (Object* o = m.Find(id)) GeometryRemoved(*o);
      existed = DeleteMember(*d, m, id) ? 1 : 0;
    }
    heap.Give(id);
    return existed;
  });
}

int32_t MakeHeap(int32_t kind, int32_t flag) {
  (void)flag;  // after a load (-1) and after bulk deletions (0) the rebuild is the same
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr || !ValidKind(kind)) return 0;
    d->Heap(kind).Rebuild(LiveIds(*d, kind));
    return 1;
  });
}

int32_t SaveHeap(int32_t kind) {
  // The heaps are saved with the design whether or not this is called.
  return ValidKind(kind) ? 1 : 0;
}

}  // extern "C"
