// Vias and length of routed copper, counted twice over: as written (every
// via object, every segment's full length) and once (one via per net and
// point, the length that the segments of one net on one layer and one line
// cover together). Copper held once gives the same two counts. Filled from
// the open design here, read through the kernel alone; from the engine's
// paths in engine_copper_counts.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kernel.h"

namespace lrt_test {

struct CopperCounts {
  int32_t vias = 0;
  double length = 0;     // database units
  double manhattan = 0;  // the length as a staircase of the same segments

  // Equal vias, lengths within a unit (slanted lengths are rounded).
  bool operator==(const CopperCounts& o) const {
    return vias == o.vias && std::abs(length - o.length) < 1 && std::abs(manhattan - o.manhattan) < 1;
  }
};

inline std::ostream& operator<<(std::ostream& os, const CopperCounts& c) {
  return os << c.vias << " vias, length " << std::llround(c.length) << " (manhattan "
            << std::llround(c.manhattan) << ")";
}

class CopperTally {
 public:
  void Segment(int32_t net, int32_t layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t g = std::gcd(dx, dy);
    if (g == 0) return;
    dx /= g, dy /= g;
    if (dx < 0 || (dx == 0 && dy < 0)) dx = -dx, dy = -dy;
    // The line by its direction and offset; a point by its place along it.
    const int64_t offset = dy * x0 - dx * y0;
    int64_t t0 = dx * x0 + dy * y0, t1 = dx * x1 + dy * y1;
    if (t0 > t1) std::swap(t0, t1);
    lines_[{net, layer, dx, dy, offset}].push_back({t0, t1});
    Add(written_, dx, dy, t1 - t0);
  }

  void Via(int32_t net, int32_t x, int32_t y) {
    viaPoints_.insert({net, x, y});
    ++written_.vias;
  }

  CopperCounts Written() const { return written_; }

  CopperCounts Once() const {
    CopperCounts c;
    c.vias = static_cast<int32_t>(viaPoints_.size());
    for (auto [key, spans] : lines_) {
      std::sort(spans.begin(), spans.end());
      int64_t from = spans[0].first, to = spans[0].second, covered = 0;
      for (const auto& [a, b] : spans) {
        if (a > to) {
          covered += to - from;
          from = a;
        }
        to = std::max(to, b);
      }
      covered += to - from;
      Add(c, std::get<2>(key), std::get<3>(key), covered);
    }
    return c;
  }

 private:
  // A stretch of `span` along the direction (dx, dy), measured in dx² + dy².
  static void Add(CopperCounts& c, int64_t dx, int64_t dy, int64_t span) {
    const double squared = double(dx * dx + dy * dy);
    c.length += double(span) / std::sqrt(squared);
    c.manhattan += double(span) * double(std::abs(dx) + std::abs(dy)) / squared;
  }

  std::map<std::tuple<int32_t, int32_t, int64_t, int64_t, int64_t>, std::vector<std::pair<int64_t, int64_t>>>
      lines_;
  std::set<std::tuple<int32_t, int32_t, int32_t>> viaPoints_;
  CopperCounts written_;
};

// The traces of the open design (the outline left out) and its vias, each
// via object counted as written.
inline CopperTally TallyDesignCopper() {
  CopperTally tally;
  std::map<int32_t, int32_t> viaNets;
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t t; (t = OM_SearchMask(traces, cursor, 0, 0)) != 0;) {
    TraceRecord tr;
    if (t < 0 || !T_ReadTrace(t, tr)) continue;
    TraceVertexRecord prev;
    for (int32_t i = 1; i <= tr.recordCount; ++i) {
      TraceVertexRecord r;
      if (!T_ReadRecord(t, i, r) || r.IsArc()) continue;
      if (r.Kind() == KRN_REC_VIA) viaNets.emplace(r.ref, tr.netId);
      if (i > 1) tally.Segment(tr.netId, prev.layer & 31, prev.x, prev.y, r.x, r.y);
      prev = r;
    }
  }
  const int32_t vias = DB_ViaMap();
  cursor = OM_GetFirst(vias);
  for (int32_t v; (v = OM_SearchMask(vias, cursor, 0, 0)) != 0;) {
    ViaRecord r;
    if (!V_ReadVia(v, r)) continue;
    const auto net = viaNets.find(v);
    tally.Via(net == viaNets.end() ? 0 : net->second, r.x, r.y);
  }
  return tally;
}

}  // namespace lrt_test
