/*
 * Collects the copper that stays put during a run and tests boxes against it. Read stores trace
 * segments as round-ended strokes, and vias and board items as boxes, all widened by their
 * clearance so that Meets needs no further kernel calls. The traces are walked before the vias
 * because a via takes its clearance from the segments that end at it. The lists are a snapshot:
 * copper changed later is seen only after another Read.
 */
#include "platform/placer/fixed_copper.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/kernel.h"

namespace plc {

namespace {

constexpr int32_t kOutline = -1;
constexpr int32_t kTearDrop = 4, kGroupedRun = 8;
constexpr int32_t kCopperSymbolOffset = 400;

// Projects the point on the segment and clamps to its ends: for (0,0)-(10,0) and the point (13,4),
// t is 1.3, cut to 1, and the distance 5. A segment of no length counts as its start point.
double PointSegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1, length2 = dx * dx + dy * dy;
  double t = length2 == 0 ? 0 : ((px - x1) * dx + (py - y1) * dy) / length2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// Whether the segment crosses the closed box (Liang-Barsky clipping).
bool SegmentMeetsBox(double x1, double y1, double x2, double y2, const Box& b) {
  // A segment of no length has four zero p values, so it meets the box exactly when its point lies
  // in it.
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - static_cast<double>(b.x1), static_cast<double>(b.x2) - x1,
                       y1 - static_cast<double>(b.y1), static_cast<double>(b.y2) - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// The distance between a segment and a closed box, 0 when they meet.
double SegmentBoxDistance(double x1, double y1, double x2, double y2, const Box& b) {
  if (SegmentMeetsBox(x1, y1, x2, y2, b)) return 0;
  const double bx1 = static_cast<double>(b.x1), by1 = static_cast<double>(b.y1);
  const double bx2 = static_cast<double>(b.x2), by2 = static_cast<double>(b.y2);
  const auto toBox = [&](double x, double y) {
    return std::hypot(std::max({bx1 - x, 0.0, x - bx2}), std::max({by1 - y, 0.0, y - by2}));
  };
  // Once they are known not to meet, the shortest distance runs from a segment end to the box or
  // from a box corner to the segment.
  double d = std::min(toBox(x1, y1), toBox(x2, y2));
  for (const auto& [cx, cy] : {std::pair{bx1, by1}, {bx2, by1}, {bx2, by2}, {bx1, by2}})
    d = std::min(d, PointSegmentDistance(cx, cy, x1, y1, x2, y2));
  return d;
}

}  // namespace

void FixedCopper::Read(const std::function<bool(int32_t component)>& moves) {
  strokes_.clear();
  boxes_.clear();
  // Segments, and the largest clearance of the segments at each via.
  std::map<int32_t, int32_t> viaGaps;
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t t = OM_SearchMask(traces, cursor, 0, 0); t != 0; t = OM_SearchMask(traces, cursor, 0, 0)) {
    TraceRecord header;
    if (t == kOutline || T_ReadTrace(t, header) == 0) continue;
    // A trace end on a pin of a component being placed travels with it, so its segment is no fixed
    // obstacle. A node that cannot be read counts as staying.
    const auto movesWithAPin = [&header, &moves](const TraceVertexRecord& r) {
      NodeRecord node;
      return r.Kind() == KRN_REC_NODE && N_ReadNode(header.netId, r.ref, node) != 0 &&
             moves(node.layoutComponentId);
    };
    TraceVertexRecord a;
    if (T_ReadRecord(t, 1, a) == 0) continue;
    for (int32_t i = 2; i <= header.recordCount; ++i) {
      TraceVertexRecord b;
      if (T_ReadRecord(t, i, b) == 0) break;
      // The vertex a segment starts from carries its width and gap: width 300 and gap 200 give a
      // reach of 350.
      const double reach = a.width / 2.0 + a.gap;
      if (b.IsArc()) {
        // The arc's whole circle, widened by the segment.
        TraceVertexRecord end;
        if (T_ReadRecord(t, i + 1, end) == 0) break;
        // The arc is kept as a full disc, a stroke of no length at its centre, which also bars the
        // space inside the curve. Radius 1000 with reach 350 bars everything within 1350.
        if (!movesWithAPin(a) && !movesWithAPin(end)) {
          const double cx = static_cast<double>(a.x) + b.CentreDx(),
                       cy = static_cast<double>(a.y) + b.CentreDy();
          strokes_.push_back({cx, cy, cx, cy, b.Radius() + reach});
        }
        // The arc's end becomes the next start vertex, and its record is stepped over.
        b = end;
        ++i;
      } else if (!movesWithAPin(a) && !movesWithAPin(b)) {
        strokes_.push_back({static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
                            static_cast<double>(b.y), reach});
      }
      // Done for moving segments too, so a via keeps the largest gap of all that meet there: 200
      // and 300 give 300.
      for (const TraceVertexRecord* v : {&a, &b})
        if (v->Kind() == KRN_REC_VIA) viaGaps[v->ref] = std::max(viaGaps[v->ref], a.gap);
      a = b;
    }
  }
  // The via's own position is added to each frame below, so the kernel's placement is zeroed
  // first.
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  const int32_t vias = DB_ViaMap();
  cursor = OM_GetFirst(vias);
  for (int32_t v = OM_SearchMask(vias, cursor, 0, 0); v != 0; v = OM_SearchMask(vias, cursor, 0, 0)) {
    ViaRecord via;
    int32_t frame[4] = {};
    if (V_ReadVia(v, via) == 0 || S_FramePadStack(OM_Object(DB_PadStackMap(), via.padStack), -1, frame) == 0)
      continue;
    boxes_.push_back(Box{frame[0], frame[1], frame[2], frame[3]}.Moved(via.x, via.y).Grown(viaGaps[v]));
  }
  const int32_t symbol = -DB_CurHier() - kCopperSymbolOffset;
  const int32_t items = S_Symbol(symbol) != 0 ? S_SymbolItemArray(symbol) : 0;
  for (int32_t k = 1, n = items != 0 ? OA_GetCount(items) : 0; k <= n; ++k) {
    const int32_t item = OA_Object(items, k);
    ItemRecord r;
    int32_t frame[4] = {};
    if (I_ReadItem(item, r) == 0 || (r.status & (kTearDrop | kGroupedRun)) != 0 ||
        I_FrameItem(item, frame) == 0)
      continue;
    // The low five bits hold the layer: 33 gives 1 and is kept, while 0 and 31 are left out.
    if (const int32_t layer = r.layerByte & 31; layer < 1 || layer > 30) continue;
    // A line drawn round an unfilled item spreads half its width beyond the frame.
    const int64_t halfWidth = (r.style & KRN_ITEM_FILLED) != 0 ? 0 : r.width / 2;
    boxes_.push_back(Box{frame[0], frame[1], frame[2], frame[3]}.Grown(halfWidth + r.gap));
  }
}

// Boxes already include their clearance, so the gap of 1 merely makes touching count as meeting. A
// stroke at exactly its reach does not meet.
bool FixedCopper::Meets(const Box& box) const {
  for (const Box& b : boxes_)
    if (TooClose(box, b, 1, 1)) return true;
  for (const Stroke& s : strokes_) {
    // A cheap rejection before the exact distance; the reach is rounded up so that no stroke near
    // enough is dropped.
    const Box near = box.Grown(static_cast<int64_t>(std::ceil(s.reach)));
    if (std::max(s.x1, s.x2) < static_cast<double>(near.x1) ||
        std::min(s.x1, s.x2) > static_cast<double>(near.x2) ||
        std::max(s.y1, s.y2) < static_cast<double>(near.y1) ||
        std::min(s.y1, s.y2) > static_cast<double>(near.y2))
      continue;
    if (SegmentBoxDistance(s.x1, s.y1, s.x2, s.y2, box) < s.reach) return true;
  }
  return false;
}

}  // namespace plc
