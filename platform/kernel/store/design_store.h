// The kernel's object model: handles, objects of every kind, maps with their
// walk order and name index, item arrays, id heaps and the open design.
//
// Every family of kernel functions works on these types. Ownership: a design
// owns its maps, a map owns its members, an array owns its elements, a symbol
// owns its entries, items and pad stacks; destroying an owner destroys (and
// unregisters the handles of) everything below it.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/kernel/store/id_heap.h"
#include "platform/kernel/store/string_pool.h"
#include "platform/kernel_automatic_via.h"
#include "platform/kernel_records.h"

namespace rt::gdi {
struct Image;
}

namespace krn {

// ---------------------------------------------------------------------------
// Handles

enum class Kind : uint8_t {
  Design,
  Hierarchy,
  Page,
  Part,
  Gate,
  Symbol,
  PadStack,
  LayoutComponent,
  SchematicComponent,
  Net,
  Node,
  Bus,
  Branch,
  Junction,
  Trace,
  BendPoint,
  Via,
  File,
  Layer,
  Item,
  Map,
  Array,
  Library,
  LibraryItem,
};

// Anything a handle names. Constructing one takes the next handle of the
// process-wide counter; destroying it makes the handle stale for good.
class Handled {
 public:
  explicit Handled(Kind kind);
  virtual ~Handled();
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;

  Kind GetKind() const { return kind_; }
  int32_t Handle() const { return handle_; }

 private:
  Kind kind_;
  int32_t handle_;
};

Handled* FindHandle(int32_t handle);

template <class T>
T* HandleAs(int32_t handle) {
  Handled* h = FindHandle(handle);
  return h != nullptr && h->GetKind() == T::kKind ? static_cast<T*>(h) : nullptr;
}

// ---------------------------------------------------------------------------
// Status words

inline int32_t ApplyMask(int32_t status, int32_t value, int32_t mask) {
  return static_cast<int32_t>((static_cast<uint32_t>(status) & ~static_cast<uint32_t>(mask)) |
                              (static_cast<uint32_t>(value) & static_cast<uint32_t>(mask)));
}
// Value under mask: (status AND mask) = value; (0, 0) takes everything.
inline bool MatchValue(int32_t status, int32_t value, int32_t mask) { return (status & mask) == value; }
// All bits: (status AND mask) = mask; masks 0 and -1 take every element.
inline bool MatchAllBits(int32_t status, int32_t mask) {
  return mask == 0 || mask == -1 || (status & mask) == mask;
}
// Any bit per group: for each non-empty group of the mask the status shares a bit with it.
inline bool MatchAnyPerGroup(int32_t status, int32_t mask, int32_t kindGroupBits) {
  const int32_t kinds = mask & kindGroupBits;
  const int32_t marks = mask & ~kindGroupBits;
  return (kinds == 0 || (status & kinds) != 0) && (marks == 0 || (status & marks) != 0);
}

// ---------------------------------------------------------------------------
// Names: stored without trailing blanks, cut to 255 bytes; compared byte-exactly.

std::string NormalizeName(const char* name);
std::string NormalizeName(std::string_view name);
// The same without a copy: a view of the caller's text.
std::string_view NameView(std::string_view name);
inline std::string_view NameView(const char* name) { return NameView(std::string_view(name ? name : "")); }
// Texts are cut to 1,023 bytes.
std::string_view CutText(const char* text);

// ---------------------------------------------------------------------------
// Objects

class ObjMap;
class Design;
struct TraceLinks;

class Object : public Handled {
 public:
  using Handled::Handled;
  int32_t id = 0;
  int32_t status = 0;
  const char* name = "";  // pooled; "" for kinds without a name
  ObjMap* map = nullptr;  // the map holding it, nullptr while unattached
};

// A graphic item of an item array.
class ItemArray;
class Item : public Handled {
 public:
  static constexpr Kind kKind = Kind::Item;
  Item() : Handled(kKind) {}
  int32_t itemKind = 0;
  int32_t status = 0;
  int32_t link = 0;
  int32_t x = 0, y = 0;
  uint8_t layer = 0;
  uint8_t style = 0;
  int32_t width = 0, gap = 0, rotation = 0;
  int32_t shape1 = 0, shape2 = 0, shape3 = 0, shape4 = 0;  // as in ItemRecord
  const char* text = "";
  ItemArray* owner = nullptr;

  void Read(ItemRecord& r) const;
};

// ---------------------------------------------------------------------------
// Arrays (1-based for the callers)

enum class ArrayKind : uint8_t { Items, Entries, Gates, Pins, Layers };

class Array : public Handled {
 public:
  static constexpr Kind kKind = Kind::Array;
  explicit Array(ArrayKind ak) : Handled(kKind), arrayKind(ak) {}
  const ArrayKind arrayKind;
  virtual int32_t Count() const = 0;
  // Handle of element index (1-based), 0 when out of range or elements have no handles.
  virtual int32_t Element(int32_t index) const = 0;
};

class ItemArray : public Array {
 public:
  ItemArray() : Array(ArrayKind::Items) {}
  std::vector<std::unique_ptr<Item>> items;
  int32_t Count() const override { return static_cast<int32_t>(items.size()); }
  int32_t Element(int32_t index) const override;
  Item* At(int32_t index) const;            // 1-based, nullptr out of range
  int32_t Add(std::unique_ptr<Item> item);  // returns the new index
};

// ---------------------------------------------------------------------------
// Maps: walk order is positive ids ascending, then -1, -2, ...

enum class MapKind : uint8_t {
  Hierarchies,
  Pages,
  Parts,
  Symbols,
  PadStacks,
  LayoutComponents,
  SchematicComponents,
  Nets,
  Nodes,
  Buses,
  Branches,
  Junctions,
  Traces,
  BendPoints,
  Vias,
  Files,
};

class ObjMap : public Handled {
 public:
  static constexpr Kind kKind = Kind::Map;
  ObjMap(MapKind mk, Kind memberKind, bool named, bool uniqueNames);
  ~ObjMap() override;

  const MapKind mapKind;
  const Kind memberKind;
  const bool named;        // members carry names (the name index is kept)
  const bool uniqueNames;  // a non-empty name appears at most once

  int32_t Count() const { return count_; }
  Object* Find(int32_t id) const;
  // The next member after the cursor in walk order; stores its id into the
  // cursor, or KRN_END_CURSOR (and returns nullptr) when there is none.
  Object* Next(int32_t& cursor) const;
  Object* First() const {
    int32_t c = 0;
    return Next(c);
  }
  // The lowest positive id no member uses.
  int32_t LowestFreeId() const;
  // The id a creator asked for `requested` uses: the lowest free one for 0,
  // requested itself when no member has it; 0 when it is taken (or no id).
  int32_t IdForNew(int32_t requested) const;

  // Takes the object under its id (which must be free and not 0).
  Object* Insert(std::unique_ptr<Object> object);
  std::unique_ptr<Object> Remove(int32_t id);
  // Gives a member another (free) id.
  bool ChangeId(int32_t oldId, int32_t newId);

  // Name index (named maps only). Names are normalized already.
  bool NameTaken(std::string_view name, const Object* except = nullptr) const;
  Object* NextNamed(std::string_view name, int32_t& cursor) const;
  void SetName(Object& object, const char* pooledName);

  template <class F>
  void ForEach(F&& f) const {
    for (int32_t c = 0;;) {
      Object* o = Next(c);
      if (o == nullptr) return;
      f(*o);
    }
  }
  // The same walk straight over the storage, for walks that neither add
  // nor remove members (each member costs no lookup).
  template <class F>
  void ForEachUnchanged(F&& f) const {
    for (size_t word = 0; word < occupied_.size(); ++word)
      for (uint64_t bits = occupied_[word]; bits != 0; bits &= bits - 1)
        f(*positive_[word * 64 + static_cast<size_t>(std::countr_zero(bits))]);
    for (const auto& [id, o] : sparse_) f(*o);
    for (const auto& [id, o] : negative_) f(*o);
  }
  std::vector<Object*> Members() const;

 private:
  static int64_t WalkKey(int32_t id);
  static int32_t IdOfWalkKey(int64_t key);
  void IndexName(const Object& o);
  void UnindexName(const Object& o);
  int32_t NextPositive(int32_t after) const;  // 0 when none

  void GrowDense(size_t id);

  // Positive ids: a dense part indexed by id, and above it the ids too far
  // apart for a dense array.
  std::vector<std::unique_ptr<Object>> positive_;        // by id
  std::vector<uint64_t> occupied_;                       // bit id set when positive_[id] lives
  std::map<int32_t, std::unique_ptr<Object>> sparse_;    // ids >= positive_.size()
  std::map<int32_t, std::unique_ptr<Object>> negative_;  // key -id: -1, -2, ... in walk order
  int32_t count_ = 0;
  mutable int32_t freeHint_ = 1;  // no free positive id lies below it
  // Name -> walk keys of the members of that name, ascending.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<int64_t>, NameHash, std::equal_to<>> names_;
};

// ---------------------------------------------------------------------------
// Kinds of objects

class DesignObject : public Object {
 public:
  static constexpr Kind kKind = Kind::Design;
  DesignObject() : Object(kKind) {}
};

class Hierarchy : public Object {
 public:
  static constexpr Kind kKind = Kind::Hierarchy;
  Hierarchy() : Object(kKind) {}
};

class Page : public Object {
 public:
  static constexpr Kind kKind = Kind::Page;
  Page() : Object(kKind) {}
  int32_t number = 0;
  int32_t centreX = 0, centreY = 0;
  int32_t width = 0, height = 0;
};

struct Pin {
  int32_t number = 0;
  const char* name = "";
};

class PinArray : public Array {
 public:
  PinArray() : Array(ArrayKind::Pins) {}
  std::vector<Pin> pins;
  int32_t Count() const override { return static_cast<int32_t>(pins.size()); }
  int32_t Element(int32_t) const override { return 0; }
};

class Gate : public Object {
 public:
  static constexpr Kind kKind = Kind::Gate;
  Gate() : Object(kKind) {}
  const char* symbolName = "";
  PinArray pins;
};

class GateArray : public Array {
 public:
  GateArray() : Array(ArrayKind::Gates) {}
  std::vector<std::unique_ptr<Gate>> gates;
  int32_t Count() const override { return static_cast<int32_t>(gates.size()); }
  int32_t Element(int32_t index) const override;
};

class Part : public Object {
 public:
  static constexpr Kind kKind = Kind::Part;
  Part() : Object(kKind) {}
  const char* prefix = "";
  const char* packageText = "";
  GateArray gates;
  PinArray supplyPins;
};

struct Entry {
  int32_t flags = 0;
  int32_t x = 0, y = 0;
  int32_t rotation = 0;
  const char* pinName = "";
  int32_t padStackIndex = 0, textOffsetY = 0, textRotation = 0;  // words 5..7 as in SymbolEntryRecord
  int32_t type = 0;
  const char* simName = "";
};

class Symbol;
class EntryArray : public Array {
 public:
  explicit EntryArray(const Symbol& owner) : Array(ArrayKind::Entries), owner_(owner) {}
  int32_t Count() const override;
  int32_t Element(int32_t) const override { return 0; }

 private:
  const Symbol& owner_;
};

class PadStack : public Object {  // id is its number within its map
 public:
  static constexpr Kind kKind = Kind::PadStack;
  PadStack() : Object(kKind) {}
  int32_t hole = 0;
  int32_t category = 0;
  ItemArray items;
};

class Symbol : public Object {
 public:
  static constexpr Kind kKind = Kind::Symbol;
  Symbol();
  int32_t roundSize = 0;
  std::vector<Entry> entries;
  EntryArray entryArray;
  ItemArray items;
  ObjMap padStacks;
};

class LayoutComponent : public Object {
 public:
  static constexpr Kind kKind = Kind::LayoutComponent;
  LayoutComponent() : Object(kKind) {}
  int32_t x = 0, y = 0, rotation = 0;
  int32_t package = 0, part = 0, itemMask = 0;
  std::vector<int32_t> gates;  // schematic component ids by slot, 0 = empty
  ItemArray texts;
};

class SchematicComponent : public Object {
 public:
  static constexpr Kind kKind = Kind::SchematicComponent;
  SchematicComponent() : Object(kKind) {}
  int32_t x = 0, y = 0;
  int32_t symbol = 0, part = 0, layoutComponent = 0, gate = 0, page = 0, reserved9 = 0;
  int32_t rotation = 0, itemMask = 0;
  ItemArray texts;
};

class Net;
class Node : public Object {
 public:
  static constexpr Kind kKind = Kind::Node;
  Node() : Object(kKind) {}
  int32_t schComp = 0, schEntry = 0;
  int32_t layComp = 0, layEntry = 0;
  Net* net = nullptr;
};

class Net : public Object {
 public:
  static constexpr Kind kKind = Kind::Net;
  Net();
  ObjMap nodes;
};

class Bus : public Object {
 public:
  static constexpr Kind kKind = Kind::Bus;
  Bus() : Object(kKind) {}
  std::vector<int32_t> members;  // net ids
};

class Branch : public Object {
 public:
  static constexpr Kind kKind = Kind::Branch;
  Branch() : Object(kKind) {}
  int32_t net = 0, page = 0;
  std::vector<BranchVertexRecord> vertices;
  ItemArray texts;
};

class Junction : public Object {
 public:
  static constexpr Kind kKind = Kind::Junction;
  Junction() : Object(kKind) {}
  int32_t x = 0, y = 0;
};

class BendPoint : public Object {
 public:
  static constexpr Kind kKind = Kind::BendPoint;
  BendPoint() : Object(kKind) {}
  int32_t x = 0, y = 0;
};

class Via : public Object {
 public:
  static constexpr Kind kKind = Kind::Via;
  Via() : Object(kKind) {}
  int32_t x = 0, y = 0, layerMask = 0, padStack = 0;
  bool automatic = false;  // the setting, not in `status`

  // The status as V_ReadVia reports it and the design file holds it: the
  // word given with the setting as its bit 0x100.
  int32_t Reported(int32_t word) const { return word | (automatic ? kAutomaticVia : 0); }
  // Takes a status so reported.
  void TakeReported(int32_t reported) {
    automatic = (reported & kAutomaticVia) != 0;
    status = reported & ~kAutomaticVia;
  }
};

// The board outline's "no datum marks" setting, as T_ReadTrace reports it
// in the outline's status and the design file keeps it there. The kernel
// holds it apart from the outline's status word, so the commands' mark 256
// of traces (selected, under edit) neither reads nor changes it.
constexpr int32_t kOutlineNoDatumMarks = 0x100;

class Trace : public Object {
 public:
  static constexpr Kind kKind = Kind::Trace;
  Trace() : Object(kKind) {}
  int32_t net = 0;
  std::vector<TraceVertexRecord> records;
  bool noDatumMarks = false;  // the board outline's setting, not in `status`

  // The status as T_ReadTrace reports it and the design file holds it: the
  // word given with the outline's setting as its bit 0x100.
  int32_t Reported(int32_t word) const {
    return word | (id == -1 && noDatumMarks ? kOutlineNoDatumMarks : 0);
  }
  // Takes a status so reported (the id set before).
  void TakeReported(int32_t reported) {
    status = reported;
    if (id != -1) return;
    noDatumMarks = (reported & kOutlineNoDatumMarks) != 0;
    status &= ~kOutlineNoDatumMarks;
  }
};

class FileObject : public Object {
 public:
  static constexpr Kind kKind = Kind::File;
  FileObject() : Object(kKind) {}
  std::vector<uint8_t> data;
  int64_t position = 0;  // not saved
  // The picture its bytes hold, decoded at its first showing and dropped
  // when they change; null inside when the decoder refused them.
  std::optional<std::shared_ptr<const rt::gdi::Image>> picture;
};

class Layer : public Object {  // status is the layer's type code
 public:
  static constexpr Kind kKind = Kind::Layer;
  Layer() : Object(kKind) {}
};

class LayerArray : public Array {
 public:
  LayerArray() : Array(ArrayKind::Layers) {}
  std::vector<std::unique_ptr<Layer>> layers;
  int32_t Count() const override { return static_cast<int32_t>(layers.size()); }
  int32_t Element(int32_t index) const override;
};

// Objects of a kind stored in a map, cast from a member.
template <class T>
T* As(Object* o) {
  return o != nullptr && o->GetKind() == T::kKind ? static_cast<T*>(o) : nullptr;
}

// ---------------------------------------------------------------------------
// The design

class Design {
 public:
  Design();
  ~Design();
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  StringPool pool;
  DesignObject self;
  int32_t currentHierarchy = 0;
  int32_t currentPage = 0;

  ObjMap hierarchies{MapKind::Hierarchies, Kind::Hierarchy, true, true};
  ObjMap pages{MapKind::Pages, Kind::Page, true, true};
  ObjMap parts{MapKind::Parts, Kind::Part, true, true};
  ObjMap symbols{MapKind::Symbols, Kind::Symbol, true, false};
  ObjMap padStacks{MapKind::PadStacks, Kind::PadStack, false, false};
  ObjMap layoutComponents{MapKind::LayoutComponents, Kind::LayoutComponent, true, true};
  ObjMap schematicComponents{MapKind::SchematicComponents, Kind::SchematicComponent, true, false};
  ObjMap nets{MapKind::Nets, Kind::Net, true, true};
  ObjMap buses{MapKind::Buses, Kind::Bus, true, true};
  ObjMap branches{MapKind::Branches, Kind::Branch, false, false};
  ObjMap junctions{MapKind::Junctions, Kind::Junction, false, false};
  ObjMap traces{MapKind::Traces, Kind::Trace, false, false};
  ObjMap bendPoints{MapKind::BendPoints, Kind::BendPoint, false, false};
  ObjMap vias{MapKind::Vias, Kind::Via, false, false};
  ObjMap files{MapKind::Files, Kind::File, true, false};

  ItemArray layoutTexts;
  LayerArray layers;
  IdHeap heaps[3];  // bend points, junctions, nodes

  // Every node of every net by id (node ids are unique in the design).
  std::unordered_map<int32_t, Node*> nodesById;
  // Which traces refer to which nodes, bend points and vias (trace_links.h);
  // built on first use.
  std::shared_ptr<TraceLinks> traceLinks;
  // The size of the design file last read or written: room for the next save's text.
  mutable size_t fileSize = 0;

  // Items (I_Make*) and pad stacks (S_MakePadStack) not yet filed anywhere.
  std::unordered_map<int32_t, std::unique_ptr<Item>> looseItems;
  std::unordered_map<int32_t, std::unique_ptr<PadStack>> loosePadStacks;

  IdHeap& Heap(int32_t kind) { return heaps[kind - 1]; }
  // The map that holds members of this kind at design level (not nodes, not
  // a symbol's pad stacks).
  ObjMap* MapOf(MapKind mk);
  // The id of the largest live object of a heap's kind (0 when none).
  int32_t LargestLiveId(int32_t heapKind) const;
  bool LiveHeapId(int32_t heapKind, int32_t id) const;

  // Sets up hierarchy 1, page 1, the default layers: a new design.
  void InitNew(const char* name, const char* hierarchy, const char* page);
  void SetDefaultLayers();

  const char* Intern(std::string_view s) { return pool.Intern(s); }
  const char* InternName(const char* name) { return pool.Intern(NormalizeName(name)); }
};

// ---------------------------------------------------------------------------
// Deletion with the effects each kind's deletion has on the rest of the design
// (a net's nodes leave the node index and its bus memberships go; nodes leave
// the index). Returns false when the member may not be deleted (the current
// hierarchy or page) or does not exist.
bool DeleteMember(Design& d, ObjMap& map, int32_t id);
// What deleting a member does to the trace records (trace_links.cpp): a
// trace's records leave the index, records naming a deleted node, bend point
// or via keep its last position.
void BeforeDeleteMember(Design& d, Object& o);

// The owner map of a node map, pad-stack maps of symbols and the design:
// finds a map handle in the open design. nullptr for an unknown handle.
ObjMap* MapOfHandle(int32_t handle);
Array* ArrayOfHandle(int32_t handle);
ItemArray* ItemArrayOfHandle(int32_t handle);

}  // namespace krn
