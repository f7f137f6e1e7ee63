#include "router/algorithms/via_reduction.h"

#include <cstdlib>

#include "router/algorithms/connection_router.h"
#include "router/engine/engine.h"

namespace lrt {

namespace {

int32_t Direction(const Vertex& a, const Vertex& b) {
  return SegmentDirection(Segment{a.x, a.y, b.x, b.y, 0, 0});
}

bool InLine(int32_t d1, int32_t d2) { return d1 == d2 || d1 == (d2 + 4) % 8; }

bool SamePoint(const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y; }

class Simplifier {
 public:
  Simplifier(Engine& e, int32_t pin) : e_(e), n_(e.nodes[pin]) {}

  void Run() {
    RemoveCoincident();
    for (;;) {
      RemoveCollinear();
      if (DropViasBetweenEqualLayers()) continue;
      if (!DropCloseViaPairs()) return;
    }
  }

 private:
  Vertex& V(int32_t v) { return e_.vertices[v]; }
  int32_t Next(int32_t v) const { return e_.vertices.NextLiveVertex(v); }
  int32_t Prev(int32_t v) const { return e_.vertices.PrevLiveVertex(v); }
  int32_t First() const {
    int32_t v = n_.routedPath;
    while (v && (e_.vertices[v].flags & kVertexDeleted)) v = e_.vertices[v].next;
    return v;
  }

  void RemoveCoincident() {
    for (int32_t a = First(); a;) {
      const int32_t d = Next(a);
      if (!d) return;
      if (SamePoint(V(a), V(d))) {
        if (!V(d).viaType && Next(d)) {
          e_.vertices.RemoveVertex(d, n_);
          continue;
        }
        if (!V(a).viaType && Prev(a)) e_.vertices.RemoveVertex(a, n_);
      }
      a = d;
    }
  }

  void RemoveCollinear() {
    for (int32_t e = First(); e;) {
      const int32_t f = Next(e);
      const int32_t g = f ? Next(f) : 0;
      if (!g) return;
      const int32_t d1 = Direction(V(e), V(f)), d2 = Direction(V(f), V(g));
      if (d1 % 2 == 0 && d2 % 2 == 0 && InLine(d1, d2) && V(e).width == V(f).width && !V(f).viaType) {
        e_.vertices.RemoveVertex(f, n_);
        continue;
      }
      e = f;
    }
  }

  bool DropViasBetweenEqualLayers() {
    bool dropped = false;
    const NodeEntry* partner = e_.nodes.Has(n_.partner) ? &e_.nodes[n_.partner] : nullptr;
    for (int32_t h = Next(First()); h; h = Next(h)) {
      const int32_t p = Prev(h);
      if (!V(h).viaType || V(h).layer != V(p).layer) continue;
      const bool atPartner = partner && V(h).x == partner->x && V(h).y == partner->y;
      if (Next(h) || atPartner) {
        V(h).viaType = 0;
        dropped = true;
      }
    }
    return dropped;
  }

  // Two vias closer than the second's diameter and twice the clearance,
  // where the path comes back to the layer it left: both go.
  bool DropCloseViaPairs() {
    bool dropped = false;
    for (int32_t l = First(); l;) {
      const int32_t m = Next(l);
      if (!m) break;
      const int32_t before = Prev(l);
      if (V(l).viaType && V(m).viaType && before && V(before).layer == V(m).layer) {
        const int64_t k =
            V(l).x == V(m).x ? std::llabs(int64_t{V(m).y} - V(l).y) : std::llabs(int64_t{V(m).x} - V(l).x);
        const int32_t diameter =
            e_.viaTypes.Has(V(m).viaType) ? e_.viaTypes[V(m).viaType].word[V(m).layer & 31] : 0;
        if (k < int64_t{diameter} + 2 * int64_t{e_.params.clearance}) {
          V(l).layer = V(m).layer;
          V(l).viaType = 0;
          V(m).viaType = 0;
          dropped = true;
        }
      }
      l = m;
    }
    return dropped;
  }

  Engine& e_;
  NodeEntry& n_;
};

}  // namespace

void SimplifyRoutedPath(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if ((n.flags & kNodeFixed) || !n.routedPath) return;
  Simplifier(e, pin).Run();
}

bool RerouteForViaReduction(Engine& e, int32_t pin, int32_t& routed) {
  return RouteConnection(e, pin, routed);
}

}  // namespace lrt
