#include "platform/kernel/index/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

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

bool Meets(const cover::Box& b, const Area& a) {
  return b.x1 <= static_cast<double>(a.x2) && b.x2 >= static_cast<double>(a.x1) &&
         b.y1 <= static_cast<double>(a.y2) && b.y2 >= static_cast<double>(a.y1);
}

class Grid {
 public:
  void Clear() {
    cells_.clear();
    large_.clear();
    where_.clear();
    whereKnown_ = true;
    lastCell_ = nullptr;
  }
  // A fresh build: entries are appended, and which cells hold an object is
  // worked out only when one is first taken out.
  void StartBuild(size_t objects) {
    Clear();
    cells_.reserve(objects);
    whereKnown_ = false;
  }
  // Takes every entry of the object out.
  void Remove(Object* o) {
    KnowWhere();
    auto gone = [o](const Entry& e) { return e.object == o; };
    const auto it = where_.find(o);
    if (it != where_.end()) {
      for (uint64_t key : it->second) {
        const auto cell = cells_.find(key);
        if (cell != cells_.end()) std::erase_if(cell->second, gone);
      }
      where_.erase(it);
    }
    std::erase_if(large_, gone);
  }
  void Add(Object* o, const cover::Box& b) {
    if (b.Empty()) return;
    const int64_t cx1 = Cell(static_cast<int64_t>(std::floor(b.x1))),
                  cx2 = Cell(static_cast<int64_t>(std::ceil(b.x2)));
    const int64_t cy1 = Cell(static_cast<int64_t>(std::floor(b.y1))),
                  cy2 = Cell(static_cast<int64_t>(std::ceil(b.y2)));
    if ((cx2 - cx1 + 1) * (cy2 - cy1 + 1) > kMaxCells) {
      large_.push_back({o, b});
      return;
    }
    std::vector<uint64_t>* keys = whereKnown_ ? &where_[o] : nullptr;
    for (int64_t cx = cx1; cx <= cx2; ++cx)
      for (int64_t cy = cy1; cy <= cy2; ++cy) {
        const uint64_t key = Key(cx, cy);
        // Neighbours in walk order mostly share a cell.
        if (lastCell_ == nullptr || lastKey_ != key) {
          lastCell_ = &cells_[key];
          lastKey_ = key;
        }
        lastCell_->push_back({o, b});
        if (keys != nullptr) keys->push_back(key);
      }
  }
  // The objects with a frame meeting the area, each once, in walk order.
  template <class T>
  std::vector<T*> Query(const Area& a) const {
    std::vector<T*> out;
    auto take = [&](const std::vector<Entry>& entries) {
      for (const Entry& e : entries)
        if (Meets(e.frame, a) && (out.empty() || out.back() != e.object))
          out.push_back(static_cast<T*>(e.object));
    };
    take(large_);
    const int64_t cx1 = Cell(a.x1), cx2 = Cell(a.x2), cy1 = Cell(a.y1), cy2 = Cell(a.y2);
    if ((cx2 - cx1 + 1) * (cy2 - cy1 + 1) > static_cast<int64_t>(cells_.size()) * 4 + 64) {
      // A query larger than the index: every cell.
      for (const auto& [key, cell] : cells_) take(cell);
    } else {
      for (int64_t cx = cx1; cx <= cx2; ++cx)
        for (int64_t cy = cy1; cy <= cy2; ++cy) {
          const auto it = cells_.find(Key(cx, cy));
          if (it != cells_.end()) take(it->second);
        }
    }
    std::sort(out.begin(), out.end(), [](const T* p, const T* q) { return WalkKey(p->id) < WalkKey(q->id); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  // An object (a trace once per segment) with its frame.
  struct Entry {
    Object* object;
    cover::Box frame;
  };
  void KnowWhere() {
    if (whereKnown_) return;
    for (const auto& [key, cell] : cells_)
      for (const Entry& e : cell) {
        std::vector<uint64_t>& keys = where_[e.object];
        if (keys.empty() || keys.back() != key) keys.push_back(key);
      }
    whereKnown_ = true;
  }
  std::unordered_map<uint64_t, std::vector<Entry>> cells_;
  std::vector<Entry> large_;
  std::unordered_map<Object*, std::vector<uint64_t>> where_;  // the cells of each object, once known
  bool whereKnown_ = true;
  std::vector<Entry>* lastCell_ = nullptr;  // cells stay where they are while the map grows
  uint64_t lastKey_ = 0;
};

struct Index {
  uint64_t epoch = 0;
  const Design* design = nullptr;
  Grid traces, vias, bends, components;
  Grid nodes[2];                                           // by view: schematic, layout
  std::unordered_map<const Symbol*, cover::Box> packages;  // package frames in their own coordinates
  std::vector<Object*> moved;                              // to index again before the next query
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

// A node's position in the view, with its pin's pad in the layout view: the
// component and its package are looked up and placed once.
cover::Box NodeFrame(const Design& d, const Node& n, int32_t view) {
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
  const Entry& e = s->entries[static_cast<size_t>(n.layEntry) - 1];
  const Placement placed = ComponentPlacement(*c);
  const Point2 at = PlacePoint(placed, e.x, e.y);
  b.Add(at.x, at.y);
  if (const PadStack* ps = EntryPad(*s, e)) AddPadItems(b, *ps, WithPad(placed, e.x, e.y, e.rotation));
  return b;
}

void IndexNode(Index& index, const Design& d, Node& n) {
  for (const int32_t view : {KRN_VIEW_SCHEMATIC, KRN_VIEW_LAYOUT}) {
    index.nodes[view].Remove(&n);
    index.nodes[view].Add(&n, NodeFrame(d, n, view));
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
  index.moved.clear();
  d.traces.ForEach([&](Object& o) { IndexTrace(index.traces, d, static_cast<Trace&>(o)); });
  d.vias.ForEach([&](Object& o) { index.vias.Add(&o, ViaFrame(d, static_cast<const Via&>(o))); });
  d.bendPoints.ForEach([&](Object& o) { index.bends.Add(&o, PointFrame(static_cast<const BendPoint&>(o))); });
  d.layoutComponents.ForEach([&](Object& o) {
    index.components.Add(&o, ComponentFrame(d, static_cast<const LayoutComponent&>(o), index.packages));
  });
  for (const auto& [id, node] : d.nodesById)
    for (const int32_t view : {KRN_VIEW_SCHEMATIC, KRN_VIEW_LAYOUT})
      index.nodes[view].Add(node, NodeFrame(d, *node, view));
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
