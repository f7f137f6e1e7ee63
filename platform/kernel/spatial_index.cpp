/*
 * Answers each candidate query by walking the whole object map of its kind, so the position
 * arguments, left unnamed, have no effect on the result.
 */
#include "kernel/spatial_index.h"

namespace krn::index {

namespace {

template <class T>
std::vector<T*> All(const ObjMap& map) {
    std::vector<T*> out;
    out.reserve(static_cast<size_t>(map.count()));
    // The downcast is unchecked, so T must be the type the map holds.
    map.forEach([&](Object& o) { out.push_back(static_cast<T*>(&o)); });
    return out;
}

}  // namespace

std::vector<Trace*> TraceCandidates(const Design& d, int32_t, int32_t, int32_t) { return All<Trace>(d.traces); }
std::vector<Via*> ViaCandidates(const Design& d, int32_t, int32_t, int32_t) { return All<Via>(d.vias); }
std::vector<BendPoint*> BendPointCandidates(const Design& d, int32_t, int32_t, int32_t) {
    return All<BendPoint>(d.bendPoints);
}
std::vector<LayoutComponent*> ComponentCandidates(const Design& d, int32_t, int32_t, int32_t) {
    return All<LayoutComponent>(d.layoutComponents);
}

}  // namespace krn::index
