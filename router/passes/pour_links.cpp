#include "router/passes/pour_links.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "router/engine/copper_areas.h"
#include "router/engine/engine.h"
#include "router/engine/shapes.h"

namespace lrt {

namespace {

constexpr int32_t kMil = 2540;
constexpr double kMostCells = 4e6;

class Sets {
 public:
  int32_t Add() {
    parent_.push_back(static_cast<int32_t>(parent_.size()));
    return parent_.back();
  }
  int32_t Find(int32_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(int32_t a, int32_t b) { parent_[Find(a)] = Find(b); }

 private:
  std::vector<int32_t> parent_;
};

// The side of the cells a pour of this extent is measured on.
int32_t CellSize(double width, double height) {
  return std::max<int32_t>(kMil, static_cast<int32_t>(std::ceil(std::sqrt(width * height / kMostCells))));
}

std::optional<BoundingBox> ShapeBox(const Shape& s) {
  switch (s.kind) {
    case kKindCircle:
      return BoundingBox{s.p[0].x - s.radius, s.p[0].y - s.radius, s.p[0].x + s.radius, s.p[0].y + s.radius};
    case kKindLine: {
      const int32_t h = s.width / 2 + 1;
      return BoundingBox{std::min(s.p[0].x, s.p[1].x) - h, std::min(s.p[0].y, s.p[1].y) - h,
                         std::max(s.p[0].x, s.p[1].x) + h, std::max(s.p[0].y, s.p[1].y) + h};
    }
    case kKindQuadFromRectangle:
    case kKindQuadFromSquare: return QuadBox(Quad(s.p, 4));
    default: return std::nullopt;
  }
}

Shape Disc(Point centre, int32_t radius) {
  Shape s{};
  s.kind = kKindCircle;
  s.p[0] = centre;
  s.radius = radius;
  return s;
}

Shape Stroke(Point a, Point b, int32_t width) {
  Shape s{};
  s.kind = kKindLine;
  s.p[0] = a;
  s.p[1] = b;
  s.width = width;
  return s;
}

// One net's copper areas of one hard link on one layer, filled on a grid of
// square cells as the film fills them: a cell is copper when it lies wholly
// inside an outline and no other copper's opening comes within its
// clearance and two cells of the cell's centre, so the engine never counts
// a join through a sliver the film may leave out.
class PourGrid {
 public:
  PourGrid(const std::vector<std::vector<Point>>& outlines) {
    BoundingBox box{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
    for (const std::vector<Point>& o : outlines)
      for (const Point& p : o)
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x), std::max(box.y1, p.y)};
    const double w = double(box.x1) - box.x0, h = double(box.y1) - box.y0;
    step_ = CellSize(w, h);
    x0_ = box.x0;
    y0_ = box.y0;
    nx_ = static_cast<int32_t>(w / step_) + 1;
    ny_ = static_cast<int32_t>(h / step_) + 1;
    cells_.assign(static_cast<std::size_t>(nx_) * ny_, 0);
    // Row by row: a cell is fill when its span lies within one inside run
    // of an outline along its lower edge, its middle and its upper edge.
    std::vector<std::pair<double, double>> runs;
    const auto insideRuns = [&](double y) {
      runs.clear();
      for (const std::vector<Point>& o : outlines) {
        std::vector<double> xs;
        for (std::size_t i = 0, k = o.size() - 1; i < o.size(); k = i++) {
          const Point a = o[k], b = o[i];
          if ((a.y > y) != (b.y > y))
            xs.push_back(a.x + (y - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) runs.push_back({xs[i], xs[i + 1]});
      }
      return runs;
    };
    std::vector<uint8_t> hits(static_cast<std::size_t>(nx_));
    for (int32_t j = 0; j < ny_; ++j) {
      std::fill(hits.begin(), hits.end(), 0);
      for (int32_t level = 0; level < 3; ++level) {
        for (const auto& [from, to] : insideRuns(y0_ + (j + level / 2.0) * step_)) {
          const int32_t i0 = std::max(0, static_cast<int32_t>(std::ceil((from - x0_) / step_)));
          const int32_t i1 = std::min(nx_ - 1, static_cast<int32_t>(std::floor((to - x0_) / step_)) - 1);
          for (int32_t i = i0; i <= i1; ++i) hits[static_cast<std::size_t>(i)] |= uint8_t(1 << level);
        }
      }
      for (int32_t i = 0; i < nx_; ++i)
        if (hits[static_cast<std::size_t>(i)] == 7) At(i, j) = kFill;
    }
  }

  int32_t Step() const { return step_; }

  // Clears every fill cell whose centre the shape comes within reach of.
  void Cut(const Shape& s, int32_t reach) {
    ForEachNear(s, reach, [](int32_t& cell) { cell = 0; });
  }

  // Numbers the pieces of fill, side to side; their count. Row by row, each
  // run of fill joins the runs of the row before that share a column with
  // it.
  int32_t Label() {
    struct Run {
      int32_t j, i0, i1;
    };
    std::vector<Run> runs;
    Sets sets;                        // one set per run, by its index
    std::size_t before = 0, end = 0;  // the runs of the row before
    for (int32_t j = 0; j < ny_; ++j) {
      const std::size_t first = runs.size();
      std::size_t k = before;
      for (int32_t i = 0; i < nx_;) {
        if (At(i, j) != kFill) {
          ++i;
          continue;
        }
        const int32_t i0 = i;
        while (i < nx_ && At(i, j) == kFill) ++i;
        const int32_t set = sets.Add();
        runs.push_back({j, i0, i - 1});
        while (k < end && runs[k].i1 < i0) ++k;
        for (std::size_t m = k; m < end && runs[m].i0 <= i - 1; ++m) sets.Join(set, static_cast<int32_t>(m));
      }
      before = first;
      end = runs.size();
    }
    int32_t pieces = 0;
    std::vector<int32_t> number(runs.size(), 0);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      int32_t& n = number[static_cast<std::size_t>(sets.Find(static_cast<int32_t>(r)))];
      if (!n) n = ++pieces;
      for (int32_t i = runs[r].i0; i <= runs[r].i1; ++i) At(i, runs[r].j) = n;
    }
    return pieces;
  }

  // Calls f with each piece whose cell centres the shape covers.
  template <class F>
  void PiecesUnder(const Shape& s, F f) {
    ForEachNear(s, 0, [&](int32_t& cell) {
      if (cell > 0) f(cell);
    });
  }

 private:
  static constexpr int32_t kFill = -1;
  int32_t& At(int32_t i, int32_t j) { return cells_[static_cast<std::size_t>(j) * nx_ + i]; }

  template <class F>
  void ForEachNear(const Shape& s, int32_t reach, F f) {
    const std::optional<BoundingBox> b = ShapeBox(s);
    if (!b) return;
    const int64_t half = step_ / 2;
    const auto column = [&](int64_t x) {
      return static_cast<int32_t>(std::floor(double(x - x0_ - half) / step_));
    };
    const auto row = [&](int64_t y) {
      return static_cast<int32_t>(std::floor(double(y - y0_ - half) / step_));
    };
    const int32_t i0 = std::max(0, column(int64_t{b->x0} - reach)),
                  i1 = std::min(nx_ - 1, column(int64_t{b->x1} + reach) + 1);
    const int32_t j0 = std::max(0, row(int64_t{b->y0} - reach)),
                  j1 = std::min(ny_ - 1, row(int64_t{b->y1} + reach) + 1);
    for (int32_t j = j0; j <= j1; ++j)
      for (int32_t i = i0; i <= i1; ++i) {
        int32_t& cell = At(i, j);
        if (cell == 0) continue;
        const Point centre{static_cast<int32_t>(x0_ + i * step_ + half),
                           static_cast<int32_t>(y0_ + j * step_ + half)};
        if (ShapesIntersect(Disc(centre, reach), s)) f(cell);
      }
  }

  int32_t x0_ = 0, y0_ = 0, step_ = kMil, nx_ = 0, ny_ = 0;
  std::vector<int32_t> cells_;  // -1 fill not yet numbered, 0 none, else its piece
};

class NetPourLinks {
 public:
  NetPourLinks(Engine& e, int32_t net) : e_(e), net_(net) {}

  int32_t Run() {
    if (!Measure()) return 0;
    const int32_t before = PartCount();
    if (!Split()) return 0;
    return Reconnect(before);
  }

  // True when the copper joins the nodes of each hard link (as Split reads
  // them): nothing to split.
  bool Holds() {
    if (!Measure()) return true;
    for (const auto& [link, byPart] : LinkParts())
      if (byPart.size() > 1) return false;
    return true;
  }

 private:
  // Joins the net's nodes through its areas' fill and its own copper; false
  // when it has no area to measure.
  bool Measure() {
    const CountedArray<CopperArea*>& areas = e_.nets[net_].copperAreas;
    ForEachNode([&](int32_t n) { index_[n] = sets_.Add(); });
    std::map<std::pair<int32_t, int32_t>, std::vector<std::vector<Point>>> outlines;  // by link and layer
    for (int32_t i = 0; i < areas.count; ++i) {
      const CopperArea& a = *areas.items[i];
      if (a.hardLink && a.edges.count >= 3) outlines[{a.hardLink, a.layer}].push_back(AreaPolygon(e_, a));
    }
    if (outlines.empty()) return false;
    for (const auto& [key, polygons] : outlines) JoinThroughFill(key.second, polygons);
    JoinOwnCopper();
    ForEachNode([&](int32_t n) {
      if (N(n).routedPath) pathEnds_.insert({n, N(n).partner});
    });
    return true;
  }

  NodeEntry& N(int32_t n) { return e_.nodes[n]; }
  template <class F>
  void ForEachNode(F f) {
    for (int32_t n = e_.nets[net_].firstPin; e_.nodes.Has(n); n = e_.nodes[n].nextInNet) f(n);
  }
  bool OutlinePoint(int32_t n) { return (N(n).flags & kNodeAreaOutlinePoint) != 0; }

  // The node's pad items on the layer, placed.
  template <class F>
  void ForEachPad(int32_t node, int32_t layer, F f) {
    const NodeEntry& n = N(node);
    if ((n.flags & kNodeOutline) || !e_.padStacks.Has(n.padStack)) return;
    const bool mirror = (n.flags & kNodeMirrored) != 0;
    for (int32_t i = e_.padStacks[n.padStack].word[mirror ? 31 - layer : layer]; e_.padStackItems.Has(i);
         i = e_.padStackItems[i].next)
      if (const std::optional<Shape> s = MakeItemShape(e_.padStackItems[i], n.angle, mirror, {n.x, n.y}))
        f(*s);
  }

  // The copper of the node's routed and fanout paths on the layer: segments
  // and vias.
  template <class F>
  void ForEachPathShape(int32_t node, int32_t layer, F f) {
    for (const int32_t first : {N(node).routedPath, N(node).fanoutPath})
      for (int32_t v = first; v; v = e_.vertices[v].next) {
        const Vertex& a = e_.vertices[v];
        if (a.next && a.layer == layer)
          f(Stroke({a.x, a.y}, {e_.vertices[a.next].x, e_.vertices[a.next].y}, a.width));
        if (v != first && a.viaType && e_.viaTypes.Has(a.viaType)) {
          const ViaTypeEntry& t = e_.viaTypes[a.viaType];
          const int32_t diameter = std::max(t.word[layer], t.word[kViaDrillWord]);
          if (diameter > 0) f(Disc({a.x, a.y}, diameter / 2));
        }
      }
  }

  int32_t ViaRadius() {
    const int32_t t = e_.nets[net_].viaType;
    return e_.viaTypes.Has(t) ? e_.viaTypes[t].word[kViaDiameterWord] / 2 : 0;
  }

  int32_t Clearance(int32_t other) {
    int32_t c = std::max(e_.params.clearance, e_.nets[net_].clearance);
    if (other > 0 && e_.nets.Has(other)) c = std::max(c, e_.nets[other].clearance);
    return c;
  }

  // The fill of the areas on the layer, cut round every other copper; each
  // piece joins the net's copper that lies on it.
  void JoinThroughFill(int32_t layer, const std::vector<std::vector<Point>>& polygons) {
    PourGrid grid(polygons);
    const int32_t margin = 2 * grid.Step();
    for (int32_t n = 1; n <= e_.nodeCount; ++n) {
      if (N(n).net == net_ || (N(n).flags & kNodeOutline)) continue;
      const int32_t reach = Clearance(N(n).net) + margin;
      ForEachPad(n, layer, [&](const Shape& s) { grid.Cut(s, reach); });
      ForEachPathShape(n, layer, [&](const Shape& s) { grid.Cut(s, reach); });
    }
    const int32_t pieces = grid.Label();
    std::vector<int32_t> piece(static_cast<std::size_t>(pieces) + 1);
    for (int32_t& p : piece) p = sets_.Add();
    ForEachNode([&](int32_t n) {
      const auto join = [&](const Shape& s) {
        grid.PiecesUnder(s, [&](int32_t k) { sets_.Join(index_[n], piece[k]); });
      };
      if (!OutlinePoint(n))
        ForEachPad(n, layer, join);
      else if (e_.padStacks.Has(N(n).padStack) && e_.padStacks[N(n).padStack].word[layer])
        join(Disc({N(n).x, N(n).y}, e_.nets[net_].width / 2));  // where a path ending there meets the fill
      ForEachPathShape(n, layer, join);
      // A pad or outline point over an area of another layer whose via into
      // it is still to be made (the routing pass makes it first, or drops
      // the mark): the via lands beside it.
      if ((N(n).flags & kNodeTouchesArea2) && !N(n).fanoutPath) {
        join(Disc({N(n).x, N(n).y}, ViaRadius()));
        if (!OutlinePoint(n))
          for (int32_t other = kFirstCopperLayer; other <= kLastCopperLayer; ++other)
            ForEachPad(n, other, join);
      }
    });
  }

  // The net's other copper joins: routed paths join their two ends, the
  // nodes of one copper item are one, traces kept as drawn join their pins,
  // and pads of the net that overlap are one.
  void JoinOwnCopper() {
    ForEachNode([&](int32_t n) {
      if (N(n).routedPath && index_.count(N(n).partner)) sets_.Join(index_[n], index_[N(n).partner]);
      const int32_t g = N(n).group;
      if ((N(n).flags & kNodeBoardCopper) && g >= 1 && g <= e_.groups.count &&
          !e_.groups.items[g - 1]->component) {
        const CountedArray<int32_t>& nodes = e_.groups.items[g - 1]->nodes;
        for (int32_t i = 0; i < nodes.count; ++i)
          if (index_.count(nodes.items[i])) sets_.Join(index_[n], index_[nodes.items[i]]);
      }
    });
    for (const std::vector<int32_t>& pins : e_.keptJoins)
      for (const int32_t p : pins)
        if (index_.count(p) && index_.count(pins[0])) sets_.Join(index_[p], index_[pins[0]]);
    std::vector<int32_t> linked;
    ForEachNode([&](int32_t n) {
      if (N(n).hardLink && !OutlinePoint(n)) linked.push_back(n);
    });
    for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer)
      for (std::size_t i = 0; i < linked.size(); ++i)
        ForEachPad(linked[i], layer, [&](const Shape& s) {
          for (std::size_t k = i + 1; k < linked.size(); ++k)
            ForEachPad(linked[k], layer, [&](const Shape& t) {
              if (ShapesIntersect(s, t)) sets_.Join(index_[linked[i]], index_[linked[k]]);
            });
        });
  }

  // The parts the net's connections and hard links make of its nodes.
  struct Parts {
    Sets sets;
    std::map<int32_t, int32_t> at;  // node to its set
    int32_t Of(int32_t n) { return sets.Find(at[n]); }
  };
  Parts NetParts() {
    Parts parts;
    std::map<int32_t, int32_t> byLink;
    ForEachNode([&](int32_t n) { parts.at[n] = parts.sets.Add(); });
    ForEachNode([&](int32_t n) {
      if (parts.at.count(N(n).partner)) parts.sets.Join(parts.at[n], parts.at[N(n).partner]);
      if (N(n).hardLink) {
        const auto [it, added] = byLink.emplace(N(n).hardLink, parts.at[n]);
        if (!added) parts.sets.Join(parts.at[n], it->second);
      }
    });
    return parts;
  }
  int32_t PartCount() {
    Parts parts = NetParts();
    int32_t count = 0;
    for (const auto& [n, i] : parts.at) count += parts.sets.Find(i) == i;
    return count;
  }

  // The nodes of each hard link by the copper part they lie on. An outline
  // point counts only where a routed path ends: the area's copper there is
  // what the path reaches.
  std::map<int32_t, std::map<int32_t, std::vector<int32_t>>> LinkParts() {
    std::map<int32_t, std::map<int32_t, std::vector<int32_t>>> parts;  // link, copper part, nodes
    ForEachNode([&](int32_t n) {
      if (N(n).hardLink && (!OutlinePoint(n) || pathEnds_.count(n)))
        parts[N(n).hardLink][sets_.Find(index_[n])].push_back(n);
    });
    return parts;
  }

  // Gives the nodes of each hard link that the copper no longer joins to
  // the link's largest part links of their own; true when it did.
  bool Split() {
    std::map<int32_t, std::map<int32_t, std::vector<int32_t>>> parts = LinkParts();
    int32_t top = 0;
    ForEachNode([&](int32_t n) { top = std::max(top, N(n).hardLink); });
    const CountedArray<CopperArea*>& areas = e_.nets[net_].copperAreas;
    for (int32_t i = 0; i < areas.count; ++i) top = std::max(top, areas.items[i]->hardLink);
    bool split = false;
    for (auto& [link, byPart] : parts) {
      if (byPart.size() < 2) continue;
      auto largest = std::max_element(byPart.begin(), byPart.end(), [](const auto& a, const auto& b) {
        return a.second.size() < b.second.size();
      });
      for (auto& [part, nodes] : byPart) {
        if (part == largest->first) continue;
        ++top;
        for (const int32_t n : nodes) N(n).hardLink = top;
        splitOff_.push_back({nodes.front(), largest->second.front()});
        split = true;
      }
    }
    return split;
  }

  // Connects each part split off to its link's largest part again, by the
  // shortest connection from a node without a partner on either side, until
  // the net is in as many parts as before.
  int32_t Reconnect(int32_t before) {
    int32_t added = 0;
    for (const auto& [off, main] : splitOff_) {
      if (PartCount() <= before) break;
      Parts parts = NetParts();
      const int32_t a = parts.Of(off), b = parts.Of(main);
      if (a == b) continue;
      int64_t best = std::numeric_limits<int64_t>::max();
      int32_t from = 0, to = 0;
      // The connection ends at pins (or copper items); it may start at an
      // outline point where a routed path ends and the fill there is the
      // copper of its side.
      const int32_t copperOff = sets_.Find(index_[off]), copperMain = sets_.Find(index_[main]);
      const auto start = [&](int32_t n) {
        if (!OutlinePoint(n)) return true;
        const int32_t c = sets_.Find(index_[n]);
        return pathEnds_.count(n) && (c == copperOff || c == copperMain);
      };
      ForEachNode([&](int32_t u) {
        const int32_t pu = parts.Of(u);
        if ((pu != a && pu != b) || N(u).partner || !start(u)) return;
        ForEachNode([&](int32_t w) {
          const int32_t pw = parts.Of(w);
          if ((pw != a && pw != b) || pw == pu || OutlinePoint(w)) return;
          const int64_t d = std::abs(int64_t{N(u).x} - N(w).x) + std::abs(int64_t{N(u).y} - N(w).y);
          if (d < best) best = d, from = u, to = w;
        });
      });
      if (!from) continue;
      N(from).partner = to;
      AppendToOrder(from);
      ++added;
    }
    return added;
  }

  void AppendToOrder(int32_t node) {
    N(node).nextInOrder = 0;
    if (!e_.nodes.Has(e_.orderHead)) {
      e_.orderHead = node;
      return;
    }
    int32_t tail = e_.orderHead;
    while (e_.nodes.Has(N(tail).nextInOrder)) tail = N(tail).nextInOrder;
    N(tail).nextInOrder = node;
  }

  Engine& e_;
  int32_t net_;
  Sets sets_;
  std::map<int32_t, int32_t> index_;  // node to its set
  std::set<int32_t> pathEnds_;        // nodes a routed path ends at
  // For each part split off: a node of it, and one of its link's largest part.
  std::vector<std::pair<int32_t, int32_t>> splitOff_;
};

// Whether copper of the pins' paths comes within reach of the box on the
// layer: a path's segments on that layer, or any via of it.
bool PathsNear(const Engine& e, const std::vector<int32_t>& pins, int32_t layer, const BoundingBox& box,
               int32_t reach) {
  const BoundingBox near{box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach};
  for (const int32_t pin : pins) {
    if (!e.nodes.Has(pin)) continue;
    for (const int32_t first : {e.nodes[pin].routedPath, e.nodes[pin].fanoutPath})
      for (int32_t v = first; v; v = e.vertices[v].next) {
        const Vertex& a = e.vertices[v];
        if (a.next && a.layer == layer) {
          const Vertex& b = e.vertices[a.next];
          const int32_t h = a.width / 2 + 1;
          if (BoxesOverlap(near, {std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
                                  std::max(a.y, b.y) + h}))
            return true;
        }
        if (v != first && a.viaType && e.viaTypes.Has(a.viaType)) {
          const ViaTypeEntry& t = e.viaTypes[a.viaType];
          const int32_t r = std::max(t.word[layer], t.word[kViaDrillWord]) / 2;
          if (r > 0 && BoxesOverlap(near, {a.x - r, a.y - r, a.x + r, a.y + r})) return true;
        }
      }
  }
  return false;
}

// A fingerprint of what the measuring reads that the engine changes: the
// clearances, widths and via types, every node's place, marks, link and
// partner, and the copper of every path.
uint64_t Fingerprint(const Engine& e) {
  uint64_t h = 0;
  const auto mix = [&h](int64_t v) {
    h ^= static_cast<uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  };
  mix(e.params.clearance);
  mix(e.widestNetClearance);
  for (int32_t net = 1; net <= e.netMaxId; ++net)
    if (e.nets.Has(net)) {
      mix(e.nets[net].width);
      mix(e.nets[net].viaType);
      mix(e.nets[net].clearance);
    }
  for (int32_t t = 1; e.viaTypes.Has(t); ++t)
    for (const int32_t w : e.viaTypes[t].word) mix(w);
  for (int32_t n = 1; n <= e.nodeCount; ++n) {
    const NodeEntry& d = e.nodes[n];
    for (const int64_t v : {int64_t{d.net}, int64_t{d.x}, int64_t{d.y}, int64_t{d.angle}, int64_t{d.padStack},
                            int64_t{d.flags}, int64_t{d.hardLink}, int64_t{d.partner}, int64_t{d.group}})
      mix(v);
    for (const int32_t first : {d.routedPath, d.fanoutPath}) {
      mix(-1);
      for (int32_t v = first; v; v = e.vertices[v].next) {
        const Vertex& a = e.vertices[v];
        for (const int64_t w :
             {int64_t{a.x}, int64_t{a.y}, int64_t{a.layer}, int64_t{a.viaType}, int64_t{a.width}})
          mix(w);
      }
    }
  }
  return h;
}

}  // namespace

bool PourLinksHold(Engine& e, const std::vector<int32_t>& changed) {
  std::set<int32_t> ownNets;
  for (const int32_t pin : changed)
    if (e.nodes.Has(pin)) ownNets.insert(e.nodes[pin].net);
  for (int32_t net = 1; net <= e.netMaxId && e.nets.Has(net); ++net) {
    const NetEntry& entry = e.nets[net];
    if (!entry.pinCount || !entry.copperAreas.count) continue;
    // Other copper cuts the fill within the widest clearance and two and a
    // half cells; the cells are no larger than those of all the net's areas
    // on one grid.
    BoundingBox all = entry.copperAreas.items[0]->box;
    for (int32_t i = 1; i < entry.copperAreas.count; ++i) {
      const BoundingBox& b = entry.copperAreas.items[i]->box;
      all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    }
    const int32_t reach = std::max({e.params.clearance, e.widestNetClearance, entry.clearance}) +
                          3 * CellSize(double(all.x1) - all.x0, double(all.y1) - all.y0);
    bool reached = ownNets.count(net) != 0;
    for (int32_t i = 0; i < entry.copperAreas.count && !reached; ++i)
      reached =
          PathsNear(e, changed, entry.copperAreas.items[i]->layer, entry.copperAreas.items[i]->box, reach);
    if (reached && !NetPourLinks(e, net).Holds()) return false;
  }
  return true;
}

int32_t SplitCutPourLinks(Engine& e) {
  bool pours = false;
  for (int32_t net = 1; net <= e.netMaxId && e.nets.Has(net) && !pours; ++net)
    pours = e.nets[net].pinCount && e.nets[net].copperAreas.count;
  if (!pours) return 0;
  // Nothing the measuring reads has changed since it last ran.
  if (Fingerprint(e) == e.pourLinksMeasured) return 0;
  int32_t added = 0;
  for (int32_t net = 1; net <= e.netMaxId && e.nets.Has(net); ++net)
    if (e.nets[net].pinCount && e.nets[net].copperAreas.count) added += NetPourLinks(e, net).Run();
  // As left: measuring this again splits nothing.
  e.pourLinksMeasured = Fingerprint(e);
  return added;
}

}  // namespace lrt
