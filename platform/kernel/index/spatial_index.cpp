#include "platform/kernel/index/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/kernel/families/placement.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/index/cover_geometry.h"
#include "platform/kernel/store/kernel_state.h"

namespace krn {

namespace {

uint64_t g_epoch = 1;

}  // namespace

void GeometryChanged() { ++g_epoch; }

}  // namespace krn

namespace krn::index {

namespace {

constexpr int kCellShift = 20;
constexpr int64_t kMaxCells = 64;

int64_t Cell(int64_t v) { return v >> kCellShift; }
uint64_t Key(int64_t cx, int64_t cy) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

// A frame rounded outwards to whole units (held within +-2^62). Query areas
// are whole units, so an area meets the rounded frame exactly when it meets
// the frame itself.
struct Whole {
  int64_t x1, y1, x2, y2;
};
constexpr int64_t kWholeLimit = int64_t{1} << 62;
int64_t Down(double v) {
  if (!(v > -static_cast<double>(kWholeLimit))) return -kWholeLimit;
  if (v >= static_cast<double>(kWholeLimit)) return kWholeLimit;
  const auto i = static_cast<int64_t>(v);
  return static_cast<double>(i) > v ? i - 1 : i;
}
int64_t Up(double v) {
  if (!(v < static_cast<double>(kWholeLimit))) return kWholeLimit;
  if (v <= -static_cast<double>(kWholeLimit)) return -kWholeLimit;
  const auto i = static_cast<int64_t>(v);
  return static_cast<double>(i) < v ? i + 1 : i;
}
Whole Rounded(const cover::Box& b) { return {Down(b.x1), Down(b.y1), Up(b.x2), Up(b.y2)}; }

template <class F>
bool Meets(const F& b, const Area& a) {
  return b.x1 <= a.x2 && b.x2 >= a.x1 && b.y1 <= a.y2 && b.y2 >= a.y1;
}

// Leaves elements made without a value uninitialized: an array that is
// filled right after it is sized is not written twice.
template <class T>
struct Uninitialized : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = Uninitialized<U>;
  };
  Uninitialized() = default;
  template <class U>
  explicit Uninitialized(const Uninitialized<U>&) {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
};

// A fresh build lays the cells out in one array (counted per cell, then
// filled); later changes take entries out of their cell in place and add
// new ones to cells of their own.
class Grid {
 public:
  void Clear() {
    built_.clear();
    built_.shrink_to_fit();
    spans_.clear();
    slots_.clear();
    slotKeys_.clear();
    dense_ = false;
    added_.clear();
    large_.clear();
    where_.clear();
    whereKnown_ = true;
    building_ = false;
    pending_.clear();
  }
  // A fresh build: Add only collects until FinishBuild; which cells hold an
  // object is worked out only when one is first taken out.
  void StartBuild(size_t objects) {
    Clear();
    pending_.reserve(objects);
    bounds_ = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    building_ = true;
    whereKnown_ = false;
  }
  void FinishBuild();
  // Takes every entry of the object out.
  void Remove(Object* o) {
    KnowWhere();
    auto gone = [o](const auto& e) { return e.object == o; };
    const auto it = where_.find(o);
    if (it != where_.end()) {
      for (uint64_t key : it->second) {
        if (Span* span = SpanOf(key)) {
          Entry* first = built_.data() + span->begin;
          span->count = static_cast<uint32_t>(std::remove_if(first, first + span->count, gone) - first);
        }
        const auto cell = added_.find(key);
        if (cell != added_.end()) std::erase_if(cell->second, gone);
      }
      where_.erase(it);
    }
    std::erase_if(large_, gone);
  }
  void Add(Object* o, const cover::Box& b) {
    if (b.Empty()) return;
    const Whole w = Rounded(b);
    const Cells c = CellsOf(w);
    // Frames beyond the 32-bit plane or over many cells are scanned by every query.
    if (c.Count() > kMaxCells || w.x1 < INT32_MIN || w.y1 < INT32_MIN || w.x2 > INT32_MAX ||
        w.y2 > INT32_MAX) {
      large_.push_back({o, w.x1, w.y1, w.x2, w.y2});
      return;
    }
    const Entry e{o, static_cast<int32_t>(w.x1), static_cast<int32_t>(w.y1), static_cast<int32_t>(w.x2),
                  static_cast<int32_t>(w.y2)};
    if (building_) {
      pending_.push_back(e);
      bounds_ = {std::min(bounds_.x1, c.x1), std::min(bounds_.y1, c.y1), std::max(bounds_.x2, c.x2),
                 std::max(bounds_.y2, c.y2)};
      return;
    }
    std::vector<uint64_t>* keys = whereKnown_ ? &where_[o] : nullptr;
    for (int64_t cx = c.x1; cx <= c.x2; ++cx)
      for (int64_t cy = c.y1; cy <= c.y2; ++cy) {
        const uint64_t key = Key(cx, cy);
        added_[key].push_back(e);
        if (keys != nullptr) keys->push_back(key);
      }
  }
  // The objects with a frame meeting the area, each once, in walk order.
  template <class T>
  std::vector<T*> Query(const Area& a) const {
    std::vector<T*> out;
    auto take = [&](const auto* first, const auto* last) {
      for (const auto* e = first; e != last; ++e)
        if (Meets(*e, a) && (out.empty() || out.back() != e->object))
          out.push_back(static_cast<T*>(e->object));
    };
    auto takeSpan = [&](const Span& span) {
      take(built_.data() + span.begin, built_.data() + span.begin + span.count);
    };
    auto takeCell = [&](const auto& cell) { take(cell.data(), cell.data() + cell.size()); };
    takeCell(large_);
    const int64_t cx1 = Cell(a.x1), cx2 = Cell(a.x2), cy1 = Cell(a.y1), cy2 = Cell(a.y2);
    if ((cx2 - cx1 + 1) * (cy2 - cy1 + 1) > static_cast<int64_t>(spans_.size() + added_.size()) * 4 + 64) {
      // A query larger than the index: every cell.
      for (const Span& span : spans_) takeSpan(span);
      for (const auto& [key, cell] : added_) takeCell(cell);
    } else {
      for (int64_t cx = cx1; cx <= cx2; ++cx)
        for (int64_t cy = cy1; cy <= cy2; ++cy) {
          const uint64_t key = Key(cx, cy);
          if (const Span* span = SpanOf(key)) takeSpan(*span);
          if (!added_.empty()) {
            const auto it = added_.find(key);
            if (it != added_.end()) takeCell(it->second);
          }
        }
    }
    std::sort(out.begin(), out.end(), [](const T* p, const T* q) { return WalkKey(p->id) < WalkKey(q->id); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  // An object (a trace once per segment) in a cell, with its rounded frame.
  struct Entry {
    Object* object;
    int32_t x1, y1, x2, y2;
  };
  // An object every query scans.
  struct LargeEntry {
    Object* object;
    int64_t x1, y1, x2, y2;
  };
  // The cells a frame meets.
  struct Cells {
    int64_t x1, y1, x2, y2;
    int64_t Count() const { return (x2 - x1 + 1) * (y2 - y1 + 1); }
  };
  // A cell of the fresh build: its entries in built_.
  struct Span {
    uint32_t begin = 0, count = 0;
  };
  template <class F>
  static Cells CellsOf(const F& w) {
    return {Cell(w.x1), Cell(w.y1), Cell(w.x2), Cell(w.y2)};
  }
  // The slot of a cell of the fresh build, -1 when it has none.
  int64_t SlotOf(int64_t cx, int64_t cy) const {
    if (dense_) {
      if (cx < origin_.x1 || cx > origin_.x2 || cy < origin_.y1 || cy > origin_.y2) return -1;
      return (cx - origin_.x1) * (origin_.y2 - origin_.y1 + 1) + (cy - origin_.y1);
    }
    const auto it = slots_.find(Key(cx, cy));
    return it == slots_.end() ? int64_t{-1} : int64_t{it->second};
  }
  Span* SpanOf(uint64_t key) { return const_cast<Span*>(static_cast<const Grid*>(this)->SpanOf(key)); }
  const Span* SpanOf(uint64_t key) const {
    if (spans_.empty()) return nullptr;
    const int64_t slot = SlotOf(static_cast<int32_t>(key >> 32), static_cast<int32_t>(key & 0xffffffffU));
    return slot < 0 ? nullptr : &spans_[static_cast<size_t>(slot)];
  }
  void KnowWhere() {
    if (whereKnown_) return;
    for (size_t slot = 0; slot < spans_.size(); ++slot) {
      const Span& span = spans_[slot];
      for (uint32_t i = span.begin; i < span.begin + span.count; ++i) {
        std::vector<uint64_t>& keys = where_[built_[i].object];
        if (keys.empty() || keys.back() != slotKeys_[slot]) keys.push_back(slotKeys_[slot]);
      }
    }
    for (const auto& [key, cell] : added_)
      for (const Entry& e : cell) {
        std::vector<uint64_t>& keys = where_[e.object];
        if (keys.empty() || keys.back() != key) keys.push_back(key);
      }
    whereKnown_ = true;
  }
  std::vector<Entry, Uninitialized<Entry>> built_;  // the cells of the fresh build, one after the other
  std::vector<Span> spans_;                         // by slot
  std::vector<uint64_t> slotKeys_;
  bool dense_ = false;  // slots are the cells of origin_ row by row, else found in slots_
  Cells origin_{0, 0, -1, -1};
  std::unordered_map<uint64_t, uint32_t> slots_;
  std::unordered_map<uint64_t, std::vector<Entry>> added_;  // entries added after the build
  std::vector<LargeEntry> large_;
  std::unordered_map<Object*, std::vector<uint64_t>> where_;  // the cells of each object, once known
  bool whereKnown_ = true;
  bool building_ = false;
  std::vector<Entry> pending_;  // the entries of a build until it is finished
  Cells bounds_{0, 0, -1, -1};  // the cells they meet
};

void Grid::FinishBuild() {
  building_ = false;
  if (pending_.empty()) return;
  // The cells as a dense block when it is not much larger than the entries,
  // else numbered as first met.
  dense_ = bounds_.Count() <= static_cast<int64_t>(pending_.size()) * 4 + 4096;
  if (dense_) {
    origin_ = bounds_;
    spans_.resize(static_cast<size_t>(bounds_.Count()));
    slotKeys_.resize(spans_.size());
    for (int64_t cx = bounds_.x1; cx <= bounds_.x2; ++cx)
      for (int64_t cy = bounds_.y1; cy <= bounds_.y2; ++cy)
        slotKeys_[static_cast<size_t>(SlotOf(cx, cy))] = Key(cx, cy);
  }
  auto slotAt = [&](int64_t cx, int64_t cy) {
    int64_t slot = SlotOf(cx, cy);
    if (slot < 0) {
      slot = static_cast<int64_t>(spans_.size());
      slots_.emplace(Key(cx, cy), static_cast<uint32_t>(slot));
      spans_.emplace_back();
      slotKeys_.push_back(Key(cx, cy));
    }
    return static_cast<size_t>(slot);
  };
  // Count per cell, then place.
  for (const Entry& e : pending_) {
    const Cells c = CellsOf(e);
    for (int64_t cx = c.x1; cx <= c.x2; ++cx)
      for (int64_t cy = c.y1; cy <= c.y2; ++cy) ++spans_[slotAt(cx, cy)].count;
  }
  uint32_t total = 0;
  for (Span& span : spans_) {
    span.begin = total;
    total += span.count;
    span.count = 0;
  }
  built_.resize(total);
  for (const Entry& e : pending_) {
    const Cells c = CellsOf(e);
    for (int64_t cx = c.x1; cx <= c.x2; ++cx)
      for (int64_t cy = c.y1; cy <= c.y2; ++cy) {
        Span& span = spans_[static_cast<size_t>(SlotOf(cx, cy))];
        built_[span.begin + span.count++] = e;
      }
  }
  pending_.clear();
  pending_.shrink_to_fit();
}

struct Index {
  uint64_t epoch = 0;
  const Design* design = nullptr;
  Grid traces, vias, bends, components;
  Grid nodes[2];                                           // by view: schematic, layout
  std::unordered_map<const Symbol*, cover::Box> packages;  // package frames in their own coordinates
  // Node frames in the layout view around their component's origin, by
  // package and the component's turn and side, then by entry (see PinFrames).
  struct PinKey {
    const Symbol* package;
    int32_t rotation, side;
    bool operator==(const PinKey&) const = default;
  };
  struct PinHash {
    size_t operator()(const PinKey& k) const {
      return std::hash<const void*>()(k.package) ^
             (static_cast<size_t>(static_cast<uint32_t>(k.rotation)) * 0x9E3779B97F4A7C15ULL) ^
             static_cast<size_t>(k.side);
    }
  };
  // A pin's frame is worked out when first needed; one that does not move
  // with its component (see MovesWithComponent) is placed each time.
  struct Pin {
    bool known = false, moves = false;
    cover::Box frame;
  };
  std::unordered_map<PinKey, std::vector<Pin>, PinHash> pins;
  std::vector<Object*> moved;  // to index again before the next query
};

Index& I() {
  static Index* index = new Index();  // lives as long as the process
  return *index;
}

void Grow(cover::Box& b, double by) {
  if (b.Empty()) return;
  b.x1 -= by;
  b.y1 -= by;
  b.x2 += by;
  b.y2 += by;
}

// An item's frame with its width, gap and, for texts, the descenders.
cover::Box DrawnFrame(const Item& item, const Placement& t) {
  cover::Box b = cover::ItemFrame(item, t);
  double grow = std::max(item.width, 0) / 2.0 + std::max(item.gap, 0) + 1;
  if (item.itemKind == KRN_ITEM_TEXT)
    grow += 2.0 * std::abs(static_cast<double>(item.shape2)) + std::abs(static_cast<double>(item.shape1));
  Grow(b, grow);
  return b;
}

void AddPadItems(cover::Box& b, const PadStack& ps, const Placement& t) {
  for (const auto& item : ps.items.items)
    if ((item->status & KRN_PAD_ITEM) != 0) b.Add(DrawnFrame(*item, t));
}

void IndexTrace(Grid& g, const Design& d, Trace& t) {
  cover::ForEachSegment(t, [&](size_t start, size_t end, const TraceVertexRecord* arc) {
    const Point2 a = RecordPosition(d, t, start), b = RecordPosition(d, t, end);
    cover::Box box;
    box.Add(a.x, a.y);
    box.Add(b.x, b.y);
    if (arc != nullptr) {
      const double cx = static_cast<double>(a.x) + arc->CentreDx(),
                   cy = static_cast<double>(a.y) + arc->CentreDy();
      const double radius = std::abs(static_cast<double>(arc->Radius()));
      box.Add(cx - radius, cy - radius);
      box.Add(cx + radius, cy + radius);
    }
    const TraceVertexRecord& r = t.records[start];
    Grow(box, std::max(r.width, 0) / 2.0 + std::max(r.gap, 0) + 1);
    g.Add(&t, box);
  });
}

cover::Box ViaFrame(const Design& d, const Via& v) {
  Placement t;
  t.compX = v.x;
  t.compY = v.y;
  cover::Box b;
  if (const auto* ps = As<PadStack>(d.padStacks.Find(v.padStack))) {
    AddPadItems(b, *ps, t);
    b.Add(v.x - std::abs(static_cast<double>(ps->hole)), v.y - std::abs(static_cast<double>(ps->hole)));
    b.Add(v.x + std::abs(static_cast<double>(ps->hole)), v.y + std::abs(static_cast<double>(ps->hole)));
  }
  b.Add(v.x - 2.0, v.y - 2.0);
  b.Add(v.x + 2.0, v.y + 2.0);
  return b;
}

// A package's drawn frame in its own coordinates: items, pads and entry positions.
cover::Box PackageFrame(const Symbol& s) {
  const Placement none;
  cover::Box b;
  b.Add(0, 0);
  for (const auto& item : s.items.items) b.Add(DrawnFrame(*item, none));
  for (const Entry& e : s.entries) {
    b.Add(e.x, e.y);
    if (const PadStack* ps = EntryPad(s, e)) AddPadItems(b, *ps, WithPad(none, e.x, e.y, e.rotation));
  }
  return b;
}

// The package frame's corners placed with the component (a box holding the
// turned box), grown by the rounding of placed points; the texts one by one.
cover::Box ComponentFrame(const Design& d, const LayoutComponent& c,
                          std::unordered_map<const Symbol*, cover::Box>& packages) {
  const Placement t = ComponentPlacement(c);
  cover::Box b;
  b.Add(c.x, c.y);
  if (const Symbol* s = PackageOf(d, c)) {
    auto it = packages.find(s);
    if (it == packages.end()) it = packages.emplace(s, PackageFrame(*s)).first;
    const cover::Box& local = it->second;
    cover::Box placed;
    for (const double x : {local.x1, local.x2})
      for (const double y : {local.y1, local.y2}) {
        const Point2 p = PlacePoint(t, static_cast<int32_t>(std::clamp(x, -2.1e9, 2.1e9)),
                                    static_cast<int32_t>(std::clamp(y, -2.1e9, 2.1e9)));
        placed.Add(p.x, p.y);
      }
    Grow(placed, 4);
    b.Add(placed);
  }
  for (const auto& item : c.texts.items) b.Add(DrawnFrame(*item, t));
  return b;
}

cover::Box PointFrame(const BendPoint& b) {
  cover::Box box;
  box.Add(b.x, b.y);
  return box;
}

// A pin's frame: its position and its pad placed with the component.
cover::Box PinFrame(const Symbol& s, const Entry& e, const Placement& placed) {
  cover::Box b;
  const Point2 at = PlacePoint(placed, e.x, e.y);
  b.Add(at.x, at.y);
  if (const PadStack* ps = EntryPad(s, e)) AddPadItems(b, *ps, WithPad(placed, e.x, e.y, e.rotation));
  return b;
}

// Whether a pin's frame around the component's origin, moved to the
// component, is the frame placed there: no placed point is held inside
// the int32_t range on the way, and no text (its box is laid out on the
// board).
bool MovesWithComponent(const Symbol& s, const Entry& e) {
  constexpr int64_t kSmall = int64_t{1} << 26;
  auto small = [](int64_t v) { return v > -kSmall && v < kSmall; };
  if (!small(e.x) || !small(e.y)) return false;
  const PadStack* ps = EntryPad(s, e);
  if (ps == nullptr) return true;
  for (const auto& item : ps->items.items) {
    if ((item->status & KRN_PAD_ITEM) == 0) continue;
    if (item->itemKind == KRN_ITEM_TEXT) return false;
    for (const int32_t v :
         {item->x, item->y, item->shape1, item->shape2, item->shape3, item->shape4, item->width, item->gap})
      if (!small(v)) return false;
  }
  return true;
}

// The pin frames of a package placed with a component's turn and side;
// nullptr when the component lies too far out for frames to be moved to it.
std::vector<Index::Pin>* PinFramesOf(Index& index, const Symbol& s, const LayoutComponent& c,
                                     const Placement& placed) {
  constexpr int32_t kNear = int32_t{1} << 30;
  if (c.x <= -kNear || c.x >= kNear || c.y <= -kNear || c.y >= kNear) return nullptr;
  std::vector<Index::Pin>& pins = index.pins[Index::PinKey{&s, placed.compRotation, placed.compSide}];
  if (pins.size() != s.entries.size()) pins.assign(s.entries.size(), {});
  return &pins;
}

// The frame of the node on entry k (1-based, in range) of a component
// placed with its package: the pin's frame worked out once per package,
// entry, turn and side and moved to the component.
cover::Box LayoutNodeFrame(const Symbol& s, const LayoutComponent& c, const Placement& placed,
                           std::vector<Index::Pin>* pins, int32_t k) {
  const Entry& e = s.entries[static_cast<size_t>(k) - 1];
  if (pins == nullptr) return PinFrame(s, e, placed);
  Index::Pin& pin = (*pins)[static_cast<size_t>(k) - 1];
  if (!pin.known) {
    pin.known = true;
    pin.moves = MovesWithComponent(s, e);
    if (pin.moves) {
      Placement origin = placed;
      origin.compX = 0;
      origin.compY = 0;
      pin.frame = PinFrame(s, e, origin);
    }
  }
  if (!pin.moves) return PinFrame(s, e, placed);
  return pin.frame.Shifted(c.x, c.y);
}

// A node's position in the view, with its pin's pad in the layout view.
cover::Box NodeFrame(Index& index, const Design& d, const Node& n, int32_t view) {
  cover::Box b;
  if (view != KRN_VIEW_LAYOUT) {
    Point2 at;
    if (NodePosition(d, n, view, at)) b.Add(at.x, at.y);
    return b;
  }
  if (n.layComp == 0 || n.layEntry == 0) return b;
  const auto* c = As<LayoutComponent>(d.layoutComponents.Find(n.layComp));
  const Symbol* s = c != nullptr ? PackageOf(d, *c) : nullptr;
  if (s == nullptr || n.layEntry < 1 || n.layEntry > static_cast<int32_t>(s->entries.size())) return b;
  const Placement placed = ComponentPlacement(*c);
  return LayoutNodeFrame(*s, *c, placed, PinFramesOf(index, *s, *c, placed), n.layEntry);
}

// A layout component as its nodes need it on a fresh build: its pin frames
// around its origin (nullptr: each node works its frame out by itself).
struct PinsAt {
  std::vector<Index::Pin>* pins = nullptr;
  int32_t x = 0, y = 0;
};

// The frame of a node in the layout view on a fresh build: the pin frame
// moved to its component when it is known and moves with it, else worked
// out as for a single node (which learns the pin frame).
cover::Box FreshLayoutNodeFrame(Index& index, const Design& d, const std::vector<PinsAt>& placed,
                                const Node& n) {
  if (n.layComp > 0 && static_cast<size_t>(n.layComp) < placed.size() && n.layEntry > 0) {
    const PinsAt& at = placed[static_cast<size_t>(n.layComp)];
    if (at.pins != nullptr && static_cast<size_t>(n.layEntry) <= at.pins->size()) {
      const Index::Pin& pin = (*at.pins)[static_cast<size_t>(n.layEntry) - 1];
      if (pin.known && pin.moves) return pin.frame.Shifted(at.x, at.y);
    }
  }
  return NodeFrame(index, d, n, KRN_VIEW_LAYOUT);
}

void IndexNode(Index& index, const Design& d, Node& n) {
  for (const int32_t view : {KRN_VIEW_SCHEMATIC, KRN_VIEW_LAYOUT}) {
    index.nodes[view].Remove(&n);
    index.nodes[view].Add(&n, NodeFrame(index, d, n, view));
  }
}

// Indexes the moved objects again, and the traces and nodes whose positions follow them.
void Reindex(Index& index, const Design& d) {
  std::vector<Object*> moved = std::move(index.moved);
  index.moved.clear();
  std::sort(moved.begin(), moved.end());
  moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
  Design& links = const_cast<Design&>(d);  // its connectivity index is a cache built on first use
  std::vector<Trace*> traces;
  std::vector<Node*> nodes;
  auto follow = [&](int32_t kind, int32_t id) {
    if (const auto* linked = LinkedTraces(links, kind, id))
      for (const auto& [trace, count] : *linked) traces.push_back(trace);
  };
  auto pins = [&](int32_t view, int32_t comp) {
    for (int32_t node : NodesOnPin(links, view, comp, 0)) {
      const auto it = d.nodesById.find(node);
      if (it != d.nodesById.end()) nodes.push_back(it->second);
    }
  };
  for (Object* o : moved) {
    switch (o->GetKind()) {
      case Kind::BendPoint:
        index.bends.Remove(o);
        index.bends.Add(o, PointFrame(static_cast<const BendPoint&>(*o)));
        follow(KRN_REC_BEND, o->id);
        break;
      case Kind::Via:
        index.vias.Remove(o);
        index.vias.Add(o, ViaFrame(d, static_cast<const Via&>(*o)));
        follow(KRN_REC_VIA, o->id);
        break;
      case Kind::LayoutComponent:
        index.components.Remove(o);
        index.components.Add(o, ComponentFrame(d, static_cast<const LayoutComponent&>(*o), index.packages));
        pins(KRN_VIEW_LAYOUT, o->id);
        break;
      case Kind::SchematicComponent: pins(KRN_VIEW_SCHEMATIC, o->id); break;
      case Kind::Node: nodes.push_back(static_cast<Node*>(o)); break;
      case Kind::Trace: traces.push_back(static_cast<Trace*>(o)); break;
      default: break;
    }
  }
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  for (Node* n : nodes) {
    IndexNode(index, d, *n);
    follow(KRN_REC_NODE, n->id);
  }
  std::sort(traces.begin(), traces.end());
  traces.erase(std::unique(traces.begin(), traces.end()), traces.end());
  for (Trace* t : traces) {
    index.traces.Remove(t);
    IndexTrace(index.traces, d, *t);
  }
}

// Calls f for each member of the map (walked straight over its storage),
// with the memory from a member a few ahead up to the next one fetched
// early: what a member owns (a net's nodes, a component's texts) mostly
// lies right after it, allocated when it was read, and walking a large
// design would otherwise wait for memory at each member.
template <class T, class F>
void ForEachFetchingAhead(const ObjMap& map, F&& f) {
  std::vector<Object*> members;
  members.reserve(static_cast<size_t>(map.Count()));
  map.ForEachUnchanged([&](Object& o) { members.push_back(&o); });
  constexpr size_t kAhead = 8;
  constexpr uintptr_t kNearby = 2048;
  for (size_t i = 0; i < members.size(); ++i) {
    if (i + kAhead + 1 < members.size()) {
      const auto from = reinterpret_cast<uintptr_t>(members[i + kAhead]),
                 next = reinterpret_cast<uintptr_t>(members[i + kAhead + 1]);
      const uintptr_t to = next > from && next - from <= kNearby ? next : from + sizeof(T);
      for (uintptr_t line = from; line < to; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
    f(static_cast<T&>(*members[i]));
  }
}

const Index& Fresh(const Design& d) {
  Index& index = I();
  if (index.epoch == g_epoch && index.design == &d) {
    if (!index.moved.empty()) Reindex(index, d);
    return index;
  }
  // One pass over the design, appending to the cells.
  index.traces.StartBuild(static_cast<size_t>(d.traces.Count()));
  index.vias.StartBuild(static_cast<size_t>(d.vias.Count()));
  index.bends.StartBuild(static_cast<size_t>(d.bendPoints.Count()));
  index.components.StartBuild(static_cast<size_t>(d.layoutComponents.Count()));
  for (Grid& g : index.nodes) g.StartBuild(d.nodesById.size());
  index.packages.clear();
  index.pins.clear();
  index.moved.clear();
  d.traces.ForEachUnchanged([&](Object& o) { IndexTrace(index.traces, d, static_cast<Trace&>(o)); });
  d.vias.ForEachUnchanged([&](Object& o) { index.vias.Add(&o, ViaFrame(d, static_cast<const Via&>(o))); });
  d.bendPoints.ForEachUnchanged(
      [&](Object& o) { index.bends.Add(&o, PointFrame(static_cast<const BendPoint&>(o))); });
  // Each component's pin frames, by id where ids are dense enough to count.
  std::vector<PinsAt> placed;
  const size_t most = static_cast<size_t>(d.layoutComponents.Count()) * 4 + 1024;
  ForEachFetchingAhead<LayoutComponent>(d.layoutComponents, [&](LayoutComponent& c) {
    index.components.Add(&c, ComponentFrame(d, c, index.packages));
    if (c.id <= 0 || static_cast<size_t>(c.id) >= most) return;
    const Symbol* s = PackageOf(d, c);
    if (s == nullptr) return;
    if (placed.size() <= static_cast<size_t>(c.id)) placed.resize(static_cast<size_t>(c.id) + 1);
    placed[static_cast<size_t>(c.id)] = {PinFramesOf(index, *s, c, ComponentPlacement(c)), c.x, c.y};
  });
  // Every node, net by net (cheaper to walk than the id map).
  ForEachFetchingAhead<Net>(d.nets, [&](const Net& net) {
    net.nodes.ForEachUnchanged([&](Object& o) {
      auto& n = static_cast<Node&>(o);
      if (n.schComp != 0 && n.schEntry != 0)
        index.nodes[KRN_VIEW_SCHEMATIC].Add(&n, NodeFrame(index, d, n, KRN_VIEW_SCHEMATIC));
      if (n.layComp != 0 && n.layEntry != 0)
        index.nodes[KRN_VIEW_LAYOUT].Add(&n, FreshLayoutNodeFrame(index, d, placed, n));
    });
  });
  for (Grid* g :
       {&index.traces, &index.vias, &index.bends, &index.components, &index.nodes[0], &index.nodes[1]})
    g->FinishBuild();
  index.epoch = g_epoch;
  index.design = &d;
  return index;
}

}  // namespace

std::vector<Trace*> TracesIn(const Design& d, const Area& a) { return Fresh(d).traces.Query<Trace>(a); }
std::vector<Via*> ViasIn(const Design& d, const Area& a) { return Fresh(d).vias.Query<Via>(a); }
std::vector<BendPoint*> BendPointsIn(const Design& d, const Area& a) {
  return Fresh(d).bends.Query<BendPoint>(a);
}
std::vector<LayoutComponent*> ComponentsIn(const Design& d, const Area& a) {
  return Fresh(d).components.Query<LayoutComponent>(a);
}
std::vector<Node*> NodesIn(const Design& d, int32_t view, const Area& a) {
  return Fresh(d).nodes[view == KRN_VIEW_LAYOUT ? KRN_VIEW_LAYOUT : KRN_VIEW_SCHEMATIC].Query<Node>(a);
}

}  // namespace krn::index

namespace krn {

// The index of the open design when it is current (nullptr: a rebuild is due anyway).
index::Index* Current() {
  index::Index& index = index::I();
  const Design* d = Open();
  return d != nullptr && index.epoch == g_epoch && index.design == d ? &index : nullptr;
}

void GeometryMoved(Object& o) {
  switch (o.GetKind()) {
    case Kind::BendPoint:
    case Kind::Via:
    case Kind::LayoutComponent:
    case Kind::SchematicComponent:
    case Kind::Node:
    case Kind::Trace:
      if (index::Index* index = Current()) index->moved.push_back(&o);
      break;
    default: break;
  }
}

void TraceChanged(int32_t id) {
  if (Object* t = Current() ? Open()->traces.Find(id) : nullptr) GeometryMoved(*t);
}

void SymbolChanged(const Symbol& s) {
  index::Index* index = Current();
  if (index == nullptr) return;
  index->packages.erase(&s);
  std::erase_if(index->pins, [&](const auto& pin) { return pin.first.package == &s; });
  const Design& d = *Open();
  d.layoutComponents.ForEach([&](Object& o) {
    if (PackageOf(d, static_cast<const LayoutComponent&>(o)) == &s) index->moved.push_back(&o);
  });
  d.schematicComponents.ForEach([&](Object& o) {
    if (static_cast<const SchematicComponent&>(o).symbol == s.id) index->moved.push_back(&o);
  });
}

void PadStackChanged(const PadStack& ps) {
  index::Index* index = Current();
  if (index == nullptr || ps.map == nullptr) return;
  const Design& d = *Open();
  if (ps.map == &d.padStacks) {
    d.vias.ForEach([&](Object& o) {
      if (static_cast<const Via&>(o).padStack == ps.id) index->moved.push_back(&o);
    });
    return;
  }
  d.symbols.ForEach([&](Object& o) {
    const auto& s = static_cast<const Symbol&>(o);
    if (&s.padStacks == ps.map) SymbolChanged(s);
  });
}

void ItemsChanged(const ItemArray* owner) {
  if (owner == nullptr || Current() == nullptr) return;
  const ItemArray& items = *owner;
  const Design& d = *Open();
  bool found = false;
  auto padStacks = [&](const ObjMap& map) {
    map.ForEach([&](Object& o) {
      const auto& ps = static_cast<const PadStack&>(o);
      if (&ps.items == &items) {
        PadStackChanged(ps);
        found = true;
      }
    });
  };
  padStacks(d.padStacks);
  d.symbols.ForEach([&](Object& o) {
    const auto& s = static_cast<const Symbol&>(o);
    if (found) return;
    if (&s.items == &items) {
      SymbolChanged(s);
      found = true;
    } else {
      padStacks(s.padStacks);
    }
  });
  if (!found)
    d.layoutComponents.ForEach([&](Object& o) {
      if (&static_cast<const LayoutComponent&>(o).texts == &items) GeometryMoved(o);
    });
}

void GeometryRemoved(Object& o) {
  index::Index* index = Current();
  if (index == nullptr) return;
  auto drop = [&](Object& gone) {
    std::erase(index->moved, &gone);
    index->traces.Remove(&gone);
    index->vias.Remove(&gone);
    index->bends.Remove(&gone);
    index->components.Remove(&gone);
    for (index::Grid& g : index->nodes) g.Remove(&gone);
  };
  switch (o.GetKind()) {
    case Kind::Trace:
    case Kind::Via:
    case Kind::BendPoint:
    case Kind::Node:
      drop(o);  // the traces through a via, bend point or node keep its last position
      break;
    case Kind::LayoutComponent:
    case Kind::SchematicComponent: {
      // Its nodes lose their place in its view.
      const bool layout = o.GetKind() == Kind::LayoutComponent;
      drop(o);
      Design& d = *Open();
      for (int32_t node : NodesOnPin(d, layout ? KRN_VIEW_LAYOUT : KRN_VIEW_SCHEMATIC, o.id, 0)) {
        const auto it = d.nodesById.find(node);
        if (it != d.nodesById.end()) index->moved.push_back(it->second);
      }
      break;
    }
    case Kind::Net: static_cast<Net&>(o).nodes.ForEach([&](Object& node) { drop(node); }); break;
    case Kind::Symbol: SymbolChanged(static_cast<const Symbol&>(o)); break;
    case Kind::PadStack: PadStackChanged(static_cast<const PadStack&>(o)); break;
    case Kind::Bus:
    case Kind::Branch:
    case Kind::Junction:
    case Kind::File: break;
    default: GeometryChanged(); break;
  }
}

}  // namespace krn
