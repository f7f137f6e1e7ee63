#include "router/engine/connection_tree.h"
#include "router/engine/grid_paths.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "router/engine/bucket_grid.h"
#include "router/engine/engine.h"
#include "router/engine/path_tidying.h"
#include "router/engine/preload_tables.h"

namespace lrt {

namespace {

int64_t Manhattan(const NodeEntry& a, const NodeEntry& b) {
  return std::abs(int64_t{a.x} - b.x) + std::abs(int64_t{a.y} - b.y);
}

class TreeBuilder {
 public:
  TreeBuilder(Engine& e, PreloadNet& t)
      : e_(e), t_(t), label_(static_cast<std::size_t>(e.nodeCount) + 1, 0) {}

  bool Build() {
    AssignLabels();
    MeasurePieces();
    TreeOverCopper();
    TreeByDistance();
    if (!FinishPaths()) return false;
    FreePieces();
    CleanHardLinkPartners(e_, t_.net);
    const NetEntry& net = e_.nets[t_.net];
    for (int32_t pin = net.firstPin; e_.nodes.Has(pin); pin = e_.nodes[pin].nextInNet) {
      NodeEntry& n = e_.nodes[pin];
      if (e_.params.traceFixed && (n.routedPath || n.fanoutPath)) n.flags |= kNodeFixed;
    }
    return true;
  }

 private:
  Vertex& V(int32_t v) { return e_.vertices[v]; }
  int32_t JunctionCount() const { return static_cast<int32_t>(t_.junctions.size()) - 1; }
  template <class F>
  void ForEachNode(F f) {
    for (int32_t pin = e_.nets[t_.net].firstPin; e_.nodes.Has(pin); pin = e_.nodes[pin].nextInNet) f(pin);
  }

  // Pin junctions get labels 2, 3, ... (one per pin, so that a pin reached on
  // two layers is one group); every other node a label above those.
  void AssignLabels() {
    int32_t next = 2;
    for (int32_t j = 1; j <= JunctionCount(); ++j) {
      CopperJunction& jn = t_.junctions[j];
      jn.label = 0;
      if (!jn.pin) continue;
      if (!label_[jn.pin]) label_[jn.pin] = next++;
      jn.label = label_[jn.pin];
    }
    ForEachNode([&](int32_t pin) {
      e_.nodes[pin].partner = 0;
      if (!label_[pin]) label_[pin] = next++;
    });
  }

  void MeasurePieces() {
    for (std::size_t i = 1; i < t_.pieces.size(); ++i) {
      int64_t length = 0;
      for (int32_t v = t_.pieces[i].first; V(v).next; v = V(v).next)
        length += std::abs(int64_t{V(v).x} - V(V(v).next).x) + std::abs(int64_t{V(v).y} - V(V(v).next).y);
      t_.pieces[i].length = length;
    }
  }

  struct Found {
    int64_t cost = std::numeric_limits<int64_t>::max();
    int32_t junction = 0;
    std::vector<int32_t> ends;  // end entries from the start to the found pin
  };

  // A step of the copper search: the end through which it leaves its
  // junction, the cost up to its far junction, and its place in the tree.
  struct SearchNode {
    int32_t end;
    int64_t cost;
    int32_t next, parent, firstChild;
  };

  int32_t FarOf(int32_t node) const { return t_.ends[search_[node].end].node; }
  int32_t PieceOf(int32_t end) const { return t_.ends[end].piece; }
  int64_t LengthOf(int32_t end) const { return t_.pieces[PieceOf(end)].length; }
  bool Marked(int32_t j) const { return t_.junctions[j].label == treeLabel_; }
  void Unmark(int32_t node) {
    CopperJunction& j = t_.junctions[FarOf(node)];
    if (!j.pin) j.label = 0;
  }

  // Pieces that join the same two junctions.
  bool Parallel(int32_t p, int32_t q) const {
    const PreloadPiece &a = t_.pieces[p], &b = t_.pieces[q];
    return (a.startEnd == b.startEnd && a.endEnd == b.endEnd) ||
           (a.startEnd == b.endEnd && a.endEnd == b.startEnd);
  }

  // A new search node behind the sibling before it (or as the first child);
  // 0 when the table is full.
  int32_t AddNode(int32_t end, int64_t cost, int32_t parent, int32_t& before) {
    if (static_cast<int32_t>(search_.size()) >= kSearchNodeCapacity) return 0;
    search_.push_back({end, cost, 0, parent, 0});
    const int32_t node = static_cast<int32_t>(search_.size()) - 1;
    if (before)
      search_[before].next = node;
    else if (parent)
      search_[parent].firstChild = node;
    before = node;
    if (t_.junctions[FarOf(node)].pin && cost < bestCost_) {
      bestCost_ = cost;
      bestNode_ = node;
    }
    return node;
  }

  // Marks the node's far junction and gives it its children; false when the
  // search node table is full.
  bool Expand(int32_t node, int32_t start) {
    CopperJunction& j = t_.junctions[FarOf(node)];
    if (j.pin) return true;
    j.label = treeLabel_;
    const SearchNode s = search_[node];
    if (bestNode_ && s.cost > bestCost_) return true;
    int32_t before = 0;
    for (int32_t k = j.firstEnd; k < j.firstEnd + j.endCount; ++k) {
      const int32_t far = t_.ends[k].node;
      const int64_t cost = s.cost + LengthOf(k);
      if (far == start || Marked(far) || PieceOf(k) == PieceOf(s.end) || (bestNode_ && cost >= bestCost_) ||
          (Parallel(PieceOf(k), PieceOf(s.end)) && !t_.junctions[far].pin))
        continue;
      if (!AddNode(k, cost, node, before)) return false;
    }
    return true;
  }

  // Depth-first branch and bound from the start pin junction to the
  // cheapest pin junction outside the tree, pruned by the best cost found so
  // far. Plain junctions on the way carry the tree label as a visited mark;
  // a pin stops the search.
  Found Search(int32_t start) {
    for (int32_t j = 1; j <= JunctionCount(); ++j)
      if (!t_.junctions[j].pin && Marked(j)) t_.junctions[j].label = 0;
    search_.assign(1, SearchNode{});
    bestCost_ = std::numeric_limits<int64_t>::max();
    bestNode_ = 0;
    const CopperJunction& s = t_.junctions[start];
    int32_t before = 0, firstRoot = 0;
    for (int32_t k = s.firstEnd; k < s.firstEnd + s.endCount; ++k) {
      const int32_t far = t_.ends[k].node;
      if (LengthOf(k) >= bestCost_ || Marked(far)) continue;
      if (!AddNode(k, LengthOf(k), 0, before)) return TableFull();
      if (!firstRoot) firstRoot = before;
    }
    for (int32_t node = firstRoot; node;) {
      if (!Expand(node, start)) return TableFull();
      if (search_[node].firstChild) {
        node = search_[node].firstChild;
        continue;
      }
      // Moving on to a sibling leaves this junction marked; backing up
      // clears the marks of the nodes passed.
      if (!search_[node].next) {
        Unmark(node);
        for (node = search_[node].parent; node && !search_[node].next; node = search_[node].parent)
          Unmark(node);
      }
      node = node ? search_[node].next : 0;
    }
    Found found;
    if (!bestNode_) return found;
    found.cost = bestCost_;
    found.junction = FarOf(bestNode_);
    for (int32_t node = bestNode_; node; node = search_[node].parent) found.ends.push_back(search_[node].end);
    std::reverse(found.ends.begin(), found.ends.end());
    return found;
  }

  Found TableFull() {
    e_.error.Fail(kLocPreloadSearchNodes, kReasonSearchNodes);
    return Found{};
  }

  // Copies the copper of the ends (walked from their junctions) into a new
  // chain; each vertex carries the layer and width of the segment leaving it.
  int32_t CopyPath(const std::vector<int32_t>& ends, bool reversed) {
    std::vector<std::pair<int32_t, bool>> steps;  // piece, forward
    for (int32_t k : ends) {
      const int32_t piece = t_.ends[k].piece;
      steps.push_back({piece, t_.pieces[piece].first == t_.ends[k].vertex});
    }
    if (reversed) {
      std::reverse(steps.begin(), steps.end());
      for (auto& s : steps) s.second = !s.second;
    }
    int32_t head = 0, tail = 0;
    for (const auto& [piece, forward] : steps) {
      const PreloadPiece& p = t_.pieces[piece];
      bool firstOfPiece = true;
      for (int32_t v = forward ? p.first : p.last; v; v = forward ? V(v).next : V(v).prev) {
        const Vertex& src = V(v);
        const int32_t out = forward ? v : (src.prev ? src.prev : v);
        if (firstOfPiece && tail) {
          // The junction shared with the piece before: one vertex.
          V(tail).layer = V(out).layer;
          V(tail).width = V(out).width;
          V(tail).zeroWidth = V(out).zeroWidth;
          V(tail).viaType = std::max(V(tail).viaType, src.viaType);
          firstOfPiece = false;
          continue;
        }
        firstOfPiece = false;
        const int32_t n = e_.vertices.AllocVertex();
        if (!n) {
          e_.vertices.FreeChain(head);
          return 0;
        }
        Vertex& c = V(n);
        c.x = src.x;
        c.y = src.y;
        c.viaType = src.viaType;
        c.layer = V(out).layer;
        c.width = V(out).width;
        c.zeroWidth = V(out).zeroWidth;
        c.prev = tail;
        if (tail)
          V(tail).next = n;
        else
          head = n;
        tail = n;
      }
    }
    if (tail && V(tail).prev) V(tail).layer = V(V(tail).prev).layer;
    return head;
  }

  void Relabel(int32_t from, int32_t to) {
    for (int32_t j = 1; j <= JunctionCount(); ++j)
      if (t_.junctions[j].pin && t_.junctions[j].label == from) t_.junctions[j].label = to;
    ForEachNode([&](int32_t pin) {
      if (label_[pin] == from) label_[pin] = to;
    });
  }

  bool JoinOverCopper(int32_t start, const Found& f) {
    const int32_t a = t_.junctions[start].pin, b = t_.junctions[f.junction].pin;
    const bool reversed = e_.nodes[a].partner != 0;
    const int32_t chain = CopyPath(f.ends, reversed);
    if (!chain) return false;
    if (!reversed) {
      e_.nodes[a].partner = b;
      e_.nodes[a].routedPath = chain;
    } else {
      e_.nodes[b].partner = a;
      e_.nodes[b].routedPath = chain;
    }
    Relabel(t_.junctions[f.junction].label, treeLabel_);
    return true;
  }

  // No copper leads out of the tree: the nearest pin junction outside it
  // joins the tree, so that the copper beyond it is still searched; a pin of
  // a tree pin's copper group first, and without a connection. (Taking only pins of
  // different non-zero groups would leave every other copper-joined group to
  // the distance step, and its copper would be lost at the next save.)
  bool JoinNearestOutside() {
    int64_t best = std::numeric_limits<int64_t>::max(), bestLinked = best;
    int32_t inTree = 0, outside = 0, linked = 0;
    for (int32_t i = 1; i <= JunctionCount(); ++i) {
      const CopperJunction& a = t_.junctions[i];
      if (!a.pin || a.label != treeLabel_) continue;
      for (int32_t j = 1; j <= JunctionCount(); ++j) {
        const CopperJunction& b = t_.junctions[j];
        if (!b.pin || b.label == treeLabel_) continue;
        const int64_t d = Manhattan(e_.nodes[a.pin], e_.nodes[b.pin]);
        const int32_t link = e_.nodes[a.pin].hardLink;
        if (link && link == e_.nodes[b.pin].hardLink) {
          if (d < bestLinked) bestLinked = d, linked = j;
        } else if (d < best) {
          best = d, inTree = i, outside = j;
        }
      }
    }
    if (linked)
      outside = linked;
    else if (outside)
      e_.nodes[t_.junctions[outside].pin].partner = t_.junctions[inTree].pin;
    else
      return false;
    Relabel(t_.junctions[outside].label, treeLabel_);
    return true;
  }

  void TreeOverCopper() {
    for (int32_t j = 1; j <= JunctionCount() && !treeLabel_; ++j)
      if (t_.junctions[j].pin) treeLabel_ = t_.junctions[j].label;
    if (!treeLabel_) return;
    for (;;) {
      Found best;
      int32_t bestStart = 0;
      for (int32_t j = 1; j <= JunctionCount(); ++j) {
        if (!t_.junctions[j].pin || t_.junctions[j].label != treeLabel_) continue;
        Found f = Search(j);
        if (f.junction && f.cost <= best.cost) best = std::move(f), bestStart = j;
      }
      if (bestStart && JoinOverCopper(bestStart, best)) continue;
      if (!JoinNearestOutside()) return;
    }
  }

  void TreeByDistance() {
    for (;;) {
      const int32_t first = e_.nets[t_.net].firstPin;
      const int32_t g = label_[first];
      bool several = false;
      ForEachNode([&](int32_t pin) { several = several || label_[pin] != g; });
      if (!several) return;
      int64_t best = std::numeric_limits<int64_t>::max();
      int32_t bestA = 0, bestB = 0, labelB = 0;
      ForEachNode([&](int32_t a) {
        if (label_[a] != g) return;
        ForEachNode([&](int32_t b) {
          if (label_[b] == g) return;
          const NodeEntry &na = e_.nodes[a], &nb = e_.nodes[b];
          if (na.hardLink && na.hardLink == nb.hardLink) label_[b] = g;
          if (na.partner && nb.partner) return;
          const int64_t dx = std::abs(int64_t{na.x} - nb.x), dy = std::abs(int64_t{na.y} - nb.y);
          const int64_t d = std::max(dx, dy) + std::min(dx, dy) / 3;
          if (d < best) best = d, bestA = a, bestB = b, labelB = label_[b];
        });
      });
      if (!bestB) return;
      if (!e_.nodes[bestB].partner)
        e_.nodes[bestB].partner = bestA;
      else
        e_.nodes[bestA].partner = bestB;
      const int32_t lo = std::min(g, labelB), hi = std::max(g, labelB);
      ForEachNode([&](int32_t pin) {
        if (label_[pin] == hi) label_[pin] = lo;
      });
    }
  }

  bool FinishPaths() {
    bool ok = true;
    ForEachNode([&](int32_t pin) {
      NodeEntry& n = e_.nodes[pin];
      if (!ok || !n.routedPath) return;
      // Each segment keeps the width it was drawn with (a wide trace necked
      // down at a pad stays wide); the last vertex, which leads nowhere,
      // takes the width of the segment reaching it.
      for (int32_t v = n.routedPath; v; v = V(v).next) {
        if (V(v).prev && !V(v).next) {
          V(v).width = V(V(v).prev).width;
          V(v).zeroWidth = V(V(v).prev).zeroWidth;
        }
        if (V(v).prev && V(v).viaType && V(v).layer == V(V(v).prev).layer) V(v).viaType = 0;
      }
      SimplifyRoutedPath(e_, pin);
      if (!InsertPathIntoGrid(e_, pin)) ok = e_.error.Fail(kLocPreloadEnterPaths, kReasonPreloadEnter);
    });
    return ok;
  }

  void FreePieces() {
    for (std::size_t i = 1; i < t_.pieces.size(); ++i) e_.vertices.FreeChain(t_.pieces[i].first);
    t_.pieces.resize(1);
  }

  Engine& e_;
  PreloadNet& t_;
  std::vector<int32_t> label_;  // group label per node
  int32_t treeLabel_ = 0;
  std::vector<SearchNode> search_;  // index 0 unused
  int64_t bestCost_ = 0;
  int32_t bestNode_ = 0;
};

// The connections left between copper groups once the tree is built. A
// connection made of existing copper (the node's routed path to its partner)
// is never dropped: without its partner the save could not write the path's
// far end.
class HardLinkCleaner {
 public:
  HardLinkCleaner(Engine& e, int32_t net) : e_(e), first_(e.nets[net].firstPin) {}

  void Run() {
    // Pins that one copper group already joins need no connection.
    ForEachNode([&](int32_t a) {
      const int32_t p = N(a).partner;
      if (Has(p) && N(a).hardLink && N(p).hardLink == N(a).hardLink) Drop(a);
    });
    ForEachNode([&](int32_t a) {
      const int32_t p = N(a).partner, link = N(a).hardLink;
      if (!link || !Has(p)) return;
      if (N(p).hardLink == 0 && Has(N(p).partner))
        DropRoundTrip(a, p);
      else if (N(p).hardLink == 0)
        KeepNearestTo(p, a);
      else if (N(p).hardLink != link)
        DropRepeatedLinks(a);
    });
  }

 private:
  NodeEntry& N(int32_t n) { return e_.nodes[n]; }
  bool Has(int32_t n) const { return n && e_.nodes.Has(n); }
  template <class F>
  void ForEachNode(F f) {
    for (int32_t n = first_; e_.nodes.Has(n); n = e_.nodes[n].nextInNet) f(n);
  }
  int64_t Length(int32_t a) { return Manhattan(N(a), N(N(a).partner)); }
  bool Copper(int32_t a) { return N(a).routedPath != 0; }
  void Drop(int32_t a) {
    if (!Copper(a)) N(a).partner = 0;
  }
  // Of two connections that close a loop, the longer goes; the other when
  // the longer is copper.
  void DropLonger(int32_t longer, int32_t shorter) { Drop(Copper(longer) ? shorter : longer); }

  // Some node other than a and b, and its partner, carry the numbers x and
  // y (in either order).
  bool Linked(int32_t x, int32_t y, int32_t a, int32_t b) {
    bool linked = false;
    ForEachNode([&](int32_t d) {
      const int32_t e = N(d).partner;
      if (linked || d == a || d == b || !Has(e)) return;
      const int32_t f = N(d).hardLink, g = N(e).hardLink;
      linked = (f == x && g == y) || (f == y && g == x);
    });
    return linked;
  }

  // a (in a group) - p (in none) - q (in a group that a's group already
  // reaches): one of the two connections is a loop.
  void DropRoundTrip(int32_t a, int32_t p) {
    const int32_t q = N(p).partner, link = N(a).hardLink, other = N(q).hardLink;
    if (!other || (other != link && !Linked(other, link, a, p))) return;
    if (Length(p) < Length(a))
      DropLonger(a, p);
    else
      DropLonger(p, a);
  }

  // Of the nodes of a's group (or of a group it reaches) whose partner is
  // p, only the nearest keeps it; copper connections always do.
  void KeepNearestTo(int32_t p, int32_t a) {
    const int32_t link = N(a).hardLink;
    std::vector<int32_t> joined;
    bool copper = false;
    ForEachNode([&](int32_t d) {
      const int32_t dl = N(d).hardLink;
      if (N(d).partner != p || !dl || (dl != link && !Linked(dl, link, d, p))) return;
      joined.push_back(d);
      copper = copper || Copper(d);
    });
    int32_t keep = 0;
    if (!copper)
      for (int32_t d : joined)
        if (!keep || Length(d) < Length(keep)) keep = d;
    for (int32_t d : joined)
      if (d != keep) Drop(d);
  }

  // Later connections between the same two groups as a and its partner:
  // the shorter stays.
  void DropRepeatedLinks(int32_t a) {
    const int32_t x = N(a).hardLink, y = N(N(a).partner).hardLink;
    for (int32_t d = N(a).nextInNet; e_.nodes.Has(d) && N(a).partner; d = N(d).nextInNet) {
      const int32_t e = N(d).partner;
      if (!Has(e)) continue;
      const int32_t f = N(d).hardLink, g = N(e).hardLink;
      if (!f || !g || !((f == x && g == y) || (f == y && g == x))) continue;
      if (Length(d) < Length(a))
        DropLonger(a, d);
      else
        DropLonger(d, a);
    }
  }

  Engine& e_;
  int32_t first_;
};

}  // namespace

void CleanHardLinkPartners(Engine& e, int32_t net) { HardLinkCleaner(e, net).Run(); }

bool BuildConnectionTree(Engine& e, PreloadNet& t) { return TreeBuilder(e, t).Build(); }

}  // namespace lrt
