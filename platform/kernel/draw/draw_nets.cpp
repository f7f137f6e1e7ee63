// Drawing of nodes (7 x 7 pixel squares) and of a net's ratsnest: the
// connections still to be made, a minimum spanning tree over the groups of
// nodes already joined by the net's traces.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/store/lookup.h"

namespace krn::draw {

namespace {

// Draws nodes as small squares, wires as one-pixel lines and the ratsnest of a net. For the
// ratsnest, the net's placed nodes are collected, those already connected are merged into groups
// by union-find, and Prim's algorithm links the groups by their closest node pairs. The exported
// functions look up the object, check that drawing is possible, open a DrawScope and then draw
// through the shared pen and view state.
struct Placed {
  int32_t id;
  Point2 at;
};

void DrawNode(const Node& n, Point2 at) {
  const PenState& pen = Pen();
  const int32_t code = (pen.mode & KRN_DRAW_SINGLE_COLOUR) != 0 ? pen.colour
                       : (n.status & 1) != 0                    ? 66
                                                                : 67;  // display elements 2 and 3
  Look look;
  look.colour = ShapeColour(code);
  look.onePixel = true;
  // Three pixels each way from the centre pixel give the seven: at zoom 100 a node at x 1000 spans
  // 700 to 1300. The sum is 64 bits wide so that the clamp sees the true value near the coordinate
  // limits.
  const int64_t h = 3 * int64_t{Zoom()};
  auto c = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  ClosedShape(look,
              {{c(at.x - h), c(at.y - h)},
               {c(at.x + h), c(at.y - h)},
               {c(at.x + h), c(at.y + h)},
               {c(at.x - h), c(at.y + h)}},
              Fill::None);
}

void DrawNetNodes(const Design& d, const Net& net, int32_t mask) {
  const int32_t view = State().nodeView;
  net.nodes.ForEach([&](Object& o) {
    const Node& n = static_cast<const Node&>(o);
    Point2 at;
    if (MatchAllBits(n.status, mask) && NodePosition(d, n, view, at)) DrawNode(n, at);
  });
}

// The nodes of the net placed in the view (schematic: on the current page).
std::vector<Placed> PlacedNodes(const Design& d, const Net& net, int32_t view) {
  std::vector<Placed> out;
  net.nodes.ForEach([&](Object& o) {
    const Node& n = static_cast<const Node&>(o);
    Point2 at;
    if (!NodePosition(d, n, view, at)) return;
    if (view != KRN_VIEW_LAYOUT) {
      // A node whose component is missing or lies on another page is left out, so no connection is
      // drawn to it.
      const auto* c = As<SchematicComponent>(d.schematicComponents.Find(n.schComp));
      if (c == nullptr || c->page != d.currentPage) return;
    }
    out.push_back({n.id, at});
  });
  return out;
}

struct UnionFind {
  std::map<int64_t, int64_t> parent;
  // A key not seen before becomes a group of its own. The iterator survives the recursive call
  // because map insertions do not invalidate it, and storing the root shortens later searches.
  int64_t Find(int64_t k) {
    auto it = parent.find(k);
    if (it == parent.end()) return parent[k] = k;
    if (it->second == k) return k;
    return it->second = Find(it->second);
  }
  void Join(int64_t a, int64_t b) {
    a = Find(a);
    b = Find(b);
    // The smaller key becomes the root, so a group has the same root in whatever order its members
    // were joined.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
};

// The kind fills the upper half, which keeps a node and a trace with the same id apart. The id
// goes through unsigned because a negative one would otherwise overwrite the kind with its sign
// bits.
int64_t Key(int32_t kind, int32_t id) { return (int64_t{kind} << 32) | static_cast<uint32_t>(id); }

// Joins the nodes connected through the net's traces (layout) or wires (schematic).
void JoinConnected(const Design& d, const Net& net, int32_t view, UnionFind& uf) {
  if (view == KRN_VIEW_LAYOUT) {
    d.traces.ForEach([&](Object& o) {
      const Trace& t = static_cast<const Trace&>(o);
      if (t.net != net.id) return;
      // The trace is itself a member, under kind 64, and is joined to whatever its vertices refer
      // to. Two traces that refer to the same object thus fall into one group.
      const int64_t self = Key(64, t.id);
      for (const TraceVertexRecord& r : t.records)
        if (const int32_t kind = VertexKind(r)) uf.Join(self, Key(kind, r.ref));
    });
    return;
  }
  d.branches.ForEach([&](Object& o) {
    const Branch& b = static_cast<const Branch&>(o);
    if (b.net != net.id || (b.status & KRN_BRANCH_BUS) != 0) return;
    const int64_t self = Key(64, b.id);
    // Only vertices with bit 2 or 4 set refer to an object; those two bits serve as its kind in
    // the key.
    for (const BranchVertexRecord& r : b.vertices)
      if ((r.status & 6) != 0) uf.Join(self, Key(r.status & 6, r.refId));
  });
}

// The unrouted connections as pairs of points.
std::vector<std::pair<Point2, Point2>> Ratsnest(const Design& d, const Net& net, int32_t view) {
  const std::vector<Placed> nodes = PlacedNodes(d, net, view);
  UnionFind uf;
  JoinConnected(d, net, view, uf);
  // Groups in order of their lowest node id (nodes come in ascending id).
  std::map<int64_t, size_t> groupOf;
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < nodes.size(); ++i) {
    // The kind must be the one JoinConnected uses for nodes, or routed nodes would look
    // unconnected. A node without any connection gets a group of its own here.
    const int64_t root = uf.Find(Key(KRN_REC_NODE, nodes[i].id));
    auto [it, fresh] = groupOf.emplace(root, groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  std::vector<std::pair<Point2, Point2>> lines;
  if (groups.size() < 2) return lines;
  // Squared distance is enough for comparing. Doubles are used because coordinate differences can
  // approach 2^32, whose square does not fit in int64_t.
  auto dist = [&](size_t a, size_t b) {
    const double dx = static_cast<double>(nodes[a].at.x) - nodes[b].at.x,
                 dy = static_cast<double>(nodes[a].at.y) - nodes[b].at.y;
    return dx * dx + dy * dy;
  };
  // Prim's algorithm over groups; best[g] the closest pair to the tree.
  const size_t g = groups.size();
  std::vector<bool> inTree(g, false);
  struct Best {
    double d = std::numeric_limits<double>::infinity();
    size_t from = 0, to = 0;
  };
  std::vector<Best> best(g);
  // Only the newly added group is compared with those outside, since best already covers the
  // earlier ones. With single nodes at x 0, 100 and 250, the last one's best falls from 62500 to
  // 22500 once the node at 100 joins, so the lines run 0 to 100 and 100 to 250.
  auto relax = [&](size_t added) {
    for (size_t h = 0; h < g; ++h) {
      if (inTree[h]) continue;
      for (size_t a : groups[added])
        for (size_t b : groups[h]) {
          const double dd = dist(a, b);
          // Equal distances are decided by the node ids, so the choice does not depend on the
          // order of comparison.
          const bool better = dd < best[h].d || (dd == best[h].d &&
                                                 std::pair(nodes[a].id, nodes[b].id) <
                                                     std::pair(nodes[best[h].from].id, nodes[best[h].to].id));
          if (better) best[h] = {dd, a, b};
        }
    }
  };
  inTree[0] = true;
  relax(0);
  for (size_t step = 1; step < g; ++step) {
    // The value g stands for none found yet. On a tie the group with the lower index wins, and g
    // groups end up with g - 1 lines.
    size_t next = g;
    for (size_t h = 0; h < g; ++h)
      if (!inTree[h] && (next == g || best[h].d < best[next].d)) next = h;
    inTree[next] = true;
    lines.emplace_back(nodes[best[next].from].at, nodes[best[next].to].at);
    relax(next);
  }
  return lines;
}

}  // namespace

}  // namespace krn::draw

using namespace krn;
using namespace krn::draw;

extern "C" {

int32_t N_DrawNetNodes(int32_t net, int32_t mask) {
  const auto* n = Member<Net>(&Design::nets, net);
  if (n == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("N_DrawNetNodes", {net, mask}));
  DrawNetNodes(*Open(), *n, mask);
  return 1;
}

int32_t N_DrawAllNodes(int32_t mask) {
  Design* d = Open();
  if (d == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("N_DrawAllNodes", {mask}));
  int64_t x1, y1, x2, y2;
  // Without a cull area, as while recording, every net is walked.
  if (!CullArea(x1, y1, x2, y2)) {
    d->nets.ForEach([&](Object& o) { DrawNetNodes(*d, static_cast<Net&>(o), mask); });
    return 1;
  }
  // The nodes near the visible area, in the order of the full walk: by net, then by node.
  std::vector<Node*> nodes = index::NodesIn(*d, State().nodeView, index::Area{x1, y1, x2, y2});
  // The sort is stable, so the nodes of one net keep the order the index gave them. It reads each
  // node's net, which must therefore be set.
  std::stable_sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
    return index::WalkKey(a->net->id) < index::WalkKey(b->net->id);
  });
  for (const Node* n : nodes) {
    Point2 at;
    if (MatchAllBits(n->status, mask) && NodePosition(*d, *n, State().nodeView, at)) DrawNode(*n, at);
  }
  return 1;
}

// A wire's segments whose start vertex carries the mask, or with the pseudo-id
// -(page + 100) every segment of that page's wires; in the pen colour, one pixel.
int32_t B_DrawAllRecords(int32_t branch, int32_t mask) {
  Design* d = Open();
  if (d == nullptr || !CanDraw()) return 0;
  // Page 0 is -100 and page 3 is -103; ids from -99 upwards are looked up as single wires.
  const bool pageWiring = branch <= -100;
  const auto* one = pageWiring ? nullptr : Member<Branch>(&Design::branches, branch);
  if (!pageWiring && one == nullptr) return 0;
  DrawScope scope(Note("B_DrawAllRecords", {branch, mask}));
  Look look = PenLook();  // one pixel wide
  look.onePixel = true;
  look.extraPixels = 0;
  auto draw = [&](const Branch& b, bool every) {
    // Written as i + 1 < size so that a wire with no vertices does not wrap the unsigned count;
    // one vertex gives no segment either.
    for (size_t i = 0; i + 1 < b.vertices.size(); ++i)
      if (every || MatchAllBits(b.vertices[i].status, mask))
        StrokePath(look, {{b.vertices[i].x, b.vertices[i].y}, {b.vertices[i + 1].x, b.vertices[i + 1].y}});
  };
  if (pageWiring) {
    const int32_t page = -branch - 100;
    d->branches.ForEach([&](Object& o) {
      const auto& b = static_cast<const Branch&>(o);
      if (b.page == page) draw(b, true);
    });
  } else if (one->page == d->currentPage) {
    // A single wire on another page draws nothing but still returns 1, while the page form draws
    // its page whether or not it is current.
    draw(*one, false);
  }
  return 1;
}

int32_t N_DrawNetRatsnest(int32_t net, int32_t kind, int32_t flag) {
  const auto* n = Member<Net>(&Design::nets, net);
  if (n == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("N_DrawNetRatsnest", {net, kind, flag}));
  // A zero flag still logs the call and returns success. The kind appears only in the note and
  // does not affect the drawing.
  if (flag == 0) return 1;
  Look look = PenLook();  // one pixel wide
  look.onePixel = true;
  look.extraPixels = 0;
  for (const auto& [a, b] : Ratsnest(*Open(), *n, State().nodeView))
    StrokePath(look, {{a.x, a.y}, {b.x, b.y}});
  return 1;
}

}  // extern "C"
