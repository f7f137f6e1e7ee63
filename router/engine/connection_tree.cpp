#include "router/engine/connection_tree.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <queue>
#include <vector>

#include "router/algorithms/via_reduction.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/engine.h"
#include "router/engine/preload_tables.h"

namespace lrt {

namespace {

constexpr int32_t kDefaultClearance = 30480;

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
    CleanHardLinks();
    const NetEntry& net = e_.nets[t_.net];
    for (int32_t pin = net.firstPin; e_.nodes.Has(pin); pin = e_.nodes[pin].nextInNet) {
      NodeEntry& n = e_.nodes[pin];
      if (e_.params.traceFixed && (n.routedPath || n.fanoutPath)) n.flags |= kNodeFixed;
    }
    if (!e_.nets[t_.net].clearance) e_.nets[t_.net].clearance = kDefaultClearance;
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

  // The cheapest copper path from the start to a pin junction outside the
  // tree; pins stop the search, tree junctions are not entered.
  Found Search(int32_t start) {
    Found found;
    const int32_t n = JunctionCount();
    std::vector<int64_t> cost(n + 1, std::numeric_limits<int64_t>::max());
    std::vector<int32_t> via(n + 1, 0);
    using Item = std::pair<int64_t, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    cost[start] = 0;
    queue.push({0, start});
    int32_t searchNodes = 0;
    while (!queue.empty()) {
      const auto [c, j] = queue.top();
      queue.pop();
      if (c != cost[j]) continue;
      if (j != start && t_.junctions[j].pin) {
        found.cost = c;
        found.junction = j;
        for (int32_t k = j; k != start; k = JunctionOfEnd(via[k])) found.ends.push_back(via[k]);
        std::reverse(found.ends.begin(), found.ends.end());
        return found;
      }
      const CopperJunction& jn = t_.junctions[j];
      for (int32_t k = jn.firstEnd; k < jn.firstEnd + jn.endCount; ++k) {
        const int32_t far = t_.ends[k].node;
        if (far == start || (far != j && t_.junctions[far].label == treeLabel_ && t_.junctions[far].pin))
          continue;
        const int64_t next = c + t_.pieces[t_.ends[k].piece].length;
        if (next >= cost[far]) continue;
        if (++searchNodes >= kSearchNodeCapacity) {
          e_.error.Fail(kLocPreloadSearchNodes, kReasonSearchNodes);
          return Found{};
        }
        cost[far] = next;
        via[far] = k;
        queue.push({next, far});
      }
    }
    return found;
  }

  int32_t JunctionOfEnd(int32_t k) const {
    const PreloadPiece& p = t_.pieces[t_.ends[k].piece];
    return p.first == t_.ends[k].vertex ? p.startEnd : p.endEnd;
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
          FreeChain(head);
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

  void FreeChain(int32_t v) {
    while (v) {
      const int32_t next = V(v).next;
      e_.vertices.FreeVertex(v);
      v = next;
    }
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
      int32_t width = std::numeric_limits<int32_t>::max();
      uint8_t zeroWidth = 0;  // the smallest width was read as 0
      for (int32_t v = n.routedPath; v; v = V(v).next)
        if (V(v).width < width || (V(v).width == width && V(v).zeroWidth)) {
          width = V(v).width;
          zeroWidth = V(v).zeroWidth;
        }
      for (int32_t v = n.routedPath; v; v = V(v).next) {
        V(v).width = width;
        V(v).zeroWidth = zeroWidth;
        if (V(v).prev && V(v).viaType && V(v).layer == V(V(v).prev).layer) V(v).viaType = 0;
      }
      SimplifyRoutedPath(e_, pin);
      if (!InsertPathIntoGrid(e_, pin)) ok = e_.error.Fail(kLocPreloadEnterPaths, kReasonPreloadEnter);
    });
    return ok;
  }

  void FreePieces() {
    for (std::size_t i = 1; i < t_.pieces.size(); ++i) FreeChain(t_.pieces[i].first);
    t_.pieces.resize(1);
  }

  // Pins that one copper group already joins need no connection. A pin whose
  // routed path is existing copper to that partner keeps it: without its
  // partner the save could not write the path's far end.
  void CleanHardLinks() {
    ForEachNode([&](int32_t a) {
      NodeEntry& n = e_.nodes[a];
      if (e_.nodes.Has(n.partner) && !n.routedPath && n.hardLink &&
          e_.nodes[n.partner].hardLink == n.hardLink)
        n.partner = 0;
    });
  }

  Engine& e_;
  PreloadNet& t_;
  std::vector<int32_t> label_;  // group label per node
  int32_t treeLabel_ = 0;
};

}  // namespace

bool BuildConnectionTree(Engine& e, PreloadNet& t) { return TreeBuilder(e, t).Build(); }

}  // namespace lrt
