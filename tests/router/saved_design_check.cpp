/*
 * Measures the copper of a finished board: it is turned into convex shapes, and a Report lists
 * gaps below the clearance, overlapping segments, holes too close together and nets left in
 * pieces. CheckSavedDesign makes a Reader, whose Run first collects objects and shapes, then
 * measures them; its stages share member lists and a union-find over the objects. Traces must be
 * read first, because they settle which layers are in use and which net a via belongs to. Pour
 * areas then join copper of their net through the fill, and the pins are counted last, when the
 * joining is done.
 */
#include "tests/router/saved_design_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "tests/text_strokes.h"

namespace saved_design {
namespace {

// Slack for rounding, in board units. With a clearance of 25400 a gap of 25399.6 passes and one of
// 25399.4 is a violation; copper of one net at most 0.5 apart counts as touching.
constexpr double kTolerance = 0.5;
constexpr double kPi = 3.14159265358979323846;
// The chords run inside the true arc: over a quarter turn they miss it by at most about 0.12% of
// the radius, so a measured gap on the outer side comes out slightly large.
constexpr int32_t kArcChords = 16;
// Side of the buckets in Measure. It affects speed, not the result, since the search there covers
// every bucket within reach of a shape.
constexpr int64_t kCell = 508000;  // 20 mil

struct P {
  double x, y;
};

// A convex core (a point, a segment, a triangle or a quadrilateral) grown by
// a radius: discs, round-ended segments, rectangles and triangles.
struct Shape {
  std::array<P, 4> p{};
  int32_t n = 0;
  double r = 0;
  int32_t object = 0, layer = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box of the copper

  // Call it once p, n and r are set: it needs at least one point, and the box has to include the
  // radius because Measure and JoinPours reject shapes by box alone.
  void Frame() {
    x0 = x1 = p[0].x, y0 = y1 = p[0].y;
    for (int32_t i = 1; i < n; ++i)
      x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x), y0 = std::min(y0, p[i].y),
      y1 = std::max(y1, p[i].y);
    x0 -= r, y0 -= r, x1 += r, y1 += r;
  }
};

struct Object {
  std::string name;
  int32_t net = 0;  // a net id, or a negative id of its own for copper of no net
  // Set for pads that belong to a net; these are what Count counts as the net's pins.
  bool pin = false;
  bool pad = false;
  double clearance = 0;  // its record's label or the net's own, at least the board's
};

// Twice the signed area of a, b, c: positive when c lies to the left of the line from a to b with
// y pointing up, zero when the three are in line.
double Cross(P a, P b, P c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Projects p on the line and clamps to the ends, so beyond an end the distance is to that end. A
// segment of no length takes t = 0 and measures to a, which lets single points pass through the
// same code.
double PointSegment(P p, P a, P b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
  const double t = l > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool SegmentsMeet(P a, P b, P c, P d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  // A true crossing: the ends of each segment lie strictly on opposite sides of the other.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // Touching ends, segments in line and points give zero cross products and fail the test above,
  // so they are caught here by an end lying exactly on the other segment.
  return PointSegment(a, c, d) == 0 || PointSegment(b, c, d) == 0 || PointSegment(c, a, b) == 0 ||
         PointSegment(d, a, b) == 0;
}

// Works for corners in either winding, since mirroring can reverse it: q is outside when it is to
// the left of one edge and to the right of another. A zero sets neither flag, so a point on the
// border is inside.
bool Inside(P q, const Shape& s) {
  if (s.n < 3) return false;
  bool negative = false, positive = false;
  for (int32_t i = 0; i < s.n; ++i) {
    const double c = Cross(s.p[i], s.p[(i + 1) % s.n], q);
    negative |= c<0, positive |= c> 0;
  }
  return !(negative && positive);
}

// A point or a segment has one edge. For a point EdgeEnd gives back the same point, an edge of no
// length, so the loops below need no special case.
int32_t Edges(const Shape& s) { return s.n >= 3 ? s.n : 1; }
P EdgeEnd(const Shape& s, int32_t i) { return s.p[s.n >= 3 ? (i + 1) % s.n : s.n - 1]; }

// Distance between the cores; 0 when they meet.
double CoreDistance(const Shape& a, const Shape& b) {
  for (int32_t i = 0; i < Edges(a); ++i)
    for (int32_t j = 0; j < Edges(b); ++j)
      if (SegmentsMeet(a.p[i], EdgeEnd(a, i), b.p[j], EdgeEnd(b, j))) return 0;
  // With no edges meeting, one core can still lie wholly within the other; then all its corners
  // are inside, so testing the first is enough.
  if (Inside(a.p[0], b) || Inside(b.p[0], a)) return 0;
  // For cores that are apart the shortest distance is reached at a corner of one of them, so
  // corners against edges, taken both ways, are sufficient.
  double best = INFINITY;
  for (int32_t i = 0; i < a.n; ++i)
    for (int32_t j = 0; j < Edges(b); ++j) best = std::min(best, PointSegment(a.p[i], b.p[j], EdgeEnd(b, j)));
  for (int32_t j = 0; j < b.n; ++j)
    for (int32_t i = 0; i < Edges(a); ++i) best = std::min(best, PointSegment(b.p[j], a.p[i], EdgeEnd(a, i)));
  return best;
}

// Distance between the copper edges, negative when they overlap: two discs of radius 30000 with
// centres 100000 apart have a gap of 40000.
double Gap(const Shape& a, const Shape& b) { return CoreDistance(a, b) - a.r - b.r; }

// The top three bits must mark a layout layer and the low five hold its number. Anything outside 2
// to 29 becomes 0, which AddShape and the other callers take as not copper.
int32_t CopperLayer(int32_t layerByte) {
  if ((layerByte & 0xE0) != KRN_LAYOUT_LAYER_BYTE) return 0;
  const int32_t layer = layerByte & 31;
  return layer >= 2 && layer <= 29 ? layer : 0;
}

// The signed sweep (radians) of the arc record from a to b.
double ArcSweep(const TraceVertexRecord& arc, P a, P b) {
  // The record stores the centre relative to the arc's start point a.
  const P c{a.x + arc.CentreDx(), a.y + arc.CentreDy()};
  double w = std::atan2(b.y - c.y, b.x - c.x) - std::atan2(a.y - c.y, a.x - c.x);
  if (arc.flags & KRN_REC_CLOCKWISE) {
    while (w >= 0) w -= 2 * kPi;
  } else {
    while (w <= 0) w += 2 * kPi;
  }
  // Clockwise arcs give a sweep below 0, others one above 0, up to a full turn; equal ends mean a
  // full turn, not none. From 170 to -170 degrees counter-clockwise the difference is -340, and
  // adding 360 gives 20.
  return w;
}

// Points of an arc about c of radius r from angle a0 sweeping by w (radians).
std::vector<P> ArcPoints(P c, double r, double a0, double w) {
  std::vector<P> points;
  // Both ends are included, which makes 17 points for 16 chords; a negative w runs clockwise.
  for (int32_t i = 0; i <= kArcChords; ++i) {
    const double a = a0 + w * i / kArcChords;
    points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return points;
}

class Reader {
 public:
  // The map is kept by reference and must outlive the Reader.
  Reader(int32_t clearance, const std::map<std::string, int32_t>& netClearances)
      : clearance_(clearance), netClearances_(netClearances) {
    for (const auto& [net, c] : netClearances_) widest_ = std::max(widest_, c);
  }

  // The order matters: AddShape drops copper on layers that ReadTraces has not marked in use,
  // ReadVias needs the nets found there, AddBarrels needs the holes of pads and vias, and Measure
  // sizes the union-find, so all objects must exist by then. JoinPours and Count build on its
  // result.
  Report Run() {
    ReadTraces();
    FindOverlaps();
    ReadComponents();
    ReadVias();
    ReadBoardCopper();
    AddBarrels();
    Measure();
    MeasureHoles();
    JoinPours();
    Count();
    std::sort(report_.violations.begin(), report_.violations.end(),
              [](const Violation& a, const Violation& b) { return a.distance < b.distance; });
    // The report is moved out, so a Reader serves for one run.
    return std::move(report_);
  }

 private:
  std::string NetName(int32_t net) {
    if (net <= 0) return "no net";
    const char* name = O_GetName(OM_Object(DB_NetMap(), net));
    return name && *name ? name : "net " + std::to_string(net);
  }

  // `gap`: the clearance the object's record is labelled with (a trace
  // segment's), which it keeps when larger.
  int32_t AddObject(std::string name, int32_t net, bool pin = false, bool pad = false, int32_t gap = 0) {
    // Copper of no net gets a fresh negative id, so it equals no other net and is measured against
    // everything. A negative id passed in is kept, which lets the segments of one netless trace
    // stay together.
    if (net == 0) net = --ownNet_;
    const std::string netName = NetName(net);
    const auto own = net > 0 ? netClearances_.find(netName) : netClearances_.end();
    // Measure searches as far as the widest clearance, so a larger label has to raise it here or a
    // distant neighbour would be missed.
    widest_ = std::max(widest_, gap);
    objects_.push_back({std::move(name) + " (" + netName + ")", net, pin, pad,
                        std::max({double(clearance_), own == netClearances_.end() ? 0.0 : double(own->second),
                                  double(gap)})});
    return int32_t(objects_.size()) - 1;
  }

  void AddShape(Shape s) {
    if (!s.layer) return;
    // Copper on an inner layer without any trace is left out, which is why the traces are read
    // before everything else.
    if (!layersInUse_.count(s.layer)) return;
    s.Frame();
    shapes_.push_back(s);
  }

  void AddPolyline(const std::vector<P>& points, double r, int32_t object, int32_t layer) {
    for (std::size_t i = 1; i < points.size(); ++i) {
      Shape s;
      // Each piece is a shape of its own, but they share the object, and Measure skips pairs
      // within one object, so neighbouring chords are not reported against each other.
      s.p[0] = points[i - 1], s.p[1] = points[i], s.n = 2, s.r = r, s.object = object, s.layer = layer;
      AddShape(s);
    }
  }

  // One pad item as placed by the current transform, on the given layer.
  void AddItem(const ItemRecord& it, int32_t object, int32_t layer) {
    Shape s;
    s.object = object, s.layer = layer;
    const bool filled = it.style & KRN_ITEM_FILLED;
    // An unfilled outline reaches half its line width beyond its corners; for a filled item the
    // width is ignored. Either way the inside counts as copper.
    const double rim = filled ? 0 : it.width / 2.0;
    const P a{double(it.x), double(it.y)};
    switch (it.kind) {
      case KRN_ITEM_CIRCLE: s.p[0] = a, s.n = 1, s.r = std::abs(it.shape1) + rim; break;
      case KRN_ITEM_LINE:
        s.p[0] = a, s.p[1] = {a.x + it.shape1, a.y + it.shape2}, s.n = 2, s.r = it.width / 2.0;
        break;
      case KRN_ITEM_TRIANGLE:
        s.p[0] = a, s.p[1] = {a.x + it.shape1, a.y + it.shape2}, s.p[2] = {a.x + it.shape3, a.y + it.shape4};
        s.n = 3, s.r = rim;
        break;
      case KRN_ITEM_RECTANGLE: {
        // Angles come in thousandths of a degree: 90000 is a quarter turn. With sides 100 and 50
        // that gives u = (0, 100) and v = (-50, 0), the rectangle turning about its corner a.
        const double t = it.rotation / 1000.0 * kPi / 180.0;
        const P u{std::cos(t) * it.shape1, std::sin(t) * it.shape1},
            v{-std::sin(t) * it.shape2, std::cos(t) * it.shape2};
        s.p = {a, P{a.x + u.x, a.y + u.y}, P{a.x + u.x + v.x, a.y + u.y + v.y}, P{a.x + v.x, a.y + v.y}};
        s.n = 4, s.r = rim;
        break;
      }
      case KRN_ITEM_ARC: {
        // For an arc shape1 is the radius, shape2 the start angle and shape3 the sweep. It becomes
        // several shapes, so it returns without reaching the AddShape at the end.
        const double start = it.shape2 / 1000.0 * kPi / 180.0, sweep = it.shape3 / 1000.0 * kPi / 180.0;
        AddPolyline(ArcPoints(a, it.shape1, start, sweep), it.width / 2.0, object, layer);
        return;
      }
      default:
        // A kind that cannot be measured is listed in the report, so the gap in the check stays
        // visible.
        report_.unchecked.push_back(objects_[object].name + ": item of kind " + std::to_string(it.kind));
        return;
    }
    AddShape(s);
  }

  // The pad items of a pad stack under the current transform; a surface pad
  // stack lies on the component side (layer 2) only, mirrored onto 29.
  void AddPadStack(int32_t padStack, int32_t object, bool mirrored, int32_t layerMask, P centre) {
    // The caller sets the component and pad locations first. The hole is placed at centre instead,
    // which must therefore match them.
    PadStackRecord ps;
    if (!padStack || S_ReadPadStack(padStack, ps) != 1) {
      report_.unchecked.push_back(objects_[object].name + ": no pad stack");
      return;
    }
    const int32_t items = S_PadStackItemArray(padStack);
    int32_t padItems = 0;
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord it;
      if (!I_ReadItemAbs(OA_Object(items, i), it) || !(it.status & KRN_PAD_ITEM)) continue;
      int32_t layer = CopperLayer(it.layerByte);
      if (!layer || (ps.holeDiameter <= 0 && layer != 2)) continue;
      // Layers 2 and 29 change places, as do 3 and 28, and so on. The mask is tested after this,
      // so it refers to the layers as placed.
      if (mirrored) layer = 31 - layer;
      if (!(layerMask & (1 << layer))) continue;
      ++padItems;
      AddItem(it, object, layer);
    }
    if (ps.holeDiameter > 0)
      barrels_.push_back({object, layerMask, ps.holeDiameter / 2.0, centre.x, centre.y});
    // A hole makes copper through AddBarrels, so a stack is listed as unchecked only when it has
    // neither pad items nor a hole.
    if (!padItems && ps.holeDiameter <= 0)
      report_.unchecked.push_back(objects_[object].name + ": no pad items");
  }

  // The net of each layout pin, from the nets' nodes.
  void ReadPins() {
    const int32_t nets = DB_NetMap();
    int32_t cursor = OM_GetFirst(nets);
    for (int32_t net; (net = OM_SearchMask(nets, cursor, 0, 0)) != 0;) {
      const int32_t nodes = N_NodeMap(net);
      int32_t at = OM_GetFirst(nodes);
      for (int32_t node; (node = OM_SearchMask(nodes, at, 0, 0)) != 0;) {
        // Nodes without a layout component have no pad to find. When two nets claim one pin,
        // emplace keeps the first.
        NodeRecord r;
        if (N_ReadNode(net, node, r) == 1 && r.layoutComponentId)
          pinNet_.emplace(std::make_pair(r.layoutComponentId, r.layoutEntry), net);
      }
    }
  }

  void ReadComponents() {
    ReadPins();
    const int32_t comps = DB_LayCompMap();
    int32_t cursor = OM_GetFirst(comps);
    for (int32_t c; (c = OM_SearchMask(comps, cursor, 0, 0)) != 0;) {
      LayoutComponentRecord comp;
      if (L_ReadComponent(c, comp) != 1) continue;
      const bool mirrored = comp.status & KRN_COMP_SOLDER_SIDE;
      const std::string name = comp.name && *comp.name ? comp.name : "component " + std::to_string(c);
      // Entries are numbered from 1 without a known count; the first one that cannot be read from
      // the package or from the component ends the loop.
      for (int32_t k = 1;; ++k) {
        SymbolEntryRecord entry, placed;
        if (S_ReadEntry(comp.packageId, k, entry) != 1 || L_ReadEntry(c, k, placed) != 1) break;
        const auto pin = pinNet_.find({c, k});
        const int32_t net = pin == pinNet_.end() ? 0 : pin->second;
        // A pad in no net is still measured for clearance under an id of its own, but it is not a
        // pin, so Count ignores it.
        const int32_t object = AddObject("pad " + name + "." + std::to_string(k), net, net > 0, true);
        S_SetCompLocation(comp.x, comp.y, comp.rotation, mirrored ? 1 : 0);
        // The pad's location is the package's own, relative to the component, while the placed
        // entry gives the hole centre on the board.
        S_SetPadLocation(entry.x, entry.y, entry.rotation);
        AddPadStack(OM_Object(S_SymbolPadStackMap(comp.packageId), entry.padStackIndex), object, mirrored, -1,
                    {double(placed.x), double(placed.y)});
      }
    }
    // The locations are shared state that outlasts this loop, so they go back to zero before
    // anything else is read through them.
    S_SetCompLocation(0, 0, 0, 0);
    S_SetPadLocation(0, 0, 0);
  }

  void ReadTraces() {
    const int32_t traces = DB_TraceMap();
    int32_t cursor = OM_GetFirst(traces);
    for (int32_t t; (t = OM_SearchMask(traces, cursor, 0, 0)) != 0;) {
      TraceRecord tr;
      if (t < 0 || T_ReadTrace(t, tr) != 1) continue;
      std::vector<TraceVertexRecord> records(tr.recordCount);
      for (int32_t i = 0; i < tr.recordCount; ++i)
        if (T_ReadRecord(t, i + 1, records[i]) != 1) records.resize(i);
      // One id for the whole trace: its segments may touch each other, but not anything else.
      const int32_t traceNet = tr.netId > 0 ? tr.netId : --ownNet_;
      int32_t segment = 0;
      int32_t runLayer = -1;
      double run = 0;
      for (std::size_t i = 0; i < records.size(); ++i) {
        const TraceVertexRecord& r = records[i];
        if (r.IsArc()) continue;
        if (r.Kind() == KRN_REC_VIA) {
          // The first trace that names a via gives it its net. ReadVias treats a via found in no
          // trace as copper of no net.
          if (!viaNet_.count(r.ref)) viaNet_[r.ref] = traceNet;
          // The layers its trace meets it on: the segment leaving it and the one before.
          if (i + 1 < records.size()) viaLayers_[r.ref].insert(r.layer & 31);
          // Steps back over arc records to the point before, whose layer is that of the segment
          // arriving. Records on layer 2, an arc, then the via on 29 give the set {2, 29}; a via
          // at the start has no segment before it.
          for (std::size_t k = i; k-- > 0;)
            if (!records[k].IsArc()) {
              viaLayers_[r.ref].insert(records[k].layer & 31);
              break;
            }
        }
        // A segment runs from this point to the next one; an arc record between them bends it and
        // is not a point itself.
        std::size_t j = i + 1;
        const TraceVertexRecord* arc = nullptr;
        if (j < records.size() && records[j].IsArc()) arc = &records[j++];
        if (j >= records.size()) break;
        const TraceVertexRecord& s = records[j];
        // With an arc between them equal ends are a full circle, which has length, so only
        // straight pieces are listed.
        if (!arc && s.x == r.x && s.y == r.y)
          report_.piecesOfNoLength.push_back("trace " + std::to_string(t) + " records " +
                                             std::to_string(i + 1) + " and " + std::to_string(j + 1) + " (" +
                                             NetName(traceNet) + ")");
        const int32_t object =
            AddObject("trace " + std::to_string(t) + " segment " + std::to_string(++segment), traceNet, false,
                      false, r.gap);
        const int32_t layer = r.layer & 31;
        const P a{double(r.x), double(r.y)}, b{double(s.x), double(s.y)};
        // The run is the unbroken length on one layer. It restarts on a change of layer and at a
        // node record, but goes on through a via that stays on the layer.
        if (layer != runLayer || r.Kind() == KRN_REC_NODE) runLayer = layer, run = 0;
        run += arc ? std::abs(arc->Radius() * ArcSweep(*arc, a, b)) : std::hypot(b.x - a.x, b.y - a.y);
        LayerRun& longest = report_.longestRuns[layer];
        if (run > longest.length)
          longest = {"trace " + std::to_string(t) + " (" + NetName(traceNet) + ")", run};
        if (arc) {
          const P c{a.x + arc->CentreDx(), a.y + arc->CentreDy()};
          const double a0 = std::atan2(a.y - c.y, a.x - c.x), w = ArcSweep(*arc, a, b);
          // Must come before AddPolyline, since AddShape would otherwise discard the first copper
          // on a new layer.
          layersInUse_.insert(CopperLayer(0x60 | layer));
          AddPolyline(ArcPoints(c, arc->Radius(), a0, w), r.width / 2.0, object, CopperLayer(0x60 | layer));
        } else {
          layersInUse_.insert(CopperLayer(0x60 | layer));
          AddPolyline({a, b}, r.width / 2.0, object, CopperLayer(0x60 | layer));
          AddSegment(traceNet, layer, {r.x, r.y}, {s.x, s.y}, object);
        }
      }
    }
  }

  void AddSegment(int32_t net, int32_t layer, std::pair<int32_t, int32_t> from,
                  std::pair<int32_t, int32_t> to, int32_t object) {
    // A segment of no length has no direction: FindOverlaps would divide by a greatest common
    // divisor of 0.
    if (from != to) segments_.push_back({net, layer, from, to, object});
  }

  // Two straight segments of one net on one layer along one line that share
  // a stretch of it (not only an end point): the film draws that stretch
  // twice, whether they are one segment written again, a segment running
  // along a part of another, or a trace turning back on itself.
  void FindOverlaps() {
    struct Span {
      int64_t from, to;
      int32_t object;
      std::pair<int32_t, int32_t> a, b;  // the ends, the lesser first
    };
    // net, layer, direction (reduced, pointing right or up) and offset of the line
    std::map<std::tuple<int32_t, int32_t, int64_t, int64_t, int64_t>, std::vector<Span>> lines;
    for (const Segment& s : segments_) {
      int64_t dx = int64_t{s.to.first} - s.from.first, dy = int64_t{s.to.second} - s.from.second;
      // Reduces and orients the direction so that both ways of drawing a line give one key: (600,
      // -300) and (-600, 300) both become (2, -1).
      const int64_t g = std::gcd(dx, dy);
      dx /= g, dy /= g;
      if (dx < 0 || (dx == 0 && dy < 0)) dx = -dx, dy = -dy;
      // The offset is the same for all points of a line and tells parallel lines apart. t0 and t1
      // are positions along it; from (0, 0) to (600, -300) they are 0 and 1500.
      const int64_t offset = dy * s.from.first - dx * s.from.second;
      const int64_t t0 = dx * s.from.first + dy * s.from.second, t1 = dx * s.to.first + dy * s.to.second;
      lines[{s.net, s.layer, dx, dy, offset}].push_back(
          {std::min(t0, t1), std::max(t0, t1), s.object, std::min(s.from, s.to), std::max(s.from, s.to)});
    }
    for (auto& [line, spans] : lines) {
      // Sorted by start, the inner loop can stop at the first span beginning at or after the end
      // of this one. The strict comparison lets segments that merely meet end to end pass.
      std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
      for (std::size_t i = 0; i < spans.size(); ++i)
        for (std::size_t j = i + 1; j < spans.size() && spans[j].from < spans[i].to; ++j) {
          const Span &a = spans[i], &b = spans[j];
          // The ends are stored lesser first, so a segment drawn again in the opposite direction
          // matches too. A repeat also counts as an overlap; three equal segments make three
          // pairs.
          if (a.a == b.a && a.b == b.b) ++report_.repeatedSegments;
          ++report_.overlappingSegments;
          report_.violations.push_back(
              {objects_[a.object].name, objects_[b.object].name, std::get<1>(line), 0.0, false});
        }
    }
  }

  void ReadVias() {
    const int32_t vias = DB_ViaMap();
    int32_t cursor = OM_GetFirst(vias);
    S_SetCompLocation(0, 0, 0, 0);
    for (int32_t id; (id = OM_SearchMask(vias, cursor, 0, 0)) != 0;) {
      ViaRecord v;
      if (V_ReadVia(id, v) != 1) continue;
      const auto net = viaNet_.find(id);
      // Needs viaNet_ from ReadTraces. The object is not marked as a pin, so a via joins copper
      // without being counted.
      const int32_t object = AddObject("via " + std::to_string(id), net == viaNet_.end() ? 0 : net->second);
      S_SetPadLocation(v.x, v.y, 0);
      const int32_t padStack = OM_Object(DB_PadStackMap(), v.padStack);
      AddPadStack(padStack, object, false, v.layerMask, {double(v.x), double(v.y)});
      // The layers on which the pad stack has a pad. If a trace meets the via on layer 5 and the
      // pads are on 2 and 29, the via is listed for layer 5.
      std::set<int32_t> pads;
      const int32_t items = S_PadStackItemArray(padStack);
      for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
        ItemRecord it;
        if (I_ReadItem(OA_Object(items, i), it) && (it.status & KRN_PAD_ITEM))
          pads.insert(CopperLayer(it.layerByte));
      }
      for (const int32_t layer : viaLayers_[id])
        if (CopperLayer(0x60 | layer) && !pads.count(layer))
          report_.padlessVias.push_back(objects_[object].name + " on layer " + std::to_string(layer));
    }
    S_SetPadLocation(0, 0, 0);
  }

  // The board's copper items (not the outlines of pour areas, whose copper
  // the films keep clear of other nets) and copper texts, each of its net or
  // of its own.
  void ReadBoardCopper() {
    S_SetCompLocation(0, 0, 0, 0);
    S_SetPadLocation(0, 0, 0);
    const int32_t items = S_SymbolItemArray(-DB_CurHier() - 400);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      const int32_t kind = I_ReadItem(OA_Object(items, i), r);
      // Bit 8 marks a line of a pour outline. It must not become copper, as the area's own outline
      // would then be measured against other nets.
      if (kind == KRN_ITEM_LINE && (r.status & 8)) {
        ReadPourLine(r);
        continue;
      }
      if (kind == 0 || r.status == 0) continue;
      if (const int32_t layer = CopperLayer(r.layerByte))
        AddItem(r, AddObject("copper item " + std::to_string(i), r.link), layer);
    }
    const int32_t texts = DB_LayoutTextArray();
    for (int32_t i = 1; i <= OA_GetCount(texts); ++i) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(texts, i), r) != KRN_ITEM_TEXT || r.status != 1) continue;
      const int32_t layer = CopperLayer(r.layerByte);
      if (!layer) continue;
      // All strokes of a text belong to one object of no net, so they are not measured against
      // each other but are against all other copper.
      const int32_t object = AddObject("copper text \"" + std::string(r.text ? r.text : "") + "\"", 0);
      text_strokes::ForEachTextStroke(r, [&](double x0, double y0, double x1, double y1) {
        AddPolyline({{x0, y0}, {x1, y1}}, r.width / 2.0, object, layer);
      });
    }
  }

  // A line of a pour area's outline: its start point, and with the last
  // line the area is complete.
  void ReadPourLine(const ItemRecord& r) {
    const int32_t layer = CopperLayer(r.layerByte);
    // Outlines off the copper layers or without a net are passed over, since they have nothing to
    // join.
    if (!layer || r.link <= 0) return;
    // Bit 0x10 starts an area, and so does a line that follows a closed one. The object made here
    // has no shapes; it carries the net.
    if ((r.status & 0x10) || pours_.empty() || pours_.back().closed)
      pours_.push_back(
          {AddObject("pour area " + std::to_string(pours_.size() + 1), r.link), layer, {}, false});
    Pour& pour = pours_.back();
    pour.points.push_back({double(r.x), double(r.y)});
    // Bit 0x20 marks the last line. Its end point is not stored, because the outline wraps round
    // to its first corner.
    if (r.status & 0x20) pour.closed = true;
  }

  // A pour area's fill is the inside of its outline (up to the outline's
  // middle) less an opening round every other copper on its layer (of any
  // other net, or of none) as wide as that copper's clearance, as the film
  // cuts it; the pieces left join the copper of the area's net that meets
  // them. Laid on a grid of square cells: a cell is fill when its centre is
  // inside the outline and no opening comes within half a cell of it, so a
  // gap narrower than a cell still parts the cells on its two sides.
  void JoinPours() {
    for (const Pour& pour : pours_) {
      if (pour.points.size() < 3) continue;
      const auto inside = [&](P q) {
        bool in = false;
        for (std::size_t i = 0, j = pour.points.size() - 1; i < pour.points.size(); j = i++) {
          const P a = pour.points[i], b = pour.points[j];
          // Counts the edges crossed to the right of q; an odd number means inside. Comparing with
          // > on both ends counts a shared corner once and skips level edges, which would divide
          // by zero.
          if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
      };
      double x0 = pour.points[0].x, y0 = pour.points[0].y, x1 = x0, y1 = y0;
      for (const P& q : pour.points)
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
      // A thousandth of an inch, coarser for very large areas.
      const double cell = std::max(2540.0, std::sqrt((x1 - x0) * (y1 - y0) / 16e6));
      const int32_t nx = int32_t(std::ceil((x1 - x0) / cell)) + 1,
                    ny = int32_t(std::ceil((y1 - y0) / cell)) + 1;
      std::vector<int32_t> cells(std::size_t(nx) * std::size_t(ny), 0);  // -1 fill, 0 none, else island + 1
      const auto centre = [&](int32_t i, int32_t j) {
        return P{x0 + (i + 0.5) * cell, y0 + (j + 0.5) * cell};
      };
      for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i)
          if (inside(centre(i, j))) cells[std::size_t(j) * nx + i] = -1;
      const int32_t net = objects_[pour.object].net;
      // The cells within reach of a shape, with their distance to its copper.
      const auto near = [&](const Shape& s, double reach, const auto& f) {
        if (s.x1 + reach < x0 || s.x0 - reach > x1 + cell || s.y1 + reach < y0 || s.y0 - reach > y1 + cell)
          return;
        // Clamped to the grid, so a shape that lies partly outside the area cannot index past it.
        const int32_t i0 = std::max(0, int32_t(std::floor((s.x0 - reach - x0) / cell))),
                      i1 = std::min(nx - 1, int32_t(std::floor((s.x1 + reach - x0) / cell))),
                      j0 = std::max(0, int32_t(std::floor((s.y0 - reach - y0) / cell))),
                      j1 = std::min(ny - 1, int32_t(std::floor((s.y1 + reach - y0) / cell)));
        for (int32_t j = j0; j <= j1; ++j)
          for (int32_t i = i0; i <= i1; ++i) {
            int32_t& c = cells[std::size_t(j) * nx + i];
            // Cells without fill are skipped, so an opening once cut stays cut and the joining
            // below sees numbered islands alone.
            if (!c) continue;
            Shape point;
            point.p[0] = centre(i, j), point.n = 1;
            const double gap = Gap(s, point);
            if (gap < reach) f(c, gap);
          }
      };
      // The openings are cut before the islands are numbered, as they are what parts the fill.
      // Pads, traces and hole barrels all take part, each with its own clearance.
      for (const Shape& s : shapes_)
        if (s.layer == pour.layer && objects_[s.object].net != net)
          near(s, objects_[s.object].clearance + cell / 2, [](int32_t& c, double) { c = 0; });
      // Islands, side to side.
      int32_t islands = 0;
      // Flood fill with a stack of its own, as recursion could go millions of cells deep. Islands
      // are numbered from 1, leaving 0 for no fill.
      for (std::size_t start = 0; start < cells.size(); ++start) {
        if (cells[start] != -1) continue;
        ++islands;
        std::vector<std::size_t> stack{start};
        cells[start] = islands;
        while (!stack.empty()) {
          const std::size_t k = stack.back();
          stack.pop_back();
          const int32_t i = int32_t(k % nx), j = int32_t(k / nx);
          // Four neighbours, so cells touching at a corner do not connect.
          for (const auto& [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            if (i + di < 0 || i + di >= nx || j + dj < 0 || j + dj >= ny) continue;
            const std::size_t m = std::size_t(j + dj) * nx + (i + di);
            // Numbered when pushed, not when popped, so no cell enters the stack twice.
            if (cells[m] == -1) cells[m] = islands, stack.push_back(m);
          }
        }
      }
      // The net's copper meeting a piece joins it: within half a cell's
      // diagonal of a fill cell's centre.
      std::vector<int32_t> holder(std::size_t(islands) + 1, -1);
      for (const Shape& s : shapes_) {
        if (s.layer != pour.layer || objects_[s.object].net != net) continue;
        // Half the diagonal is about 0.707 of a cell; 0.75 leaves a little over.
        near(s, cell * 0.75, [&](int32_t& c, double) {
          // The first object to meet an island holds it, and each later one is united with that
          // object. The search over clearances is past by now, so this changes only connectivity.
          int32_t& first = holder[std::size_t(c)];
          if (first < 0)
            first = s.object;
          else
            parent_[Root(s.object)] = Root(first);
        });
      }
    }
  }

  // A plated hole is copper on every copper layer in use that its mask holds.
  void AddBarrels() {
    // A hole thus connects the layers it passes through, since its shapes belong to one object. It
    // also takes part in clearances where the stack has no pad.
    for (const Barrel& b : barrels_)
      for (int32_t layer : layersInUse_) {
        if (!(b.layerMask & (1 << layer))) continue;
        Shape s;
        s.p[0] = {b.x, b.y}, s.n = 1, s.r = b.r, s.object = b.object, s.layer = layer;
        AddShape(s);
      }
  }

  // Representative of an object's island. The loop shortens the path as it climbs, so later
  // lookups are quick; it may be used only after Measure has filled parent_.
  int32_t Root(int32_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }

  void Measure() {
    parent_.resize(objects_.size());
    std::iota(parent_.begin(), parent_.end(), 0);
    std::unordered_map<int64_t, std::vector<int32_t>> cells;
    const auto key = [](int32_t layer, int64_t cx, int64_t cy) {
      // The layer takes the top bits and each cell number 28 bits, negative numbers wrapping
      // within theirs. A clash would cost a comparison at most, as layer and box are tested again.
      return (int64_t{layer} << 56) ^ ((cx & 0xFFFFFFF) << 28) ^ (cy & 0xFFFFFFF);
    };
    // Rounds down, not towards zero: -1 falls in cell -1, so the two cells beside the origin stay
    // apart.
    const auto cell = [](double v) { return int64_t(std::floor(v / kCell)); };
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
      const Shape& s = shapes_[i];
      for (int64_t cx = cell(s.x0); cx <= cell(s.x1); ++cx)
        for (int64_t cy = cell(s.y0); cy <= cell(s.y1); ++cy)
          cells[key(s.layer, cx, cy)].push_back(int32_t(i));
    }
    // Holds, for each shape, the last i it was compared with, since two large shapes can share
    // many cells. SIZE_MAX stands for none yet.
    std::vector<std::size_t> seen(shapes_.size(), SIZE_MAX);
    std::set<std::pair<std::pair<int32_t, int32_t>, int32_t>> reported;
    const double reach = std::max(clearance_, widest_);
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
      const Shape& a = shapes_[i];
      for (int64_t cx = cell(a.x0 - reach); cx <= cell(a.x1 + reach); ++cx)
        for (int64_t cy = cell(a.y0 - reach); cy <= cell(a.y1 + reach); ++cy) {
          const auto found = cells.find(key(a.layer, cx, cy));
          if (found == cells.end()) continue;
          for (int32_t j : found->second) {
            if (std::size_t(j) <= i || seen[j] == i) continue;
            seen[j] = i;
            const Shape& b = shapes_[j];
            if (b.layer != a.layer || a.object == b.object) continue;
            const Object &oa = objects_[a.object], &ob = objects_[b.object];
            const bool same = oa.net == ob.net;
            // Copper of one net matters only when it touches, so a box further off than the
            // tolerance can be dropped.
            const double margin = same ? kTolerance : reach;
            if (b.x0 > a.x1 + margin || a.x0 > b.x1 + margin || b.y0 > a.y1 + margin || a.y0 > b.y1 + margin)
              continue;
            const double gap = Gap(a, b);
            if (same) {
              // Joins objects, not shapes, so connections carry across layers through vias and
              // plated pads.
              if (gap <= kTolerance) parent_[Root(a.object)] = Root(b.object);
              continue;
            }
            // The stricter of the two clearances decides.
            if (gap >= std::max(oa.clearance, ob.clearance) - kTolerance) continue;
            // Two objects are listed once per layer, with the first gap found too small, however
            // many of their shapes come close.
            const auto pair = std::make_pair(std::minmax(a.object, b.object), a.layer);
            if (!reported.insert(pair).second) continue;
            report_.violations.push_back({oa.name, ob.name, a.layer, std::max(gap, 0.0), oa.pad && ob.pad});
          }
        }
    }
  }

  // Holes of any nets whose masks share a layer.
  void MeasureHoles() {
    std::sort(barrels_.begin(), barrels_.end(), [](const Barrel& a, const Barrel& b) { return a.x < b.x; });
    double reach = clearance_;
    // Twice the largest radius covers the sum of any two radii, so the sweep by x below cannot
    // stop too early.
    for (const Barrel& b : barrels_) reach = std::max(reach, 2 * b.r + clearance_);
    for (std::size_t i = 0; i < barrels_.size(); ++i)
      for (std::size_t j = i + 1; j < barrels_.size() && barrels_[j].x - barrels_[i].x < reach; ++j) {
        const Barrel &a = barrels_[i], &b = barrels_[j];
        if (!(a.layerMask & b.layerMask)) continue;
        // With radii of 15000 and centres 50000 apart the gap is 20000, a violation at a clearance
        // of 25400. The board's clearance applies here, not those of the nets.
        const double apart = std::hypot(a.x - b.x, a.y - b.y), gap = apart - a.r - b.r;
        if (gap >= clearance_ - kTolerance) continue;
        report_.holes.push_back(
            {objects_[a.object].name, objects_[b.object].name, apart, std::max(gap, 0.0)});
      }
  }

  void Count() {
    std::map<int32_t, std::pair<int32_t, std::set<int32_t>>> nets;  // pins and their islands
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      if (!objects_[i].pin) continue;
      auto& n = nets[objects_[i].net];
      ++n.first;
      n.second.insert(Root(int32_t(i)));
    }
    for (const auto& [net, n] : nets) {
      const int32_t islands = int32_t(n.second.size());
      // A net of n pins needs n - 1 connections, and each island beyond the first is one missing.
      // Four pins on two islands give 3 connections, 2 of them joined, and the net is listed as
      // split; a net of one pin adds nothing.
      report_.connections += n.first - 1;
      report_.joined += n.first - islands;
      if (islands > 1) report_.split.push_back({NetName(net), n.first, islands});
    }
  }

  struct Pour {
    int32_t object, layer;
    std::vector<P> points;  // the outline's corners
    bool closed;
  };

  struct Barrel {
    int32_t object, layerMask;
    double r, x, y;
  };

  int32_t clearance_;
  const std::map<std::string, int32_t>& netClearances_;
  int32_t widest_ = 0;
  // Counts downwards, so ids handed out for copper of no net never meet the positive net ids.
  int32_t ownNet_ = 0;
  std::vector<Object> objects_;
  std::vector<Shape> shapes_;
  std::vector<Barrel> barrels_;
  std::vector<Pour> pours_;
  struct Segment {
    int32_t net, layer;
    std::pair<int32_t, int32_t> from, to;
    int32_t object;
  };
  std::vector<Segment> segments_;         // the straight segments read
  std::set<int32_t> layersInUse_{2, 29};  // the outer layers and every layer a trace uses
  std::map<int32_t, int32_t> viaNet_;
  std::map<int32_t, std::set<int32_t>> viaLayers_;         // via id to the layers traces meet it on
  std::map<std::pair<int32_t, int32_t>, int32_t> pinNet_;  // (component, entry) to net
  // Union-find links, one per entry of objects_. Measure sets its size, so an object added later
  // would have no entry.
  std::vector<int32_t> parent_;
  Report report_;
};

}  // namespace

// The limit applies to each list separately. The violations are sorted by distance in Run, so
// those printed are the closest.
std::string Report::Describe(std::size_t most) const {
  std::ostringstream out;
  for (std::size_t i = 0; i < violations.size() && i < most; ++i) {
    const Violation& v = violations[i];
    out << v.first << " and " << v.second << " on layer " << v.layer << ": " << v.distance << "\n";
  }
  if (violations.size() > most) out << "... " << violations.size() - most << " more violations\n";
  for (std::size_t i = 0; i < holes.size() && i < most; ++i)
    out << "holes " << holes[i].first << " and " << holes[i].second << ": " << holes[i].apart << " apart\n";
  for (std::size_t i = 0; i < split.size() && i < most; ++i)
    out << split[i].net << ": " << split[i].pins << " pins on " << split[i].islands << " islands\n";
  for (std::size_t i = 0; i < piecesOfNoLength.size() && i < most; ++i)
    out << "no length: " << piecesOfNoLength[i] << "\n";
  for (std::size_t i = 0; i < padlessVias.size() && i < most; ++i)
    out << "no pad: " << padlessVias[i] << "\n";
  for (std::size_t i = 0; i < unchecked.size() && i < most; ++i)
    out << "not checked: " << unchecked[i] << "\n";
  return out.str();
}

// The clearance is the least that applies to any copper, and the map, keyed by net name, can only
// raise it for a net.
Report CheckSavedDesign(int32_t clearance, const std::map<std::string, int32_t>& netClearances) {
  return Reader(clearance, netClearances).Run();
}

// Recognises the items by the label ReadBoardCopper gives them, so the two texts must stay the
// same. Copper texts carry another label and are not included.
std::vector<std::string> CopperItemViolations(const Report& report) {
  std::vector<std::string> found;
  for (const Violation& v : report.violations)
    if (v.first.find("copper item") != std::string::npos || v.second.find("copper item") != std::string::npos)
      found.push_back(v.first + " / " + v.second + ": " + std::to_string(v.distance));
  return found;
}

}  // namespace saved_design
