// Members of the open design's maps by id, their handles, and filtered walks:
// the lookups every family starts with.
#pragma once

#include <cstdint>

#include "platform/kernel/store/kernel_state.h"

namespace krn {

// The member of a design map with that id, of kind T; nullptr when no design
// is open, the id is no member or the member is of another kind.
template <class T>
T* Member(ObjMap Design::*map, int32_t id) {
  Design* d = Open();
  return d ? As<T>((d->*map).Find(id)) : nullptr;
}

template <class T>
int32_t HandleOf(const T* o) {
  return o ? o->Handle() : 0;
}

// The next member after the cursor (a walk cursor of the map) that matches; 0 at the end.
template <class T, class Matches>
int32_t SearchMembers(ObjMap Design::*map, int32_t& cursor, Matches&& matches) {
  Design* d = Open();
  if (d == nullptr) return 0;
  while (Object* o = (d->*map).Next(cursor))
    if (matches(static_cast<const T&>(*o))) return o->id;
  return 0;
}

}  // namespace krn
