/*
 * Gives the SMD pins of a component short legs that lead away from their pads, kept as each pin's
 * fanout path. BuildComponentRows groups the pins into sorted rows, and RowFanout goes over the
 * rows twice, choosing directions, distances and deviations from the row's place in the component
 * and the pins' links. Each attempt ends in PinInDirections, which looks for free escape points,
 * prices a leg to each in test mode and offers the cheapest first. Linked pins of one row may also
 * be joined directly. Router settings and the error live in the shared engine, so an attempt that
 * fails has to clear its error before the next step.
 */
#include "router/algorithms/component_fanout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "router/algorithms/connection_router.h"
#include "router/algorithms/fanout_offer.h"
#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/objects_in_box.h"
#include "router/algorithms/partner_route.h"
#include "router/algorithms/smd_ends.h"
#include "router/engine/board_redraw.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/via_types.h"

namespace lrt {

namespace {

// The lists built on this capacity need one entry more, because entry 0 holds the capacity and the
// objects start at 1.
constexpr int32_t kObjectCapacity = 2000;
constexpr int32_t kEscapeIn = 1, kEscapeOut = 2, kViaAtEnd = 8;
// These bits lie above the three level bits of a mode, so one number carries both: level 1 with a
// deviation to the left is 2 | 32 = 34.
constexpr int32_t kStraight = 16, kDeviateLeft = 32, kDeviateRight = 64;
constexpr int32_t kMostRows = 20, kMostPins = 999;
constexpr int32_t kBigRow = 2540000;          // width plus height of a long row
constexpr int32_t kChainReach = 279400;       // first to last pin of a same-net chain
constexpr int32_t kAdjacentAlign = 20;        // neighbours joined when aligned this close
constexpr int32_t kTripleAlign = 10;          // beyond half the row's thickness
constexpr int32_t kAcrossJoinMargin = 25400;  // beyond half the row's smaller extent

using Order = std::array<int32_t, 3>;
// The entries are the k of DeviationFlags, in the order in which they are tried.
constexpr Order kForward{1, 2, 3}, kBackward{3, 2, 1};
constexpr Order kStraightOnly{2, 0, 0};  // 0: no try

// Gives 0 for a pin without a known net or via type, so the via then adds nothing to the distances
// computed from it.
int32_t NetViaDiameter(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  const int32_t type = e.nets.Has(net) ? e.nets[net].viaType : 0;
  return e.viaTypes.Has(type) ? e.viaTypes[type].word[kViaDiameterWord] : 0;
}

int32_t NetWidth(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) ? e.nets[net].width : 0;
}

bool FanoutEnabled(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) && (e.nets[net].flags & kNetFanout);
}

int32_t FanoutLayer(const Engine& e, int32_t pin) {
  const int32_t l = FirstPadLayer(e.padStacks, e.nodes[pin]);
  return (e.nodes[pin].flags & kNodeMirrored) ? 31 - l : l;
}

// Edge flags of a box against the component's: 1 smallest x, 2 largest x,
// 8 smallest y, 4 largest y; the same bits as the escape directions toward
// those sides.
int32_t EdgeFlags(const BoundingBox& b, const BoundingBox& c) {
  return (b.x0 <= c.x0 ? kEscapeLeft : 0) | (b.x1 >= c.x1 ? kEscapeRight : 0) |
         (b.y0 <= c.y0 ? kEscapeDown : 0) | (b.y1 >= c.y1 ? kEscapeUp : 0);
}

// Works on a single direction only. Zero or a mask of several directions comes back unchanged,
// which FanRemainingPins relies on when it builds its list of tries.
int32_t OppositeSide(int32_t mask) {
  switch (mask) {
    case kEscapeLeft: return kEscapeRight;
    case kEscapeRight: return kEscapeLeft;
    case kEscapeUp: return kEscapeDown;
    case kEscapeDown: return kEscapeUp;
    default: return mask;
  }
}

// The deviation bits of try k in the direction: 1 toward smaller x or y,
// 2 straight, 3 toward larger x or y (a mask of several directions by its
// lowest one).
int32_t DeviationFlags(int32_t direction, int32_t k) {
  // Keeps the lowest set bit: a mask of left and up, 1 | 4 = 5, is treated as left. Left and right
  // of travel swap their meaning on opposite sides, hence the two cases.
  const int32_t lowest = direction & -direction;
  const bool towardSmaller = lowest == kEscapeLeft || lowest == kEscapeUp;
  switch (k) {
    case 1: return towardSmaller ? kDeviateLeft : kDeviateRight;
    case 2: return kStraight;
    case 3: return towardSmaller ? kDeviateRight : kDeviateLeft;
    default: return 0;
  }
}

int32_t LevelOf(int32_t mode) { return (mode & 4) ? 2 : (mode & 2) ? 1 : 0; }

int32_t LevelStep(const Engine& e, int32_t pin, int32_t mask, int32_t layer) {
  // The extra distance of one level. With a via radius of 300, a clearance of 200 and a width of
  // 250 it is 1000 for a mask that crosses the layer's preferred axis and 1500 for one that only
  // follows it.
  const int32_t rv = NetViaDiameter(e, pin) / 2, c = e.params.clearance, w = NetWidth(e, pin);
  const bool vertical = e.params.preferredAxis[layer & 31] == 2;
  const bool across = vertical ? (mask & 3) != 0 : (mask & 12) != 0;
  return across ? 2 * (rv + c) : 2 * (rv + c + w);
}

// The escape point beyond the pin's pad box in one direction: the level's
// distance, moved sideways by the deviation (at most the row's pitch).
Point EscapeAt(const Engine& e, int32_t pin, int32_t direction, int32_t mode, int32_t step, int32_t pitchX,
               int32_t pitchY) {
  const NodeEntry& n = e.nodes[pin];
  const BoundingBox pad = NodePadBox(e, pin);
  // Measured from the pad's edge to the via's centre: a minimum distance of 500, level 1 with a
  // step of 1000 and a via diameter of 600 give 1800.
  const int64_t d =
      int64_t{e.params.fan.minDistance} + LevelOf(mode) * int64_t{step} + NetViaDiameter(e, pin) / 2;
  // The sideways shift runs along y for left and right escapes and along x for up and down, so
  // each is capped by the pitch on that axis. Where that pitch is 0, as for a pin alone in its
  // row, the three deviations give the same point.
  const int64_t m = std::min(e.params.fan.deviation, pitchY), o = std::min(e.params.fan.deviation, pitchX);
  // Left of the escape direction is -y for -x, +y for +x, -x for +y, +x for -y.
  const int64_t side = (mode & kDeviateLeft) ? 1 : (mode & kDeviateRight) ? -1 : 0;
  const auto at = [](int64_t v) { return static_cast<int32_t>(v); };
  switch (direction) {
    case kEscapeLeft: return {at(pad.x0 - d), at(n.y - side * m)};
    case kEscapeRight: return {at(pad.x1 + d), at(n.y + side * m)};
    case kEscapeUp: return {at(n.x - side * o), at(pad.y1 + d)};
    default: return {at(n.x + side * o), at(pad.y0 - d)};
  }
}

// Test mode on the fanout layer: the cost of a one-bend leg from the pin to
// the point, its points in `leg`; 0 when none, -1 on an error.
int64_t TryEscapePoint(Engine& e, int32_t pin, Point point, int32_t layer, Polyline& leg) {
  RouterState& r = e.router;
  r.testMode = true;
  r.commitMode = false;
  r.axisRule = false;
  r.forcedLayer = layer;
  int32_t routed = 0;
  const bool ok = TryOneBendShapes(e, NodePoint(e.nodes[pin]), point, pin, routed);
  if (!ok) {
    // Finding no shape is a normal outcome, so its error is cleared and 0 returned. Another reason
    // is left in the engine for the caller to see.
    if (e.error.reason != kReasonNoCandidate && e.error.reason) return -1;
    e.error = {};
    return 0;
  }
  if (!routed || r.accepted.size() < 2) return 0;
  leg = r.accepted;
  // At least 1, because a cost of 0 would read as no leg.
  return std::max<int64_t>(r.acceptedCost, 1);
}

int32_t FirstPinOfComponent(const Engine& e, int32_t pin) {
  // Pins of a component stand next to each other in the node table, so stepping back while the
  // component stays the same reaches the first one.
  int32_t first = pin;
  while (e.nodes.Has(first - 1) && e.nodes[first - 1].component == e.nodes[pin].component) --first;
  return first;
}

// Row order: equal x by y, equal y by x, otherwise along the axis in which
// the two differ more (by y when they differ equally).
bool Before(const NodeEntry& a, const NodeEntry& b) {
  // Taken together the cases sort by ascending x + y, and by y where the sums are equal. From (0,
  // 0) to (10, -9) x differs more, so (0, 0) comes first, which agrees with the sums 0 and 1.
  if (a.x == b.x) return a.y < b.y;
  if (a.y == b.y) return a.x < b.x;
  const int64_t dx = std::llabs(int64_t{a.x} - b.x), dy = std::llabs(int64_t{a.y} - b.y);
  return dx > dy ? a.x < b.x : a.y < b.y;
}

struct Span {
  // The largest distances on each axis are kept separately and may come from different links.
  int64_t x = 0, y = 0;
  bool otherComponent = false;
};

// The fanout of one component: its rows and the pattern steps over them.
class RowFanout {
 public:
  RowFanout(Engine& e, int32_t startPin) : e_(e), c_(BuildComponentRows(e, startPin)) {
    for (int32_t r = 0; r < static_cast<int32_t>(c_.rows.size()); ++r)
      for (int32_t p : Pins(r)) rowOf_[p] = r;
  }

  const ComponentRows& Rows() const { return c_; }
  int32_t RowOf(int32_t pin) const {
    const auto it = rowOf_.find(pin);
    return it == rowOf_.end() ? -1 : it->second;
  }

  std::vector<int32_t> Pins(int32_t r) const {
    const FanoutRow& row = c_.rows[r];
    return {c_.sorted.begin() + row.start, c_.sorted.begin() + row.start + row.count};
  }

  int32_t Step(int32_t pin, int32_t mask) const { return LevelStep(e_, pin, mask, c_.layer); }

  Point Escape(int32_t pin, int32_t direction, int32_t mode, int32_t mask) const {
    const int32_t r = RowOf(pin);
    // A pin that is in no row gets a pitch of 0 and therefore escapes without a sideways shift.
    const int32_t px = r < 0 ? 0 : c_.rows[r].pitchX, py = r < 0 ? 0 : c_.rows[r].pitchY;
    return EscapeAt(e_, pin, direction, mode, Step(pin, mask), px, py);
  }

  bool PinInDirections(int32_t pin, int32_t mode, int32_t mask, int32_t& placed);
  void Run(int32_t mode);

 private:
  struct Candidate {
    Point point;
    int64_t cost;
    Polyline leg;
  };

  // A box as wide as it is high counts as vertical.
  bool Horizontal(int32_t r) const {
    const BoundingBox& b = c_.rows[r].box;
    return int64_t{b.x1} - b.x0 > int64_t{b.y1} - b.y0;
  }
  bool LayerVertical() const { return e_.params.preferredAxis[c_.layer & 31] == 2; }
  // True when the row runs along the layer's preferred axis, so that leaving the row sideways goes
  // against that axis.
  bool InLayerDirection(int32_t r) const { return Horizontal(r) != LayerVertical(); }
  int32_t Edges(int32_t r) const { return EdgeFlags(c_.rows[r].box, c_.box); }
  // Only a row on the upper edge alone goes down, and only one on the left edge alone goes right;
  // other rows go up or left. A single row that touches both edges therefore gets the same side
  // from Inward and Outward.
  int32_t Inward(int32_t r) const {
    const int32_t f = Edges(r);
    if (Horizontal(r)) return (f & kEscapeUp) && !(f & kEscapeDown) ? kEscapeDown : kEscapeUp;
    return (f & kEscapeLeft) && !(f & kEscapeRight) ? kEscapeRight : kEscapeLeft;
  }
  int32_t Outward(int32_t r) const {
    const int32_t f = Edges(r);
    if (Horizontal(r)) return (f & kEscapeUp) ? kEscapeUp : kEscapeDown;
    return (f & kEscapeLeft) ? kEscapeLeft : kEscapeRight;
  }
  // Pins are sorted upwards, so the first half tries the deviation toward smaller coordinates
  // first and the second half the one toward larger, which spreads the legs apart. Of five pins, 0
  // and 1 belong to the first half.
  static Order HalfOrder(int32_t t, int32_t n) { return t < n / 2 ? kForward : kBackward; }

  int32_t Net(int32_t pin) const { return e_.nets.Has(e_.nodes[pin].net) ? e_.nodes[pin].net : 0; }
  bool HasFanout(int32_t pin) const { return e_.nodes[pin].fanoutPath != 0; }

  // Calls f(other, unrouted, isPartner) for the pin's partner link and for
  // every pin of its net whose partner it is.
  template <class F>
  void ForEachLink(int32_t pin, F f) const {
    // A routed path is stored at the pin that holds the link, so the state of the partner link is
    // read from this pin and that of an incoming link from the other one. Two pins that name each
    // other as partner are reported twice.
    const NodeEntry& n = e_.nodes[pin];
    if (!Net(pin)) return;
    if (e_.nodes.Has(n.partner)) f(n.partner, !n.routedPath, true);
    for (int32_t p = e_.nets[n.net].firstPin; e_.nodes.Has(p); p = e_.nodes[p].nextInNet)
      if (p != pin && e_.nodes[p].partner == pin) f(p, !e_.nodes[p].routedPath, false);
  }
  bool SameComponent(int32_t pin) const { return e_.nodes[pin].component == c_.component; }
  bool SameRow(int32_t a, int32_t b) const { return RowOf(a) >= 0 && RowOf(a) == RowOf(b); }

  // Bits over the unrouted links: 1 within the component, 3 within its row
  // too, 4 to another component (the partner link read by the partner's
  // routed path).
  int32_t PinLinkKind(int32_t pin) const {
    // The result 4 alone means that the unrouted links all leave the component, which is what the
    // outward patterns ask for. A link inside the component turns it into 5 or 7, and 0 means that
    // nothing is left to route.
    int32_t kind = 0;
    ForEachLink(pin, [&](int32_t q, bool unrouted, bool partner) {
      if (partner) unrouted = !e_.nodes[q].routedPath;
      if (!unrouted) return;
      if (!SameComponent(q))
        kind |= 4;
      else
        kind |= SameRow(pin, q) ? 3 : 1;
    });
    return kind;
  }
  bool NoUnroutedLink(int32_t pin) const {
    // Stays true for a pin without a net, which has no links to visit.
    bool none = true;
    ForEachLink(pin, [&](int32_t, bool unrouted, bool) { none = none && !unrouted; });
    return none;
  }
  bool LinkInOwnRow(int32_t pin) const {
    bool found = false;
    ForEachLink(pin, [&](int32_t q, bool unrouted, bool) { found = found || (unrouted && SameRow(pin, q)); });
    return found;
  }
  bool LinkToOtherRow(int32_t pin) const {
    bool found = false;
    // Routed links count here too, unlike in LinkInOwnRow.
    ForEachLink(pin, [&](int32_t q, bool, bool) { found = found || (SameComponent(q) && !SameRow(pin, q)); });
    return found;
  }
  int32_t PartnerInOwnRow(int32_t pin) const {
    const NodeEntry& n = e_.nodes[pin];
    if (!Net(pin)) return 0;
    if (e_.nodes.Has(n.partner) && SameRow(pin, n.partner) && !n.routedPath) return n.partner;
    for (int32_t p = e_.nets[n.net].firstPin; e_.nodes.Has(p); p = e_.nodes[p].nextInNet)
      if (p != pin && e_.nodes[p].partner == pin && SameRow(pin, p) && !e_.nodes[p].routedPath) return p;
    return 0;
  }
  Span LinkSpan(int32_t pin) const {
    Span s;
    const NodeEntry& n = e_.nodes[pin];
    ForEachLink(pin, [&](int32_t q, bool, bool) {
      s.x = std::max<int64_t>(s.x, std::llabs(int64_t{e_.nodes[q].x} - n.x));
      s.y = std::max<int64_t>(s.y, std::llabs(int64_t{e_.nodes[q].y} - n.y));
      s.otherComponent = s.otherComponent || !SameComponent(q);
    });
    return s;
  }
  // The pin of the two whose partner is the other; 0 when neither.
  int32_t LinkHolder(int32_t a, int32_t b) const {
    if (e_.nodes[a].partner == b) return a;
    if (e_.nodes[b].partner == a) return b;
    return 0;
  }

  // The direction at the level with the deviations in the order; true when
  // the pin got its fanout.
  bool Try(int32_t pin, int32_t direction, int32_t level, const Order& order) {
    if (!direction) return false;
    for (int32_t k : order) {
      if (!k) continue;
      int32_t placed = 0;
      PinInDirections(pin, (1 << level) | DeviationFlags(direction, k), direction, placed);
      // A try that fails is no reason to stop, so its error is dropped and only `placed` decides.
      e_.error = {};
      if (placed) return true;
    }
    return false;
  }
  // Routes the linked pair directly on the fanout layer when the holder has
  // no path yet; false on an error.
  bool Join(int32_t a, int32_t b, int32_t limit) {
    const int32_t holder = LinkHolder(a, b);
    // True also when the two are not linked or the link is already routed, so a true result does
    // not say that a trace was laid.
    if (!holder || e_.nodes[holder].routedPath) return true;
    int32_t routed = 0;
    return RouteToPartnerOnLayers(e_, holder, routed, c_.layer, limit);
  }

  bool JoinAdjacentPartners(int32_t r);
  bool FanSharedTriples(int32_t r);
  bool FanSameNetGroups(int32_t r);
  void RepairRowPartners(int32_t r);
  bool FanRowLinksAcross(int32_t r);
  void FanOutwardStaggered(int32_t r);
  void FanOutwardWithFallback(int32_t r);
  void FanWidePitchRow(int32_t r, int64_t limit);
  void FanRemainingPins(int32_t r, int32_t mode);

  Engine& e_;
  ComponentRows c_;
  std::unordered_map<int32_t, int32_t> rowOf_;
};

bool RowFanout::PinInDirections(int32_t pin, int32_t mode, int32_t mask, int32_t& placed) {
  placed = 0;
  // A through-hole pin reaches every layer already.
  if (!FanoutEnabled(e_, pin) || !(e_.nodes[pin].flags & kNodeSmd)) return true;
  e_.router.currentNet = e_.nodes[pin].net;
  const int32_t r = RowOf(pin);
  // The row's box decides the edges, so its pins share the same allowed sides. A full-height row
  // on the left has the edges 1 | 4 | 8 = 13: with inward escapes only, 15 & ~13 = 2 leaves right.
  // With neither flag set no direction remains.
  const int32_t edges = EdgeFlags(r < 0 ? NodePadBox(e_, pin) : c_.rows[r].box, c_.box);
  const int32_t flags = e_.params.fan.flags;
  int32_t allowed = 0;
  if ((flags & kEscapeIn) && (flags & kEscapeOut))
    allowed = 15;
  else if (flags & kEscapeIn)
    allowed = 15 & ~edges;
  else if (flags & kEscapeOut)
    allowed = edges;
  mask &= allowed;
  std::vector<Candidate> candidates;
  for (int32_t direction : {kEscapeLeft, kEscapeRight, kEscapeUp, kEscapeDown}) {
    if (!(mask & direction)) continue;
    // EscapeSpotFree may move p onto an existing via of the net, so the leg must be routed to p as
    // it stands after that call.
    Point p = Escape(pin, direction, mode, mask);
    if (!EscapeSpotFree(e_, pin, p)) {
      e_.error = {};
      continue;
    }
    int64_t cost = 0;
    Polyline leg;
    {
      // The inner block ends the life of `parked` before the next direction and before the offers,
      // so it covers the test route alone.
      const ParkedRoutedPath parked(e_, pin);
      cost = TryEscapePoint(e_, pin, p, c_.layer, leg);
    }
    if (cost < 0) return false;
    if (cost > 0) candidates.push_back({p, cost, std::move(leg)});
  }
  if (candidates.empty()) return false;
  // A stable sort leaves directions of equal cost in the order left, right, up, down, so the
  // result does not vary between runs.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
  // Each leg is offered with its via at the end, so that the via keeps the
  // clearance from what the leg's pushes move as well.
  const bool endVia = (e_.params.fan.flags & kViaAtEnd) != 0;
  RouterState& rs = e_.router;
  bool ok = true;
  for (const Candidate& c : candidates) {
    rs.axisRule = false;
    rs.forcedLayer = c_.layer;
    int32_t accepted = 0;
    ok = OfferAsFanout(e_, pin, c.leg, endVia, accepted);
    // An error ends the loop as well as an accepted leg does; the dearer legs are reached only
    // when the cheaper ones were refused without an error.
    if (!ok || accepted) {
      placed = accepted;
      break;
    }
  }
  rs.axisRule = true;
  rs.forcedLayer = 0;
  return ok;
}

bool RowFanout::JoinAdjacentPartners(int32_t r) {
  const std::vector<int32_t> s = Pins(r);
  // Only direct neighbours in the sorted row are looked at; a pair with a foreign pin in between
  // is left to FanSharedTriples.
  for (std::size_t i = 0; i + 1 < s.size(); ++i)
    if (Net(s[i]) && Net(s[i]) == Net(s[i + 1]) && !Join(s[i], s[i + 1], kAdjacentAlign)) return false;
  return true;
}

bool RowFanout::FanSharedTriples(int32_t r) {
  const std::vector<int32_t> s = Pins(r);
  const BoundingBox& box = c_.rows[r].box;
  const int64_t thickness = Horizontal(r) ? int64_t{box.y1} - box.y0 : int64_t{box.x1} - box.x0;
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    const int32_t a = s[i], middle = s[i + 1], b = s[i + 2];
    if (!Net(a) || Net(a) != Net(b) || Net(middle) == Net(a)) continue;
    const int32_t holder = LinkHolder(a, b);
    if (!holder || e_.nodes[holder].routedPath) continue;
    // The middle pin needs its own way out before a and b are joined past it. If it has no fanout
    // and gets none here, the pair is not joined.
    if (!HasFanout(middle) && !NoUnroutedLink(middle)) {
      const int32_t kind = PinLinkKind(middle);
      int32_t direction = Inward(r);
      // In a row along the layer's axis, a middle pin whose open links all leave the component
      // goes outward, and others go inward.
      if (InLayerDirection(r)) {
        if (kind == 4) direction = Outward(r);
      } else if (kind & 4) {
        continue;  // links leaving the component: the triple is passed over
      }
      if (!Try(middle, direction, 0, kStraightOnly)) Try(middle, OppositeSide(direction), 0, kStraightOnly);
    }
    if (!HasFanout(middle)) continue;
    // A row 600 thick gives a limit of 300 + 10 = 310.
    if (!Join(a, b, static_cast<int32_t>(thickness / 2 + kTripleAlign))) return false;
  }
  return true;
}

bool RowFanout::FanSameNetGroups(int32_t r) {
  const std::vector<int32_t> s = Pins(r);
  const BoundingBox& box = c_.rows[r].box;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int32_t net = Net(s[i]);
    if (!net || HasFanout(s[i])) continue;
    bool later = false;
    int32_t direction = 0;
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      if (Net(s[j]) != net) continue;
      later = true;
      // Index 0 ends the walk, so v is the fanout's first vertex with a via or 0.
      int32_t v = e_.nodes[s[j]].fanoutPath;
      while (v && !e_.vertices[v].viaType) v = e_.vertices.NextLiveVertex(v);
      // A fanout without a via shows no side.
      if (!v) continue;
      const Vertex& via = e_.vertices[v];
      // Vias found on both sides set two bits; PinInDirections then prices both directions and
      // offers the cheaper one first. A via level with the row counts as up or right.
      if (Horizontal(r))
        direction |= via.y < box.y0 ? kEscapeDown : kEscapeUp;
      else
        direction |= via.x < box.x0 ? kEscapeLeft : kEscapeRight;
    }
    if (!later) continue;
    // When no later pin of the net shows a via, the group goes toward the inside of the component.
    if (!direction) direction = Inward(r);
    // Starts at i, so the pin that opened the group is fanned out with the rest, provided it has
    // an open link within the row.
    for (std::size_t j = i; j < s.size(); ++j)
      if (Net(s[j]) == net && !HasFanout(s[j]) && LinkInOwnRow(s[j])) Try(s[j], direction, 0, kForward);
  }
  return true;
}

void RowFanout::RepairRowPartners(int32_t r) {
  const std::vector<int32_t> s = Pins(r);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int32_t first = s[i], net = Net(first);
    if (!net || !e_.nodes.Has(e_.nodes[first].partner)) continue;
    int32_t incoming = 0, count = 0;
    ForEachLink(first, [&](int32_t q, bool, bool partner) {
      if (!partner) ++count, incoming = q;
    });
    if (count != 1) continue;
    const int32_t partner = e_.nodes[first].partner;
    // Exactly one of the two links must stay in the row. That makes `first` the end of a possible
    // chain, with the other link leading outside.
    if (SameRow(first, partner) == SameRow(first, incoming)) continue;
    const int32_t outside = SameRow(first, partner) ? incoming : partner;
    // The chain of the net's later pins in the row, each linked to the one
    // before it and to exactly one other pin.
    int32_t previous = first, last = first;
    bool chain = true;
    for (std::size_t j = i + 1; j < s.size() && chain; ++j) {
      const int32_t q = s[j];
      if (Net(q) != net) continue;
      bool linked = false;
      int32_t others = 0;
      // Each chain pin must link back to the one before it and have one further link, so the last
      // pin has a link beyond the chain as well.
      ForEachLink(q, [&](int32_t o, bool, bool) { o == previous ? linked = true : ++others; });
      chain = linked && others == 1;
      previous = last = q;
    }
    if (!chain || last == first ||
        Manhattan(NodePoint(e_.nodes[first]), NodePoint(e_.nodes[last])) > kChainReach)
      continue;
    // The outside link moves between the chain's ends; only an unrouted
    // link that the outside pin holds is moved, so that no other connection
    // is lost.
    if (SameRow(last, e_.nodes[last].partner)) {
      for (int32_t p = e_.nets[net].firstPin; e_.nodes.Has(p); p = e_.nodes[p].nextInNet) {
        NodeEntry& o = e_.nodes[p];
        if (o.partner == last && !SameRow(last, p) && !o.routedPath) {
          o.partner = first;
          break;
        }
      }
    } else if (e_.nodes[outside].partner == first && !e_.nodes[outside].routedPath) {
      e_.nodes[outside].partner = last;
    }
  }
}

bool RowFanout::FanRowLinksAcross(int32_t r) {
  const std::vector<int32_t> s = Pins(r);
  const int32_t inward = Inward(r);
  // These fanouts come before the joins below, which need the pins in between to have one.
  for (int32_t p : s)
    if (Net(p) && !HasFanout(p) && LinkToOtherRow(p)) Try(p, inward, 0, kForward);
  const BoundingBox& box = c_.rows[r].box;
  // A row of 600 by 9000 gives 300 + 25400 = 25700.
  const int64_t limit = std::min(int64_t{box.x1} - box.x0, int64_t{box.y1} - box.y0) / 2 + kAcrossJoinMargin;
  for (std::size_t t = 0; t < s.size(); ++t) {
    const int32_t q = PartnerInOwnRow(s[t]);
    if (!q) continue;
    const auto at = std::find(s.begin(), s.end(), q) - s.begin();
    const std::size_t lo = std::min<std::size_t>(t, at), hi = std::max<std::size_t>(t, at);
    bool between = true;
    // Neighbours have nothing between them and pass at once. Otherwise each pin in between must
    // have a fanout and still an open link, or the pair is not joined.
    for (std::size_t k = lo + 1; k < hi && between; ++k) between = HasFanout(s[k]) && !NoUnroutedLink(s[k]);
    if (between && !Join(s[t], q, static_cast<int32_t>(limit))) return false;
  }
  return true;
}

void RowFanout::FanOutwardStaggered(int32_t r) {
  const std::vector<int32_t> s = Pins(r);
  const int32_t n = static_cast<int32_t>(s.size());
  const int32_t outward = Outward(r);
  int32_t level = 0;
  bool previousOutward = false;
  for (int32_t t = 0; t < n; ++t) {
    const int32_t p = s[t];
    if (!Net(p) || HasFanout(p) || PinLinkKind(p) != 4) {
      previousOutward = false;
      continue;
    }
    // Successive pins that escape outward take the levels 0, 1, 0, 1, so that neighbouring escape
    // points do not sit side by side. A pin that is passed over or fails outward starts the
    // pattern again at 0.
    level = previousOutward ? 1 - level : 0;
    previousOutward = Try(p, outward, level, HalfOrder(t, n));
    if (!previousOutward) Try(p, OppositeSide(outward), 0, HalfOrder(t, n));
  }
}

void RowFanout::FanOutwardWithFallback(int32_t r) {
  const std::vector<int32_t> s = Pins(r);
  const int32_t n = static_cast<int32_t>(s.size());
  const int32_t outward = Outward(r);
  for (int32_t t = 0; t < n; ++t) {
    const int32_t p = s[t];
    if (!Net(p) || HasFanout(p) || PinLinkKind(p) != 4) continue;
    const Order order = HalfOrder(t, n);
    // Both sides are tried at the near level before either is tried at the far one.
    for (int32_t level : {0, 1})
      if (Try(p, outward, level, order) || Try(p, OppositeSide(outward), level, order)) break;
  }
}

void RowFanout::FanWidePitchRow(int32_t r, int64_t limit) {
  const std::vector<int32_t> s = Pins(r);
  const int32_t n = static_cast<int32_t>(s.size());
  const BoundingBox& box = c_.rows[r].box;
  const bool longRow = int64_t{box.x1} - box.x0 + (int64_t{box.y1} - box.y0) >= kBigRow;
  const int32_t outward = Outward(r);
  int32_t mask = 0, remembered = 0;
  for (int32_t t = 0; t < n; ++t) {
    const int32_t p = s[t];
    const Span span = LinkSpan(p);
    // Pins whose links all stay within the limit on both axes need no fanout, and neither do those
    // with nothing left to route.
    bool passed = !Net(p) || HasFanout(p) || NoUnroutedLink(p) || (span.x < limit && span.y < limit);
    if (!passed && !longRow) {
      // Along the layer a pin whose links stay within the limit across the
      // row is left to the router.
      if (Horizontal(r))
        passed = LayerVertical() && span.x < limit;
      else
        passed = !LayerVertical() && span.y < limit;
    }
    if (passed) {
      remembered = 0;
      continue;
    }
    mask |= outward;
    // `remembered` is the side the previous pin escaped to. After an outward escape the next pin
    // begins on the opposite side, and after an opposite one outward again, so the row alternates.
    // A pin that is passed over or not placed resets this.
    const int32_t first = mask == remembered ? OppositeSide(mask) : mask;
    const int32_t second = OppositeSide(first);
    const Order order = HalfOrder(t, n);
    remembered = 0;
    for (int32_t level : {0, 1}) {
      if (Try(p, first, level, order))
        remembered = first;
      else if (Try(p, second, level, order))
        remembered = second;
      if (remembered) break;
    }
  }
}

void RowFanout::FanRemainingPins(int32_t r, int32_t mode) {
  const std::vector<int32_t> s = Pins(r);
  const int32_t n = static_cast<int32_t>(s.size());
  if (n <= 1) return;
  const int32_t e = Edges(r);
  const bool horizontal = Horizontal(r);
  // u is the side preferred for the whole row: mostly along the layer's axis, but a row along that
  // axis which touches neither end of the component on it goes up or down, or left or right on a
  // vertical layer.
  int32_t u;
  if (!LayerVertical()) {
    if (!horizontal)
      u = (e & kEscapeLeft) ? kEscapeLeft : kEscapeRight;
    else
      u = (e & kEscapeLeft)    ? kEscapeLeft
          : (e & kEscapeRight) ? kEscapeRight
          : (e & kEscapeUp)    ? kEscapeDown
                               : kEscapeUp;
  } else {
    if (horizontal)
      u = (e & kEscapeUp) ? kEscapeUp : kEscapeDown;
    else
      u = (e & kEscapeUp)     ? kEscapeUp
          : (e & kEscapeDown) ? kEscapeDown
          : (e & kEscapeLeft) ? kEscapeRight
                              : kEscapeLeft;
  }
  const int64_t wrong = e_.params.wrongLimit;
  for (int32_t t = 0; t < n; ++t) {
    const int32_t p = s[t];
    if (HasFanout(p) || NoUnroutedLink(p)) continue;
    const Span span = LinkSpan(p);
    // The pin is passed over only when its links stay within the limit on both axes.
    if (span.x <= wrong && span.y <= wrong) continue;
    // A neighbour of the same net that already has a fanout serves this pin too.
    if (t > 0 && Net(s[t - 1]) == Net(p) && HasFanout(s[t - 1])) continue;
    const int32_t f = EdgeFlags(NodePadBox(e_, p), c_.box);
    int32_t v;
    // Inner pins alternate their second direction by position, while the two end pins take theirs
    // from the component edges that their own pad touches.
    if (t > 0 && t < n - 1) {
      if (horizontal)
        v = u | (t % 2 == 0 ? kEscapeDown : kEscapeUp);
      else
        v = u | (t % 2 != 0 ? kEscapeRight : kEscapeLeft);
    } else if (f & (kEscapeLeft | kEscapeRight)) {
      v = !(f & kEscapeRight)                       ? u | kEscapeLeft
          : !(f & kEscapeLeft)                      ? u | kEscapeRight
          : (!(f & kEscapeUp) || (f & kEscapeDown)) ? u | kEscapeDown
                                                    : u | kEscapeUp;
    } else {
      v = (!(f & kEscapeUp) || (f & kEscapeDown)) ? u | kEscapeDown : u | kEscapeUp;
    }
    // When v holds two directions, OppositeSide returns it unchanged and so do the values derived
    // from it, leaving a single try. When v is left alone, right follows, and then the upper or
    // lower edge if the pad touches one.
    const int32_t opposite = OppositeSide(v);
    int32_t across = opposite;
    if (opposite == kEscapeLeft || opposite == kEscapeRight)
      across = (f & kEscapeUp) ? kEscapeUp : (f & kEscapeDown) ? kEscapeDown : 0;
    else if (opposite == kEscapeUp || opposite == kEscapeDown)
      across = (f & kEscapeLeft) ? kEscapeLeft : (f & kEscapeRight) ? kEscapeRight : 0;
    const int32_t back = OppositeSide(across);
    std::vector<int32_t> tries{v};
    for (int32_t d : {opposite, across, (f & back) ? back : 0})
      if (d && d != tries.back()) tries.push_back(d);
    for (int32_t d : tries) {
      int32_t placed = 0;
      PinInDirections(p, mode, d, placed);
      e_.error = {};
      if (placed) break;
    }
  }
}

void RowFanout::Run(int32_t mode) {
  const bool shared = (e_.params.fan.flags & kFanShared) != 0;
  const int32_t rows = static_cast<int32_t>(c_.rows.size());
  for (int32_t r = 0; r < rows; ++r) {
    const FanoutRow& row = c_.rows[r];
    // Small components with a wide pitch take the simpler pattern; a row of one or two pins there
    // goes straight to the general one.
    if (WidePitchRow(c_, row)) {
      if (row.count <= 2) {
        FanRemainingPins(r, mode);
        continue;
      }
      // If a join fails, the row is left for now; the second pass below visits it again.
      if (shared && (!JoinAdjacentPartners(r) || !FanSameNetGroups(r))) continue;
      FanWidePitchRow(r, 300);
      continue;
    }
    if (shared && (!JoinAdjacentPartners(r) || !FanSharedTriples(r))) continue;
    // The order matters: the partners are rearranged first, since the link tests that follow read
    // them, and the outward pass takes the pins that the inward one left over.
    if (InLayerDirection(r)) {
      RepairRowPartners(r);
      if (FanRowLinksAcross(r)) FanOutwardWithFallback(r);
    } else if (JoinAdjacentPartners(r) && FanSameNetGroups(r)) {
      FanOutwardStaggered(r);
    }
  }
  // The second pass fills gaps, since pins that have a fanout are passed over. The smaller limit
  // of 50 lets in pins whose links were too short for the first pass.
  for (int32_t r = 0; r < rows; ++r) {
    if (WidePitchRow(c_, c_.rows[r])) FanWidePitchRow(r, 50);
    FanRemainingPins(r, mode);
  }
  e_.error = {};
}

}  // namespace

BoundingBox NodePadBox(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  BoundingBox box{n.x, n.y, n.x, n.y};
  bool any = false;
  for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
    if (PadItemsOnLayer(e.padStacks, n, l) <= 0) continue;
    const BoundingBox b = PadBoxOnLayer(e.padStacks, e.padStackItems, n, l);
    // The first pad box replaces the node's point instead of being merged with it, so a pad that
    // lies off the node's position does not stretch the box. A node without pads keeps the point.
    box = any ? Union(box, b) : b;
    any = true;
  }
  return box;
}

ComponentRows BuildComponentRows(const Engine& e, int32_t startPin) {
  ComponentRows c;
  if (!e.nodes.Has(startPin) || !e.nodes[startPin].component) return c;
  c.startPin = startPin;
  c.component = e.nodes[startPin].component;
  c.layer = FanoutLayer(e, startPin);
  std::vector<int32_t> considered;
  // The scan only goes forward, so startPin has to be the first pin of the component or the
  // earlier ones are left out.
  for (int32_t p = startPin; e.nodes.Has(p) && e.nodes[p].component == c.component; ++p) {
    const NodeEntry& n = e.nodes[p];
    if (!e.padStacks.Has(n.padStack)) continue;
    auto row =
        std::find_if(c.rows.begin(), c.rows.end(), [&](const FanoutRow& r) { return r.group == n.group; });
    const BoundingBox box = NodePadBox(e, p);
    if (row == c.rows.end()) {
      // A further group beyond the twentieth ends the scan and drops the last row as well, leaving
      // 19. Pins of the dropped row stay in the component's box but belong to no row.
      if (static_cast<int32_t>(c.rows.size()) == kMostRows) {
        c.rows.resize(kMostRows - 1);
        break;
      }
      c.rows.push_back({n.group, 0, p, 0, 0, 0, box});
      // push_back may reallocate the rows, which would leave the old iterator dangling.
      row = c.rows.end() - 1;
    }
    ++row->count;
    row->box = Union(row->box, box);
    c.box = considered.empty() ? box : Union(c.box, box);
    considered.push_back(p);
    if (static_cast<int32_t>(considered.size()) == kMostPins) break;
  }
  c.considered = static_cast<int32_t>(considered.size());
  for (FanoutRow& row : c.rows) {
    // The rows lie one after another in `sorted`, each as the slice from start over count entries.
    row.start = static_cast<int32_t>(c.sorted.size());
    for (int32_t p : considered)
      if (e.nodes[p].group == row.group) c.sorted.push_back(p);
    row.count = static_cast<int32_t>(c.sorted.size()) - row.start;
    // Insertion sort: the row order is not a strict weak order for pins
    // off a line.
    for (std::size_t i = row.start + 1; i < c.sorted.size(); ++i)
      for (std::size_t j = i;
           j > static_cast<std::size_t>(row.start) && Before(e.nodes[c.sorted[j]], e.nodes[c.sorted[j - 1]]);
           --j)
        std::swap(c.sorted[j], c.sorted[j - 1]);
    // The pitch is taken from the first two sorted pins and stands for the whole row; a row of one
    // pin keeps 0. Pins at (1000, 500) and (1000, 1770) give 0 and 1270.
    if (row.count >= 2) {
      const NodeEntry& a = e.nodes[c.sorted[row.start]];
      const NodeEntry& b = e.nodes[c.sorted[row.start + 1]];
      row.pitchX = static_cast<int32_t>(std::llabs(int64_t{a.x} - b.x));
      row.pitchY = static_cast<int32_t>(std::llabs(int64_t{a.y} - b.y));
    }
  }
  return c;
}

bool WidePitchRow(const ComponentRows& c, const FanoutRow& row) {
  // With three or more rows no row counts as wide, whatever its pitch.
  return (row.pitchX > kFinePitch || row.pitchY > kFinePitch) && c.rows.size() <= 2;
}

int32_t EscapeLevelStep(const Engine& e, int32_t pin, int32_t mask) {
  return LevelStep(e, pin, mask, FanoutLayer(e, pin));
}

Point EscapePoint(const Engine& e, int32_t pin, int32_t direction, int32_t mode) {
  // The whole component is grouped again, because the sideways shift depends on the pitch of the
  // pin's row.
  const ComponentRows c = BuildComponentRows(e, FirstPinOfComponent(e, pin));
  int32_t px = 0, py = 0;
  for (const FanoutRow& row : c.rows)
    if (std::find(c.sorted.begin() + row.start, c.sorted.begin() + row.start + row.count, pin) !=
        c.sorted.begin() + row.start + row.count)
      px = row.pitchX, py = row.pitchY;
  return EscapeAt(e, pin, direction, mode,
                  LevelStep(e, pin, direction, c.layer ? c.layer : FanoutLayer(e, pin)), px, py);
}

bool EscapeSpotFree(Engine& e, int32_t pin, Point& point) {
  const int32_t extra = WidestExtraClearance(e);
  // Half the size of the search box: a via of 600, a width of 250 and a clearance of 200 give 600
  // + 250 + 400 = 1250, plus the widest extra clearance.
  const int32_t a = NetViaDiameter(e, pin) + NetWidth(e, pin) + 2 * e.params.clearance + extra;
  const BoundingBox via{point.x - a, point.y - a, point.x + a, point.y + a};
  const Point at = NodePoint(e.nodes[pin]);
  const BoundingBox corridor = Union(via, BoundingBox{at.x, at.y, at.x, at.y});
  std::vector<BoxObject> block(kObjectCapacity + 1);
  block[0].kind = kObjectCapacity;
  ObjectList outline(block.data());
  // The corridor reaches from the pin to the spot, so an escape that would lead over the board's
  // edge is refused. False also stands for a failed search, so callers that go on have to clear
  // the error.
  if (!CollectOutlineInBox(e, outline, corridor) || outline.Count() > 0) return false;
  block.assign(kObjectCapacity + 1, {});
  block[0].kind = kObjectCapacity;
  ObjectList objects(block.data());
  if (!CollectObjectsInBox(e, objects, via, e.params.enabledLayers)) return false;
  int32_t r = e.params.clearance + NetViaDiameter(e, pin) / 2;
  // Rounds up to an even number, for example 501 to 502.
  r += r % 2;
  const int32_t net = e.nodes[pin].net;
  // A via of the net nearby takes the escape, the one nearest the pin first;
  // so does one of the pin's own routed path, whose drill a new via beside
  // it would break into. A bare hole takes none (a trace ending on it is
  // drilled away) and keeps the spot from a new via below.
  int32_t best = 0;
  int64_t bestDistance = 0;
  for (int32_t i = 1; i <= objects.Count(); ++i) {
    const BoxObject& o = objects[i];
    if (o.kind != kObjectVia || e.nodes[o.node].net != net) continue;
    if (!IsDesignViaType(e.viaTypes, e.vertices[o.object].viaType)) continue;
    const Point v = PointOf(e.vertices[o.object]);
    const int64_t d = Manhattan(v, at);
    if (std::llabs(int64_t{v.x} - point.x) <= r && std::llabs(int64_t{v.y} - point.y) <= r &&
        (!best || d < bestDistance))
      best = o.object, bestDistance = d;
  }
  // Returns before the obstacle test, since the net's own via already stands there and would
  // otherwise count as an obstacle.
  if (best) {
    point = PointOf(e.vertices[best]);
    return true;
  }
  for (int32_t i = 1; i <= objects.Count(); ++i) {
    const BoxObject& o = objects[i];
    // Segments of the pin's own net and the pin's own items do not block, but a via does even if
    // it belongs to the net.
    if (o.kind == kObjectSegment && e.nodes[o.node].net == net) continue;
    if (o.node == pin && o.kind != kObjectVia) continue;
    // The extra clearance of the pair is looked up only when some extra clearance exists. The
    // comparison is inclusive, so an object exactly at the reach still blocks.
    const int64_t reach = int64_t{r} + (extra ? ExtraClearance(e, pin, o.node) : 0);
    if (o.x0 <= point.x + reach && o.x1 >= point.x - reach && o.y0 <= point.y + reach &&
        o.y1 >= point.y - reach)
      return false;
  }
  return true;
}

bool FanoutPinInDirections(Engine& e, int32_t pin, int32_t mode, int32_t mask, int32_t& placed) {
  // Even a single pin needs the rows of the whole component, as its pitch and its allowed sides
  // come from them.
  RowFanout fanout(e, FirstPinOfComponent(e, pin));
  return fanout.PinInDirections(pin, mode, mask, placed);
}

bool FanoutComponent(Engine& e, int32_t startPin, int32_t mode) {
  if (!e.nodes.Has(startPin) || !e.nodes[startPin].component) return true;
  // Run clears the error at its end, so pins left without a fanout are not reported; they simply
  // have no fanout path.
  RowFanout(e, startPin).Run(mode);
  return true;
}

void RemoveComponentFanouts(Engine& e, int32_t firstPin) {
  const int32_t component = e.nodes.Has(firstPin) ? e.nodes[firstPin].component : 0;
  if (!component) return;
  // Walks forward from the given pin, so pins of the component before it keep their fanouts.
  for (int32_t p = firstPin; e.nodes.Has(p) && e.nodes[p].component == component; ++p)
    if (e.nodes[p].fanoutPath) RemoveFanoutPath(e, p);
}

}  // namespace lrt
