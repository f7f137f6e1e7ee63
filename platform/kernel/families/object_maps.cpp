// OM_ object maps: walks with cursors, name searches, deletion, pad-stack
// filing and id changes.
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

namespace {

// Gives the same operations on any object map named by its handle: walks, searches by status or
// name, counting and deletion; pad stack filing and id changes accept only certain maps. A walk
// keeps its place in a cursor owned by the caller, which starts at 0, and ends when a search
// returns 0. Before a deletion the object is reported through GeometryRemoved, while it still
// exists. A handle that names no map gives 0.
int32_t HandleOf(const Object* o) { return o ? o->Handle() : 0; }

// Rewrites the references the design holds to a symbol or part id.
void RewriteReferences(Design& d, const ObjMap& map, int32_t oldId, int32_t newId) {
  // The map is recognized by its address. Layout components hold a symbol id as their package,
  // schematic ones as their symbol; for any other map, such as traces, nothing is rewritten here.
  if (&map == &d.symbols) {
    d.layoutComponents.ForEach([&](Object& o) {
      auto& c = static_cast<LayoutComponent&>(o);
      if (c.package == oldId) c.package = newId;
    });
    d.schematicComponents.ForEach([&](Object& o) {
      auto& c = static_cast<SchematicComponent&>(o);
      if (c.symbol == oldId) c.symbol = newId;
    });
  } else if (&map == &d.parts) {
    d.layoutComponents.ForEach([&](Object& o) {
      auto& c = static_cast<LayoutComponent&>(o);
      if (c.part == oldId) c.part = newId;
    });
    d.schematicComponents.ForEach([&](Object& o) {
      auto& c = static_cast<SchematicComponent&>(o);
      if (c.part == oldId) c.part = newId;
    });
  }
}

}  // namespace

extern "C" {

int32_t OM_GetFirst(int32_t map) {
  (void)map;
  // 0 is the starting cursor whatever the map, the same value OM_FindMask and OM_FindName begin
  // with.
  return 0;
}

int32_t OM_SearchMask(int32_t map, int32_t& cursor, int32_t value, int32_t mask) {
  ObjMap* m = MapOfHandle(map);
  if (m == nullptr) return 0;
  // The cursor stays where the match was found, so passing it back unchanged continues the walk
  // from there.
  while (Object* o = m->Next(cursor))
    if (MatchValue(o->status, value, mask)) return o->id;
  return 0;
}

int32_t OM_FindMask(int32_t map, int32_t value, int32_t mask) {
  int32_t cursor = 0;
  return OM_SearchMask(map, cursor, value, mask);
}

int32_t OM_MaskAll(int32_t map, int32_t value, int32_t mask) {
  ObjMap* m = MapOfHandle(map);
  if (m == nullptr) return 0;
  m->ForEach([&](Object& o) { o.status = ApplyMask(o.status, value, mask); });
  return 1;
}

int32_t OM_GetCount(int32_t map) {
  ObjMap* m = MapOfHandle(map);
  return m ? m->Count() : 0;
}

int32_t OM_Object(int32_t map, int32_t key) {
  ObjMap* m = MapOfHandle(map);
  return m ? HandleOf(m->Find(key)) : 0;
}

int32_t OM_FindName(int32_t map, const char* name) {
  int32_t cursor = 0;
  return OM_SearchName(map, cursor, name);
}

int32_t OM_SearchName(int32_t map, int32_t& cursor, const char* name) {
  return Guard(0, [&] {
    ObjMap* m = MapOfHandle(map);
    if (m == nullptr) return 0;
    Object* o = m->NextNamed(NameView(name), cursor);
    return o ? o->id : 0;
  });
}

int32_t OM_SearchNameMask(int32_t map, int32_t& cursor, const char* name, int32_t value, int32_t mask) {
  return Guard(0, [&] {
    ObjMap* m = MapOfHandle(map);
    if (m == nullptr) return 0;
    const std::string_view key = NameView(name);
    // Objects with the right name but the wrong status are stepped over, not taken as the end of
    // the search.
    while (Object* o = m->NextNamed(key, cursor))
      if (MatchValue(o->status, value, mask)) return o->id;
    return 0;
  });
}

int32_t OM_SearchNamePrefix(int32_t map, int32_t& cursor, const char* prefix) {
  ObjMap* m = MapOfHandle(map);
  if (m == nullptr) return 0;
  // A null prefix counts as empty, and an empty prefix matches every object.
  const std::string_view p(prefix ? prefix : "");
  while (Object* o = m->Next(cursor))
    if (std::string_view(o->name).starts_with(p)) return o->id;
  return 0;
}

int32_t OM_FindNextFreeNumSuffix(int32_t map, const char* prefix, char* buffer) {
  return Guard(0, [&] {
    ObjMap* m = MapOfHandle(map);
    if (m == nullptr || buffer == nullptr) return 0;
    std::string_view p(prefix ? prefix : "");
    while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
    // At most 240 characters, 6 digits and the terminator are written, so a buffer of 247 bytes is
    // always enough.
    if (p.size() > 240) return 0;
    // The lowest free number wins, so gaps are filled: with R1, R2 and R4 present, prefix R
    // returns 3 and writes R3.
    for (int32_t n = 1; n <= 999999; ++n) {
      const std::string candidate = std::string(p) + std::to_string(n);
      bool taken = false;
      // In a map without names nothing can be taken, so the answer is 1.
      if (m->named) {
        int32_t c = 0;
        taken = m->NextNamed(candidate, c) != nullptr;
      }
      if (!taken) {
        std::memcpy(buffer, candidate.c_str(), candidate.size() + 1);
        return n;
      }
    }
    return 0;
  });
}

int32_t OM_Delete(int32_t map, int32_t id) {
  return Guard(0, [&] {
    ObjMap* m = MapOfHandle(map);
    if (m == nullptr) return 0;
    if (Object* o = m->Find(id)) GeometryRemoved(*o);
    return DeleteMember(*Open(), *m, id) ? 1 : 0;
  });
}

int32_t OM_DeleteAll(int32_t map) {
  return Guard(0, [&] {
    ObjMap* m = MapOfHandle(map);
    if (m == nullptr) return 0;
    Design& d = *Open();
    for (Object* o : m->Members()) {
      GeometryRemoved(*o);
      DeleteMember(d, *m, o->id);
    }
    return 1;
  });
}

int32_t OM_Add(int32_t map, int32_t handle, int32_t number) {
  return Guard(0, [&] {
    ObjMap* m = MapOfHandle(map);
    if (m == nullptr || m->mapKind != MapKind::PadStacks) return 0;
    Design& d = *Open();
    auto it = d.loosePadStacks.find(handle);
    if (it == d.loosePadStacks.end()) return 0;
    // A number that is taken or not positive is replaced rather than refused, so the caller must
    // go by the returned number.
    if (number <= 0 || m->Find(number) != nullptr) number = m->LowestFreeId();
    if (number <= 0) return 0;
    // Ownership moves out before the erase; erasing first would destroy the pad stack.
    std::unique_ptr<PadStack> ps = std::move(it->second);
    d.loosePadStacks.erase(it);
    ps->id = number;
    PadStackChanged(static_cast<const PadStack&>(*m->Insert(std::move(ps))));
    return number;
  });
}

int32_t OM_ChangeId(int32_t map, int32_t oldId, int32_t newId) {
  // Runs before the checks, so a refused change is announced as well.
  GeometryChanged();
  return Guard(0, [&] {
    ObjMap* m = MapOfHandle(map);
    if (m == nullptr) return 0;
    Design& d = *Open();
    if (m != &d.symbols && m != &d.parts && m != &d.traces) return 0;
    if (m->Find(oldId) == nullptr) return 0;
    // The id that IdForNew settles on is the one used and returned; 0 means the change is refused.
    newId = m->IdForNew(newId);
    if (newId == 0) return 0;
    // Among negative ids, a trace may only take -1.
    if (m == &d.traces && newId < 0 && newId != -1) return 0;
    if (!m->ChangeId(oldId, newId)) return 0;
    // Done only after the map accepted the change, so a failure leaves the components pointing at
    // the old id.
    RewriteReferences(d, *m, oldId, newId);
    return newId;
  });
}

}  // extern "C"
