/*
 * Finds what lies at a board point and describes it in words. ProbeAroundPoint fills the conflict
 * list, then GrowingPick runs pickers over it with widening squares, so the probe has to come
 * first; a picker takes the first matching entry in the list, not the nearest. PickRatsnestLine
 * does without that list: it walks the selected net's pins and measures the distance to each
 * unrouted pin's line to its partner.
 */
#include "router/engine/picking.h"
#include "router/engine/clearance_probe.h"

#include <cstdio>
#include <cstdlib>

#include "platform/kernel.h"
#include "router/engine/engine.h"

namespace lrt {

namespace {

bool EntryInSquare(const ConflictEntry& c, int32_t x, int32_t y, int32_t r) {
  return BoxesOverlap({c.xLow, c.yLow, c.xHigh, c.yHigh}, {x - r, y - r, static_cast<int32_t>(int64_t{x} + r),
                                                           static_cast<int32_t>(int64_t{y} + r)});
}

template <class F>
int32_t FirstEntry(const Engine& e, F accept) {
  const ConflictEntry* entries = e.conflicts.Entries();
  if (!entries) return 0;
  // Entries are numbered from 1, which leaves 0 free to mean no match.
  for (int32_t i = 1; i <= e.conflicts.count; ++i)
    if (accept(entries[i])) return i;
  return 0;
}

// The first path entry in the square, the board outline's too or not.
int32_t PickPathEntry(Engine& e, int32_t x, int32_t y, int32_t r, bool outline) {
  const int32_t i = FirstEntry(e, [&](const ConflictEntry& c) {
    return c.kind != kConflictPad && (outline || !(e.nodes[c.node].flags & kNodeOutline)) &&
           EntryInSquare(c, x, y, r);
  });
  if (!i) return 0;
  // Set on a hit alone; after a miss or a pad pick it still holds the earlier vertex.
  e.pickedVertex = e.conflicts.Entries()[i].object;
  return e.conflicts.Entries()[i].node;
}

}  // namespace

int32_t PickPad(Engine& e, int32_t x, int32_t y, int32_t r) {
  const int32_t i = FirstEntry(
      e, [&](const ConflictEntry& c) { return c.kind == kConflictPad && EntryInSquare(c, x, y, r); });
  return i ? e.conflicts.Entries()[i].node : 0;
}

int32_t PickPlainPad(Engine& e, int32_t x, int32_t y, int32_t r) {
  const int32_t i = FirstEntry(e, [&](const ConflictEntry& c) {
    return c.kind == kConflictPad && !(e.nodes[c.node].flags & kNodeBoardCopper) && EntryInSquare(c, x, y, r);
  });
  return i ? e.conflicts.Entries()[i].node : 0;
}

int32_t PickPath(Engine& e, int32_t x, int32_t y, int32_t r) { return PickPathEntry(e, x, y, r, true); }

int32_t PickPinPath(Engine& e, int32_t x, int32_t y, int32_t r) { return PickPathEntry(e, x, y, r, false); }

std::optional<int64_t> RatsnestLineDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t px,
                                            int32_t py, int32_t tolerance) {
  int64_t ax = x0, ay = y0, bx = x1, by = y1;
  // Ordered by x, so that on a sloped line m below is positive and just y can rise or fall.
  if (bx < ax) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const int64_t x = px, y = py, tol = tolerance;
  int64_t distance;
  if (ax == bx) {
    // On an upright or level line the tolerance does not stretch the ends, unlike the sloped case,
    // whose box is widened by it on all sides.
    if (y < std::min(ay, by) || y > std::max(ay, by)) return std::nullopt;
    distance = std::llabs(ax - x);
  } else if (ay == by) {
    if (x < ax || x > bx) return std::nullopt;
    distance = std::llabs(ay - y);
  } else {
    if (x < ax - tol || x > bx + tol) return std::nullopt;
    const int64_t a = x - ax, m = bx - ax;
    int64_t u, k;
    if (ay < by) {
      if (y < ay - tol || y > by + tol) return std::nullopt;
      u = (y - ay) - a;
      k = (by - ay) - m;
    } else {
      if (y > ay + tol || y < by - tol) return std::nullopt;
      // A falling line is mirrored in y, so one formula serves both slopes.
      u = (ay - y) - a;
      k = (ay - by) - m;
    }
    // Point and line end are turned by 45 degrees in whole numbers and the gap is taken across the
    // diagonal, so it comes near the perpendicular distance without equalling it. Line (0,0) to
    // (200,100), point (100,60): a = 100, u = -40, k = -100, divisor = 150 * 141 / 100 = 211. The
    // first term is 112 * -72 / 211 = -38, the second -28, the distance 10.
    const int64_t divisor = (m + k / 2) * 141 / 100;
    if (divisor == 0) return std::nullopt;
    distance = std::llabs((a + u / 2) * 141 / 100 * (k * 72 / 100) / divisor - u * 72 / 100);
  }
  if (distance > tol) return std::nullopt;
  return distance;
}

int32_t PickRatsnestLine(const Engine& e, int32_t x, int32_t y, int32_t tolerance) {
  const int32_t net = e.params.selectedNet;
  if (!e.nets.Has(net)) return 0;
  int32_t best = 0;
  int64_t bestDistance = 0;
  for (int32_t p = e.nets[net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet) {
    const NodeEntry& n = e.nodes[p];
    if (!e.nodes.Has(n.partner) || n.routedPath) continue;
    const NodeEntry& q = e.nodes[n.partner];
    const auto d = RatsnestLineDistance(n.x, n.y, q.x, q.y, x, y, tolerance);
    // The comparison is strict: of lines equally near, the pin earlier in the net wins.
    if (d && (!best || *d < bestDistance)) {
      best = p;
      bestDistance = *d;
    }
  }
  return best;
}

bool ProbeAroundPoint(Engine& e, int32_t x, int32_t y, int32_t width) {
  // A segment of no length, both ends on the point.
  Segment probe{x, y, x, y, width, 0};
  return CollectConflicts(e, probe);
}

int32_t GrowingPick(Engine& e, int32_t x, int32_t y, std::initializer_list<Picker> pickers) {
  // All pickers are tried at one radius before the next, so a smaller radius outranks their order.
  for (int32_t r = kFirstPickRadius; r <= kLastPickRadius; r += kPickRadiusStep)
    for (Picker pick : pickers)
      if (const int32_t node = pick(e, x, y, r)) return node;
  return 0;
}

std::optional<std::string> ObjectText(Engine& e, int32_t node) {
  const NodeEntry& n = e.nodes[node];
  char text[kObjectTextBytes];
  // Tested first, as the outline's text needs no kernel read.
  if (n.flags & kNodeOutline) return std::string(" OutLine. ");
  NetRecord net;
  if (n.net && N_ReadNet(n.net, net) != 1) {
    e.error.Fail(kLocKernelReads, kReasonReadNet);
    return std::nullopt;
  }
  // A null pointer is not valid for %s, so a missing name prints as empty.
  const char* netName = n.net && net.name ? net.name : "";
  if (!n.component && (n.flags & kNodeBoardCopper)) {
    if (!n.net) return std::string(" Keep of Zone. ");
    std::snprintf(text, sizeof text, "Copper. Net = \"%s\" HardLink = %d, idByPrim = %d", netName, n.hardLink,
                  n.partner);
    return std::string(text);
  }
  LayoutComponentRecord comp;
  if (L_ReadComponent(n.component, comp) != 1) {
    e.error.Fail(kLocKernelReads, kReasonReadComponent);
    return std::nullopt;
  }
  const char* compName = comp.name ? comp.name : "";
  if (n.net)
    std::snprintf(
        text, sizeof text,
        " Net = \"%s\", Component = \"%s\", Pin number = %d ,HardLink = %d, idByPrim = %d, idNode=%d",
        netName, compName, n.pinNumber, n.hardLink, n.partner, node);
  else
    std::snprintf(text, sizeof text, " Component = \"%s\", Pin number = %d, idNode = %d", compName,
                  n.pinNumber, node);
  return std::string(text);
}

}  // namespace lrt
