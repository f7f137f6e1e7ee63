#include "router/algorithms/via_candidates.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "router/algorithms/objects_in_box.h"
#include "router/algorithms/path_steps.h"
#include "router/engine/engine.h"

namespace lrt {

namespace {

constexpr int32_t kBoardInset = 25400;
constexpr int32_t kObjectCapacity = 2000;

// Nudges p clear of the objects within r of it so that each lies at least
// s / 2 away; false when the spot is unusable.
bool ViaSpotFits(const Engine& e, Point& p, ObjectList objects, int32_t r, int32_t s, int32_t net) {
  int64_t right = r, left = r, up = r, down = r;
  for (int32_t i = 1; i <= objects.Count(); ++i) {
    const BoxObject& o = objects[i];
    if (o.kind == kObjectSegment && e.nodes[o.node].net == net) continue;
    if (o.x0 > int64_t{p.x} + r || o.x1 < int64_t{p.x} - r || o.y0 > int64_t{p.y} + r ||
        o.y1 < int64_t{p.y} - r)
      continue;
    const int64_t dx = o.x0 > p.x ? int64_t{o.x0} - p.x : (o.x1 < p.x ? int64_t{p.x} - o.x1 : 0);
    const int64_t dy = o.y0 > p.y ? int64_t{o.y0} - p.y : (o.y1 < p.y ? int64_t{p.y} - o.y1 : 0);
    if (dx == 0 && dy == 0) return false;
    if (dx >= dy) {
      if (o.x0 > p.x)
        right = std::min(right, dx);
      else
        left = std::min(left, dx);
    } else if (o.y0 > p.y) {
      up = std::min(up, dy);
    } else {
      down = std::min(down, dy);
    }
  }
  if (up + down < s || left + right < s) return false;
  const int64_t h = s / 2 + s % 2;
  p.x = static_cast<int32_t>(p.x + (right < h ? right - h : 0) + (left < h ? h - left : 0));
  p.y = static_cast<int32_t>(p.y + (up < h ? up - h : 0) + (down < h ? h - down : 0));
  return true;
}

}  // namespace

bool BuildViaCandidates(Engine& e, ViaCandidates& out, int32_t pin, Point a, Point c, Point b,
                        BoundingBox window) {
  out.list.clear();
  out.objects = 0;
  const NodeEntry& n = e.nodes[pin];
  const int32_t net = n.net;
  const int32_t type = e.nets.Has(net) ? e.nets[net].viaType : 0;
  const int32_t v = e.viaTypes.Has(type) ? e.viaTypes[type].word[kViaDiameterWord] : 0;
  if (v <= 0) return false;
  const int32_t d = v + 2 * e.params.clearance, grow = d + d % 2;
  const BoardFrame& board = e.params.board;
  window = {
      std::max(window.x0 - grow, board.x0 + kBoardInset), std::max(window.y0 - grow, board.y0 + kBoardInset),
      std::min(window.x1 + grow, board.x1 - kBoardInset), std::min(window.y1 + grow, board.y1 - kBoardInset)};
  if (window.x1 < window.x0 || window.y1 < window.y0) return false;
  std::vector<BoxObject> block(kObjectCapacity + 1);
  block[0].kind = kObjectCapacity;
  block[0].layer = 0;
  ObjectList objects(block.data());
  if (!CollectObjectsInBox(e, objects, window, e.params.enabledLayers)) return false;
  out.objects = objects.Count();
  out.pitch = v;
  // The net's vias in the window come first.
  for (int32_t i = 1; i <= objects.Count(); ++i) {
    const BoxObject& o = objects[i];
    if (o.kind != kObjectVia || o.node == pin || e.nodes[o.node].net != net) continue;
    const Vertex& via = e.vertices[o.object];
    const Point p = PointOf(via);
    if (!out.list.empty() && out.list.back().p == p) continue;
    if (p.x < window.x0 || p.x > window.x1 || p.y < window.y0 || p.y > window.y1 || p == a || p == b)
      continue;
    out.list.push_back({p, 2});
  }
  const int32_t gx = std::max(0, window.x1 - window.x0 - 2 * d),
                gy = std::max(0, window.y1 - window.y0 - 2 * d);
  const int32_t nx = gx / v, ny = gy / v;
  const int32_t sx = nx > 0 || gx < 2 ? (gx % v) / 2 : 0, stepX = nx > 0 || gx < 2 ? v : gx;
  const int32_t sy = ny > 0 || gy < 2 ? (gy % v) / 2 : 0, stepY = ny > 0 || gy < 2 ? v : gy;
  for (int32_t j = 0; j <= nx; ++j)
    for (int32_t k = 0; k <= ny; ++k) {
      Point p{window.x0 + d + sx + j * stepX, window.y0 + d + sy + k * stepY};
      if (!ViaSpotFits(e, p, objects, 2 * d, d, net)) continue;
      const int64_t cost = Manhattan(p, a) + Manhattan(p, c) + Manhattan(p, b);
      out.list.push_back({p, static_cast<int32_t>(std::min<int64_t>(cost, INT_MAX - 1))});
    }
  return true;
}

int32_t NextViaCandidate(ViaCandidates& candidates, Point& p) {
  ViaCandidate* best = nullptr;
  for (ViaCandidate& c : candidates.list)
    if (c.cost < INT_MAX && (!best || c.cost < best->cost)) best = &c;
  if (!best) return 0;
  const int32_t cost = best->cost;
  p = best->p;
  best->cost = INT_MAX;
  const int64_t band = int64_t{candidates.pitch} + 5;
  for (ViaCandidate& c : candidates.list)
    if (c.cost < INT_MAX &&
        (std::llabs(int64_t{c.p.x} - p.x) <= band || std::llabs(int64_t{c.p.y} - p.y) <= band))
      c.cost = INT_MAX;
  return cost;
}

}  // namespace lrt
