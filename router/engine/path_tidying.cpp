#include "router/engine/path_tidying.h"
#include "router/engine/grid_paths.h"

#include <vector>

#include "router/engine/clearance_probe.h"
#include "router/engine/engine.h"
#include "router/engine/path_steps.h"

namespace lrt {

namespace {

int32_t Direction(const Vertex& a, const Vertex& b) { return DirectionBetween(a, b); }

bool InLine(int32_t d1, int32_t d2) { return d1 == d2 || d1 == (d2 + 4) % 8; }

bool SamePoint(const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y; }

bool PlainUnprotected(const Vertex& v) { return !v.viaType && !(v.flags & kVertexProtected); }

int32_t FirstLive(const VertexStore& s, int32_t head) {
  while (head && (s[head].flags & kVertexDeleted)) head = s[head].next;
  return head;
}

// Coincident vertices, then bend points in line; again while the second
// step marked one: the tip of a turn-back goes as a bend point in line and
// leaves the turn's two ends at one place, a step of no length.
void MarkPath(VertexStore& s, int32_t head) {
  for (bool again = true; again;) {
    again = false;
    for (int32_t a = FirstLive(s, head); a;) {
      const int32_t c = s.NextLiveVertex(a);
      if (!c) break;
      if (s[a].x == s[c].x && s[a].y == s[c].y) {
        if (PlainUnprotected(s[c]) && s.NextLiveVertex(c)) {
          s[a].width = s[c].width;
          s[c].flags |= kVertexDeleted;
          continue;  // a meets c's successor
        }
        if (PlainUnprotected(s[a]) && s.PrevLiveVertex(a)) s[a].flags |= kVertexDeleted;
      }
      a = c;
    }
    for (int32_t c = FirstLive(s, head); c;) {
      const int32_t d = s.NextLiveVertex(c);
      const int32_t f = d ? s.NextLiveVertex(d) : 0;
      if (!f) break;
      // A bend point in line where the width changes stays: removing it would
      // give the narrow stretch the wide one's width unchecked.
      if (PlainUnprotected(s[d]) && s[c].width == s[d].width &&
          InLine(Direction(s[c], s[d]), Direction(s[d], s[f]))) {
        s[d].flags |= kVertexDeleted;
        again = true;
        continue;
      }
      c = d;
    }
  }
}

bool HairpinsOfPath(Engine& e, int32_t head) {
  VertexStore& s = e.vertices;
  const int64_t clearance = e.router.workingClearance;
  for (int32_t a = FirstLive(s, head); a;) {
    const int32_t c = s.NextLiveVertex(a);
    if (!c) break;
    if (s[a].viaType || s[c].viaType ||
        SegmentLength(s[a].x, s[a].y, s[c].x, s[c].y) > s[a].width + 2 * clearance) {
      a = c;
      continue;
    }
    const int32_t nextE = s.NextLiveVertex(c);
    if (!nextE) break;
    const int32_t g = s.PrevLiveVertex(a);
    if (!g) {
      a = c;
      continue;
    }
    const int32_t u = Direction(s[a], s[g]), v = Direction(s[c], s[nextE]);
    if (u != v) {
      a = c;
      continue;
    }
    const int64_t l = SegmentLength(s[a].x, s[a].y, s[g].x, s[g].y);
    const int64_t o = SegmentLength(s[c].x, s[c].y, s[nextE].x, s[nextE].y);
    s[a].flags |= kVertexDeleted;
    s[c].flags |= kVertexDeleted;
    if (l < o) {
      const Point p = MoveAlong(PointOf(s[c]), v, l);
      const int32_t n = s.InsertVertexAfter(c, p.x, p.y, 0, s[c].width, s[a].layer);
      if (!n) return false;
      s[n].flags = kVertexNew;
      if (!s[g].viaType && s.PrevLiveVertex(g)) s[g].flags |= kVertexDeleted;
      a = n;
    } else if (o < l) {
      const Point p = MoveAlong(PointOf(s[a]), u, o);
      const int32_t n = s.InsertVertexAfter(g, p.x, p.y, 0, s[g].width, s[a].layer);
      if (!n) return false;
      s[n].flags = kVertexNew;
      if (!s[nextE].viaType && s.NextLiveVertex(nextE)) s[nextE].flags |= kVertexDeleted;
      a = n;
    } else {
      a = s.NextLiveVertex(a);
    }
  }
  return true;
}

class Simplifier {
 public:
  Simplifier(Engine& e, int32_t pin) : e_(e), n_(e.nodes[pin]) {}

  void Run() {
    for (;;) {
      // A turn-back whose tip goes leaves its two ends at one place: a step
      // of no length, written as a trace of none.
      RemoveCoincident();
      if (RemoveCollinear()) continue;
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
        if (V(a).viaType && V(d).viaType && Next(d) && MergeStackedVias(a, d)) continue;
      }
      a = d;
    }
  }

  // Two vias at one place, the path going from the layer before a through
  // a's layer to d's: one via from the first layer straight to the last,
  // where a's or d's pad stack has a pad on both. Two would be drilled into
  // one hole, with a stretch of no length between them.
  bool MergeStackedVias(int32_t a, int32_t d) {
    const int32_t p = Prev(a);
    const int32_t from = (p ? V(p).layer : V(a).layer) & 31, to = V(d).layer & 31;
    const auto joins = [&](int32_t type) {
      return e_.viaTypes.Has(type) && (e_.viaTypes[type].padLayers >> from & 1) &&
             (e_.viaTypes[type].padLayers >> to & 1);
    };
    const int32_t type = joins(V(a).viaType) ? V(a).viaType : joins(V(d).viaType) ? V(d).viaType : 0;
    if (!type) return false;
    V(a).viaType = static_cast<uint8_t>(type);
    V(a).layer = V(d).layer;
    V(a).width = V(d).width;
    V(a).zeroWidth = V(d).zeroWidth;
    V(a).clearance = V(d).clearance;
    e_.vertices.RemoveVertex(d, n_);
    return true;
  }

  // True when a vertex went.
  bool RemoveCollinear() {
    bool removed = false;
    for (int32_t e = First(); e;) {
      const int32_t f = Next(e);
      const int32_t g = f ? Next(f) : 0;
      if (!g) return removed;
      const int32_t d1 = Direction(V(e), V(f)), d2 = Direction(V(f), V(g));
      if (d1 % 2 == 0 && d2 % 2 == 0 && InLine(d1, d2) && V(e).width == V(f).width && !V(f).viaType) {
        e_.vertices.RemoveVertex(f, n_);
        removed = true;
        continue;
      }
      e = f;
    }
    return removed;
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

void MarkRedundantVertices(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (n.routedPath) MarkPath(e.vertices, n.routedPath);
  if (n.fanoutPath) MarkPath(e.vertices, n.fanoutPath);
}

bool RemoveShortHairpins(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (n.flags & kNodeCandidate) return true;
  if (n.routedPath && !HairpinsOfPath(e, n.routedPath)) return false;
  return !n.fanoutPath || HairpinsOfPath(e, n.fanoutPath);
}

void MergePathVertices(Engine& e, int32_t pin) {
  NodeEntry& n = e.nodes[pin];
  if ((n.flags & kNodeFixed) || !n.routedPath) return;
  VertexStore& s = e.vertices;
  const auto same = [&](int32_t a, int32_t b) { return s[a].x == s[b].x && s[a].y == s[b].y; };
  // Coincident live vertices.
  for (int32_t a = FirstLive(s, n.routedPath); a;) {
    const int32_t c = s.NextLiveVertex(a);
    if (!c) break;
    if (!same(a, c)) {
      a = c;
      continue;
    }
    if (const int32_t next = s.NextLiveVertex(c); !s[c].viaType && next) {
      s.RemoveVertex(c, n);  // a now meets c's successor
    } else if (const int32_t prev = s.PrevLiveVertex(a); !s[a].viaType && prev) {
      s.RemoveVertex(a, n);
      a = prev;
    } else {
      a = c;
    }
  }
  // The chain walk over every vertex.
  const bool smd = (n.flags & kNodeSmd) || (e.nodes.Has(n.partner) && (e.nodes[n.partner].flags & kNodeSmd));
  const int32_t viaType = e.nets.Has(n.net) ? e.nets[n.net].viaType : 0;
  const int64_t b = e.viaTypes.Has(viaType) ? e.viaTypes[viaType].word[kViaDiameterWord] : 0;
  for (int32_t c = n.routedPath; c;) {
    const int32_t d = s[c].next;
    const int32_t f = d ? s[d].next : 0;
    if (!d || !f) break;
    if (s[d].viaType && s[d].layer == s[c].layer) s[d].viaType = 0;
    if (same(c, d)) {
      const int32_t back = s[c].prev;
      if (s[d].viaType) {
        s.RemoveVertex(c, n);
        c = back ? back : d;
      } else {
        s.RemoveVertex(d, n);
        c = back ? back : c;
      }
      continue;
    }
    if (s[d].viaType && s[f].viaType && !smd && SegmentLength(s[d].x, s[d].y, s[f].x, s[f].y) < b &&
        s[c].layer == s[f].layer) {
      s[d].viaType = 0;
      s[f].viaType = 0;
      s[d].layer = s[c].layer;
    }
    if (!s[d].viaType && s[c].width == s[d].width && InLine(Direction(s[c], s[d]), Direction(s[d], s[f]))) {
      s.RemoveVertex(d, n);
      const int32_t back = s.PrevLiveVertex(c);
      c = back ? back : c;
      continue;
    }
    c = d;
  }
}

void SimplifyRoutedPath(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if ((n.flags & kNodeFixed) || !n.routedPath) return;
  Simplifier(e, pin).Run();
}

int32_t RegridMovedPins(Engine& e) {
  const int32_t count = e.vertices.MovedCount();
  for (int32_t i = 0; i < count; ++i) InsertPathIntoGrid(e, e.vertices.MovedPin(i));
  return count;
}

int32_t CompactMovedPaths(Engine& e, int32_t (*collapse)(Engine& e, int32_t pin)) {
  const int32_t count = e.vertices.MovedCount();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t pin = e.vertices.MovedPin(i);
    NodeEntry& n = e.nodes[pin];
    if (n.flags & kNodeFixed) continue;
    const std::vector<Vertex> pushed = collapse ? e.vertices.LiveValues(n.routedPath) : std::vector<Vertex>{};
    MarkRedundantVertices(e, pin);
    if (collapse != nullptr) {
      collapse(e, pin);
      MarkRedundantVertices(e, pin);
    }
    e.vertices.CommitPinPaths(n);
    SimplifyRoutedPath(e, pin);
    // Steps collapsed nearer another net than the clearance: the path stays
    // as it was pushed.
    if (collapse != nullptr && !ChainKeepsClearance(e, pin, n.routedPath, e.params.clearance)) {
      RemovePathFromGrid(e, pin);
      e.vertices.FreeChain(n.routedPath);
      n.routedPath = e.vertices.NewChain(pushed);
    }
    // In the grid where it lies now, for the next moved path's measure.
    InsertPathIntoGrid(e, pin);
  }
  return count;
}

int32_t RemoveHairpinsOfMovedPaths(Engine& e) {
  for (int32_t i = 0; i < e.vertices.MovedCount(); ++i) {
    const int32_t pin = e.vertices.MovedPin(i);
    MarkRedundantVertices(e, pin);
    RemoveShortHairpins(e, pin);
    MarkRedundantVertices(e, pin);
  }
  return 1;
}

}  // namespace lrt
