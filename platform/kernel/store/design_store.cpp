/*
 * Stores the objects of a design and finds them by handle, id or name. Constructing a Handled
 * object enters it in a process-wide registry, and destroying it takes it out. An ObjMap owns its
 * members, split by id between a dense array with an occupancy bitmap, a sparse map for larger ids
 * and a map for negative ones. Insert and Remove keep these, the count, the free-id hint and the
 * name index in step, so ids change through ChangeId and names through SetName. DeleteMember also
 * clears references held elsewhere in the design before the object dies.
 */
#include "platform/kernel/store/design_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/kernel/store/kernel_state.h"

namespace krn {

// ---------------------------------------------------------------------------
// Handles

namespace {

// Handles start far above the ids callers use, so that an id passed where a
// handle belongs finds nothing instead of some other object.
constexpr int32_t kFirstHandle = 0x01000000;

// Handles are given out in ascending order, so the live ones are kept in
// pages of consecutive handles (no allocation per object); a page goes when
// its last handle dies.
struct HandleRegistry {
  // A page covers 1024 handles: handle 0x01000401 has offset 1025, which gives page 1, slot 1.
  static constexpr int kPageBits = 10;
  struct Page {
    std::array<Handled*, size_t{1} << kPageBits> slots{};
    uint32_t live = 0;
  };
  int32_t next = kFirstHandle;
  std::vector<std::unique_ptr<Page>> pages;  // by (handle - kFirstHandle) >> kPageBits

  static size_t PageOf(int32_t handle) { return static_cast<size_t>(handle - kFirstHandle) >> kPageBits; }
  static size_t SlotOf(int32_t handle) {
    return static_cast<size_t>(handle - kFirstHandle) & ((size_t{1} << kPageBits) - 1);
  }
  void Add(int32_t handle, Handled* h) {
    const size_t page = PageOf(handle);
    if (page >= pages.size()) pages.resize(page + 1);
    // The page may be new, or may have been released when its last live handle died while later
    // handles in its range were still to be given out.
    if (!pages[page]) pages[page] = std::make_unique<Page>();
    pages[page]->slots[SlotOf(handle)] = h;
    ++pages[page]->live;
  }
  // The handle must be registered, since the page is used unchecked. Only the page is freed; its
  // place in the vector stays, so the indexes of later pages hold.
  void Remove(int32_t handle) {
    Page& p = *pages[PageOf(handle)];
    p.slots[SlotOf(handle)] = nullptr;
    if (--p.live == 0) pages[PageOf(handle)].reset();
  }
  // Gives null for a value below the first handle, past the last page, in a released page or in a
  // cleared slot.
  Handled* Find(int32_t handle) const {
    if (handle < kFirstHandle) return nullptr;
    const size_t page = PageOf(handle);
    return page < pages.size() && pages[page] ? pages[page]->slots[SlotOf(handle)] : nullptr;
  }
};

HandleRegistry& Registry() {
  static HandleRegistry* registry = new HandleRegistry();  // outlives every static design
  return *registry;
}

}  // namespace

Handled::Handled(Kind kind) : kind_(kind) {
  HandleRegistry& r = Registry();
  // Handles are not reused, so the counter only rises. Throwing here, before registration, means
  // that no entry is left for an object that was never built.
  if (r.next == INT32_MAX) throw std::runtime_error("The kernel ran out of handles");
  handle_ = r.next++;
  r.Add(handle_, this);
}

Handled::~Handled() { Registry().Remove(handle_); }

Handled* FindHandle(int32_t handle) { return Registry().Find(handle); }

// ---------------------------------------------------------------------------
// Names

std::string_view NameView(std::string_view s) {
  auto trimRight = [](std::string_view v) {
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
  };
  s = trimRight(s);
  // The cut can leave spaces at the new end, so the name is trimmed again. Trimming before the
  // length test keeps a name whole when only its trailing spaces pass the limit. Leading spaces
  // stay.
  if (s.size() > static_cast<size_t>(KRN_MAX_NAME)) s = trimRight(s.substr(0, KRN_MAX_NAME));
  return s;
}

std::string NormalizeName(std::string_view s) { return std::string(NameView(s)); }

std::string NormalizeName(const char* name) { return NormalizeName(std::string_view(name ? name : "")); }

// The result points into the caller's text, so it is valid only as long as that text. Null reads
// as empty, and unlike a name the text keeps its trailing spaces.
std::string_view CutText(const char* text) {
  std::string_view s(text ? text : "");
  if (s.size() > static_cast<size_t>(KRN_MAX_TEXT)) s = s.substr(0, KRN_MAX_TEXT);
  return s;
}

// ---------------------------------------------------------------------------
// Items and arrays

void Item::Read(ItemRecord& r) const {
  r.kind = itemKind;
  r.status = status;
  r.link = link;
  r.x = x;
  r.y = y;
  r.layerByte = layer;
  r.style = style;
  r.reserved = 0;
  r.width = width;
  r.gap = gap;
  r.rotation = rotation;
  r.shape1 = shape1;
  r.shape2 = shape2;
  r.shape3 = shape3;
  r.shape4 = shape4;
  r.text = text;
}

// Indexes start at 1: with three items, 1 to 3 are valid, and 0 or 4 gives null.
Item* ItemArray::At(int32_t index) const {
  if (index < 1 || index > Count()) return nullptr;
  return items[static_cast<size_t>(index - 1)].get();
}

int32_t ItemArray::Element(int32_t index) const {
  Item* item = At(index);
  return item ? item->Handle() : 0;
}

// Takes ownership and returns the new count, which is also the 1-based index of the added item.
int32_t ItemArray::Add(std::unique_ptr<Item> item) {
  item->owner = this;
  items.push_back(std::move(item));
  return Count();
}

int32_t GateArray::Element(int32_t index) const {
  if (index < 1 || index > Count()) return 0;
  return gates[static_cast<size_t>(index - 1)]->Handle();
}

int32_t LayerArray::Element(int32_t index) const {
  if (index < 1 || index > Count()) return 0;
  return layers[static_cast<size_t>(index - 1)]->Handle();
}

int32_t EntryArray::Count() const { return static_cast<int32_t>(owner_.entries.size()); }

Symbol::Symbol()
    : Object(kKind), entryArray(*this), padStacks(MapKind::PadStacks, Kind::PadStack, false, false) {}

Net::Net() : Object(kKind), nodes(MapKind::Nodes, Kind::Node, false, false) {}

// ---------------------------------------------------------------------------
// Maps

ObjMap::ObjMap(MapKind mk, Kind member, bool isNamed, bool unique)
    : Handled(kKind), mapKind(mk), memberKind(member), named(isNamed), uniqueNames(unique) {}

ObjMap::~ObjMap() = default;

// Maps ids to keys that sort in walk order, positive ids first and then -1, -2 and so on: 5 stays
// 5, -1 becomes 2147483648 and -2 becomes 2147483649. The keys need 64 bits for this.
int64_t ObjMap::WalkKey(int32_t id) {
  return id >= 0 ? id : static_cast<int64_t>(INT32_MAX) - static_cast<int64_t>(id);
}

// The inverse of WalkKey: 2147483648 is above INT32_MAX, so it gives 2147483647 - 2147483648 = -1.
int32_t ObjMap::IdOfWalkKey(int64_t key) {
  return key <= INT32_MAX ? static_cast<int32_t>(key) : static_cast<int32_t>(INT32_MAX - key);
}

Object* ObjMap::Find(int32_t id) const {
  if (id > 0) {
    const auto i = static_cast<size_t>(id);
    // An id below the dense size is looked up only here, an empty slot meaning it is free. This
    // relies on GrowDense moving such ids out of the sparse map.
    if (i < positive_.size()) return positive_[i].get();
    auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : it->second.get();
  }
  // INT32_MIN has no positive counterpart in 32 bits, so it is excluded before the negation. It
  // and 0 find nothing.
  if (id < 0 && id != INT32_MIN) {
    auto it = negative_.find(-id);
    return it == negative_.end() ? nullptr : it->second.get();
  }
  return nullptr;
}

int32_t ObjMap::NextPositive(int32_t after) const {
  size_t bit = static_cast<size_t>(after) + 1;
  size_t word = bit / 64;
  if (word < occupied_.size()) {
    // Masks off the bits up to and including the starting id. With after = 5 the search starts at
    // bit 6 of word 0; if the next member is 70, word 1 has its lowest set bit at 6, and 64 + 6
    // gives 70.
    uint64_t w = occupied_[word] & (~uint64_t{0} << (bit % 64));
    while (true) {
      if (w != 0) return static_cast<int32_t>(word * 64 + static_cast<size_t>(std::countr_zero(w)));
      if (++word >= occupied_.size()) break;
      w = occupied_[word];
    }
  }
  // Sparse ids all lie above the dense part, so looking here last keeps the ascending order. 0
  // means that no positive id follows.
  auto it = sparse_.upper_bound(after);
  return it == sparse_.end() ? 0 : it->first;
}

// The cursor holds the id last returned, and 0 starts the walk. The search is by value, so the
// walk can go on even if that member has since been removed.
Object* ObjMap::Next(int32_t& cursor) const {
  if (cursor == KRN_END_CURSOR) return nullptr;
  if (cursor >= 0) {
    const int32_t id = NextPositive(cursor);
    if (id != 0) {
      cursor = id;
      return Find(id);
    }
    if (!negative_.empty()) {
      auto it = negative_.begin();
      cursor = it->second->id;
      return it->second.get();
    }
  } else {
    // Negative members are keyed by magnitude, so the next larger key is the next in walk order:
    // from -1 the search for a key above 1 may give -2.
    auto it = negative_.upper_bound(-cursor);
    if (it != negative_.end()) {
      cursor = it->second->id;
      return it->second.get();
    }
  }
  cursor = KRN_END_CURSOR;
  return nullptr;
}

int32_t ObjMap::LowestFreeId() const {
  // No id below the hint is free, so the search can start there. Insert raises the hint when it
  // fills that id, and Remove lowers it when a smaller one comes free.
  int32_t id = freeHint_ < 1 ? 1 : freeHint_;
  while (static_cast<size_t>(id) < positive_.size() && positive_[static_cast<size_t>(id)]) ++id;
  if (static_cast<size_t>(id) >= positive_.size()) {
    // Above the dense part: the first gap in the sparse ids.
    for (auto it = sparse_.lower_bound(id); it != sparse_.end() && it->first == id; ++it) {
      // Every id up to the largest is taken; 0 reports that none is left.
      if (id == INT32_MAX) return 0;
      ++id;
    }
  }
  freeHint_ = id;
  return id;
}

// A request of 0 asks for the lowest free id. Any other id, negative ones included, is returned as
// it is if free; 0 as the result means refusal.
int32_t ObjMap::IdForNew(int32_t requested) const {
  if (requested == KRN_END_CURSOR) return 0;
  if (requested == 0) return LowestFreeId();
  return Find(requested) == nullptr ? requested : 0;
}

// The object must already have its name and a free, nonzero id, as both are read here. Insert does
// not test whether the id is taken: a second object with the same id would replace and destroy the
// first while the count still rose. IdForNew does that test.
Object* ObjMap::Insert(std::unique_ptr<Object> object) {
  const int32_t id = object->id;
  Object* raw = object.get();
  raw->map = this;
  if (id > 0) {
    const auto i = static_cast<size_t>(id);
    if (i >= positive_.size()) GrowDense(i);
    // GrowDense may decline to grow, so the size is tested again before choosing the dense or the
    // sparse part.
    if (i < positive_.size()) {
      positive_[i] = std::move(object);
      occupied_[i / 64] |= uint64_t{1} << (i % 64);
    } else {
      sparse_[id] = std::move(object);
    }
    if (id == freeHint_) freeHint_ = id + 1;
  } else {
    negative_[-id] = std::move(object);
  }
  ++count_;
  if (named) IndexName(*raw);
  return raw;
}

void ObjMap::GrowDense(size_t id) {
  // The dense part grows only while it stays at least a quarter full, so a
  // map of a few members with large ids (the nodes of one net, numbered in
  // the whole design) keeps them in the sparse part.
  const size_t limit = std::max<size_t>(64, 4 * (static_cast<size_t>(count_) + 1));
  // With 99 members the limit is 400: id 399 grows the array, doubling from 64 to 512 slots, while
  // id 400 goes to the sparse map.
  if (id >= limit) return;
  size_t size = positive_.empty() ? 64 : positive_.size();
  while (size <= id) size *= 2;
  positive_.resize(size);
  occupied_.resize((size + 63) / 64, 0);
  // Sparse members that now fall into the dense part move there.
  while (!sparse_.empty() && static_cast<size_t>(sparse_.begin()->first) < size) {
    auto it = sparse_.begin();
    const auto i = static_cast<size_t>(it->first);
    positive_[i] = std::move(it->second);
    occupied_[i / 64] |= uint64_t{1} << (i % 64);
    sparse_.erase(it);
  }
}

// Hands ownership to the caller, who can insert the object again, as ChangeId does, or drop it to
// destroy it. An unknown id gives null and changes nothing.
std::unique_ptr<Object> ObjMap::Remove(int32_t id) {
  Object* o = Find(id);
  if (o == nullptr) return nullptr;
  if (named) UnindexName(*o);
  std::unique_ptr<Object> out;
  if (id > 0) {
    const auto i = static_cast<size_t>(id);
    if (i < positive_.size()) {
      out = std::move(positive_[i]);
      // A bit left set would lead NextPositive to an empty slot and end a walk early.
      occupied_[i / 64] &= ~(uint64_t{1} << (i % 64));
    } else {
      auto it = sparse_.find(id);
      out = std::move(it->second);
      sparse_.erase(it);
    }
    if (id < freeHint_) freeHint_ = id;
  } else {
    auto it = negative_.find(-id);
    out = std::move(it->second);
    negative_.erase(it);
  }
  --count_;
  out->map = nullptr;
  return out;
}

bool ObjMap::ChangeId(int32_t oldId, int32_t newId) {
  // Tested before the object is taken out, so a refusal leaves the map as it was. Giving a member
  // its own id again is refused too, because that id is taken.
  if (newId == 0 || newId == INT32_MIN || Find(newId) != nullptr) return false;
  std::unique_ptr<Object> o = Remove(oldId);
  if (!o) return false;
  // The id changes only while the object is outside the map, so Remove clears the entries under
  // the old id and Insert makes those under the new one. The object keeps its address and handle.
  o->id = newId;
  Insert(std::move(o));
  return true;
}

void ObjMap::IndexName(const Object& o) {
  std::vector<int64_t>& keys = names_.try_emplace(o.name).first->second;
  const int64_t key = WalkKey(o.id);
  // Keys stay sorted in walk order because NextNamed searches them by bisection.
  keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
}

void ObjMap::UnindexName(const Object& o) {
  auto it = names_.find(std::string_view(o.name));
  if (it == names_.end()) return;
  std::erase(it->second, WalkKey(o.id));
  if (it->second.empty()) names_.erase(it);
}

// An empty name is never taken, so many members may have none. Passing the object being renamed as
// the exception lets it keep its own name. Insert and SetName do not call this, so a caller that
// needs unique names asks first.
bool ObjMap::NameTaken(std::string_view name, const Object* except) const {
  if (name.empty()) return false;
  auto it = names_.find(name);
  if (it == names_.end()) return false;
  for (int64_t key : it->second)
    if (except == nullptr || IdOfWalkKey(key) != except->id) return true;
  return false;
}

Object* ObjMap::NextNamed(std::string_view name, int32_t& cursor) const {
  if (cursor == KRN_END_CURSOR) return nullptr;
  if (named) {
    auto it = names_.find(name);
    if (it != names_.end()) {
      // Looks for the first key after the cursor's. For a name shared by ids 3, 7 and -2, a cursor
      // of 0 gives 3, then 7, then -2, then the end.
      auto k = std::upper_bound(it->second.begin(), it->second.end(), WalkKey(cursor));
      if (k != it->second.end()) {
        cursor = IdOfWalkKey(*k);
        return Find(cursor);
      }
    }
    cursor = KRN_END_CURSOR;
    return nullptr;
  }
  // Members without names all read as "".
  if (!name.empty()) {
    cursor = KRN_END_CURSOR;
    return nullptr;
  }
  return Next(cursor);
}

void ObjMap::SetName(Object& object, const char* pooledName) {
  // Must come before the assignment, since the index entry is found by the old name. An object not
  // in this map only gets the new name; Insert indexes it later.
  if (named && object.map == this) UnindexName(object);
  object.name = pooledName;
  if (named && object.map == this) IndexName(object);
}

// A snapshot in walk order, which lets a caller add or delete members while going through it. The
// pointers do not own, so one whose object is deleted meanwhile dangles.
std::vector<Object*> ObjMap::Members() const {
  std::vector<Object*> out;
  out.reserve(static_cast<size_t>(count_));
  ForEach([&](Object& o) { out.push_back(&o); });
  return out;
}

// ---------------------------------------------------------------------------
// The design

Design::Design() = default;

Design::~Design() {
  // Nodes point into nets; clear the index before the maps go.
  nodesById.clear();
}

ObjMap* Design::MapOf(MapKind mk) {
  switch (mk) {
    case MapKind::Hierarchies: return &hierarchies;
    case MapKind::Pages: return &pages;
    case MapKind::Parts: return &parts;
    case MapKind::Symbols: return &symbols;
    case MapKind::PadStacks: return &padStacks;
    case MapKind::LayoutComponents: return &layoutComponents;
    case MapKind::SchematicComponents: return &schematicComponents;
    case MapKind::Nets: return &nets;
    case MapKind::Buses: return &buses;
    case MapKind::Branches: return &branches;
    case MapKind::Junctions: return &junctions;
    case MapKind::Traces: return &traces;
    case MapKind::BendPoints: return &bendPoints;
    case MapKind::Vias: return &vias;
    case MapKind::Files: return &files;
    // Nodes have no single map, as each net holds its own; nodesById finds them across the design.
    case MapKind::Nodes: return nullptr;
  }
  return nullptr;
}

int32_t Design::LargestLiveId(int32_t heapKind) const {
  // Starting from 0 leaves negative ids out, and gives 0 for an empty heap or another heap kind.
  int32_t largest = 0;
  if (heapKind == KRN_HEAP_BEND_POINTS || heapKind == KRN_HEAP_JUNCTIONS) {
    const ObjMap& m = heapKind == KRN_HEAP_BEND_POINTS ? bendPoints : junctions;
    m.ForEach([&](Object& o) { largest = std::max(largest, o.id); });
  } else if (heapKind == KRN_HEAP_NODES) {
    for (const auto& [id, node] : nodesById) largest = std::max(largest, id);
  }
  return largest;
}

bool Design::LiveHeapId(int32_t heapKind, int32_t id) const {
  switch (heapKind) {
    case KRN_HEAP_BEND_POINTS: return bendPoints.Find(id) != nullptr;
    case KRN_HEAP_JUNCTIONS: return junctions.Find(id) != nullptr;
    case KRN_HEAP_NODES: return nodesById.count(id) != 0;
    default: return false;
  }
}

void Design::SetDefaultLayers() {
  static const char* const kFixed[KRN_LAYER_COUNT] = {
      "Top Silk", "Top Mask",    "Component Side", nullptr,      nullptr, nullptr, nullptr,
      nullptr,    nullptr,       nullptr,          nullptr,      nullptr, nullptr, nullptr,
      nullptr,    nullptr,       nullptr,          nullptr,      nullptr, nullptr, nullptr,
      nullptr,    nullptr,       nullptr,          nullptr,      nullptr, nullptr, nullptr,
      nullptr,    "Solder Side", "Bottom Mask",    "Bottom Silk"};
  // Destroys the earlier layers, so their handles find nothing afterwards.
  layers.layers.clear();
  for (int32_t n = 0; n < KRN_LAYER_COUNT; ++n) {
    auto layer = std::make_unique<Layer>();
    layer->id = n;
    if (kFixed[n] != nullptr) {
      layer->name = Intern(kFixed[n]);
    } else {
      // Indexes 3 to 28 have no fixed name: 3 becomes "Inner 1" and 28 becomes "Inner 26". Layer
      // ids start at 0 while LayerArray::Element counts from 1, so layer 3 is element 4.
      layer->name = Intern("Inner " + std::to_string(n - 2));
    }
    switch (n) {
      case 0:
      case 31: layer->status = KRN_LAYER_TYPE_SILK; break;
      case 1:
      case 30: layer->status = KRN_LAYER_TYPE_MASK; break;
      default: layer->status = KRN_LAYER_TYPE_COPPER; break;
    }
    layers.layers.push_back(std::move(layer));
  }
}

// Expects a design without hierarchies or pages, because both new objects are inserted under id 1.
// They become the current ones, which DeleteMember refuses to delete.
void Design::InitNew(const char* name, const char* hierarchy, const char* page) {
  self.name = InternName(name);
  auto h = std::make_unique<Hierarchy>();
  h->id = 1;
  h->name = InternName(hierarchy);
  hierarchies.Insert(std::move(h));
  auto p = std::make_unique<Page>();
  p->id = 1;
  p->number = 1;
  p->name = InternName(page);
  pages.Insert(std::move(p));
  currentHierarchy = 1;
  currentPage = 1;
  SetDefaultLayers();
}

// ---------------------------------------------------------------------------
// Deletion

bool DeleteMember(Design& d, ObjMap& map, int32_t id) {
  Object* o = map.Find(id);
  if (o == nullptr) return false;
  if (&map == &d.hierarchies && id == d.currentHierarchy) return false;
  if (&map == &d.pages && id == d.currentPage) return false;
  // Runs while the object is still in its map with its links intact, and only after the refusals
  // above, so a refused deletion has no effect.
  BeforeDeleteMember(d, *o);
  if (Net* net = As<Net>(o)) {
    // The net owns its nodes and they die with it, so their entries in the design-wide index must
    // go first or they would dangle.
    net->nodes.ForEach([&](Object& node) { d.nodesById.erase(node.id); });
    d.buses.ForEach([&](Object& b) {
      auto& members = static_cast<Bus&>(b).members;
      // Buses refer to nets by id; an id left behind would later match a new net that was given
      // the same number.
      std::erase(members, id);
    });
  } else if (o->GetKind() == Kind::Node) {
    d.nodesById.erase(id);
  }
  // The returned owner is dropped at once, which destroys the object and unregisters its handle.
  map.Remove(id);
  return true;
}

// ---------------------------------------------------------------------------
// Handles of containers in the open design

ObjMap* MapOfHandle(int32_t handle) {
  // The registry is not tied to a design, so with none open the lookup is refused here, whatever
  // the handle.
  if (Open() == nullptr) return nullptr;
  return HandleAs<ObjMap>(handle);
}

Array* ArrayOfHandle(int32_t handle) {
  if (Open() == nullptr) return nullptr;
  return HandleAs<Array>(handle);
}

ItemArray* ItemArrayOfHandle(int32_t handle) {
  Array* a = ArrayOfHandle(handle);
  // The handle lookup only establishes that this is some array; the kind test is what makes the
  // downcast valid.
  return a != nullptr && a->arrayKind == ArrayKind::Items ? static_cast<ItemArray*>(a) : nullptr;
}

}  // namespace krn
