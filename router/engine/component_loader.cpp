/*
 * Builds the engine's node table from the kernel's layout. LoadComponents runs first: it checks
 * the front end's values, allocates the tables and reads each shown component, while LoadFootprint
 * keeps one unturned copy of the entries per footprint. BuildPinTable then turns those entries
 * into board positions and threads a single next free node index through pins, board copper, fixed
 * copper and finally the board outline. Node 0 means none, so the copper loaders return 0 for
 * failure and otherwise the next free index. Tables count from 1, and the footprint tables are
 * released once the nodes exist.
 */
#include "router/engine/component_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "router/engine/engine.h"
#include "router/engine/fixed_copper.h"
#include "router/engine/kernel_items.h"
#include "router/engine/outline_records.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/pad_stack_table.h"
#include "router/engine/shapes.h"
#include "router/engine/value_range.h"

namespace lrt {

namespace {

// Upper bound of the pitch BuildPinGroups looks for. A component with one pin, or with no two
// consecutive pins nearer than this, keeps it as its pitch with both pitch components 0.
constexpr int32_t kPitchLimit = 508000;
constexpr int32_t kGroupMargin = 2540;
// Radius of the single circle item shared by the point nodes of board copper and by the outline
// node.
constexpr int32_t kPointRadius = 2;

// Bit l is set when the pad stack has an item on layer l; word index and bit number are the same
// layer number.
int32_t LayerMaskOf(const PadStackEntry& p) {
  int32_t mask = 0;
  for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
    if (p.word[l]) mask |= 1 << l;
  return mask;
}

// Every copper layer of the board.
constexpr int32_t kAllCopperLayers = ((1 << (kLastCopperLayer + 1)) - 1) & ~((1 << kFirstCopperLayer) - 1);

// Restores a component's display attributes when loading its footprint ends,
// on every exit.
class DisplayRestorer {
 public:
  // Takes rotation and side from the record read before the change, then turns the component to
  // rotation 0, side 0. The entries read while this object lives are therefore in the footprint's
  // own frame, and one copy serves each component using it.
  DisplayRestorer(int32_t component, const LayoutComponentRecord& r)
      : component_(component), rotation_(r.rotation), side_((r.status & KRN_COMP_SOLDER_SIDE) ? 1 : 0) {
    L_ChangeCompDispAttr(component_, 0, 0);
  }
  ~DisplayRestorer() { L_ChangeCompDispAttr(component_, rotation_, side_); }
  // A copy would restore the attributes a second time when it is destroyed.
  DisplayRestorer(const DisplayRestorer&) = delete;
  DisplayRestorer& operator=(const DisplayRestorer&) = delete;

 private:
  int32_t component_, rotation_, side_;
};

// "component <name>" as the messages name it.
std::string ComponentName(const LayoutComponentRecord& r) {
  return std::string("component ") + (r.name ? r.name : "?");
}

// The values the front end set before the load.
bool CheckParameterValues(Engine& e) {
  const BoardFrame& b = e.params.board;
  return CheckValues(e.error, kLocLoadComponents, "board frame",
                     {{"x0", b.x0}, {"y0", b.y0}, {"x1", b.x1}, {"y1", b.y1}, {"cell size", b.cellSize}}) &&
         CheckValues(e.error, kLocLoadComponents, "routing parameters",
                     {{"clearance", e.params.clearance},
                      {"power width", e.params.powerWidth},
                      {"signal width", e.params.signalWidth}});
}

}  // namespace

namespace {

Point Pos(const NodeEntry& n) { return {n.x, n.y}; }

// The square of side 2r centred on p.
BoundingBox Around(Point p, int32_t r) { return {p.x - r, p.y - r, p.x + r, p.y + r}; }

}  // namespace

// Reads a footprint through the first component that uses it; later components find entryCount set
// and return at once. The entries are stored as offsets from the component, which BuildPinTable
// turns by each component's own angle and side.
bool LoadFootprint(Engine& e, int32_t component, const LayoutComponentRecord& record) {
  const int32_t symbol = record.packageId;
  if (symbol < 1 || symbol >= kSymbCapacity) return e.error.Fail(kLocLoadFootprint, kReasonFootprintId);
  SymbEntry& footprint = e.symbs[symbol];
  if (footprint.entryCount != 0) return true;
  // Pad stack numbers are looked up in this footprint's own kernel map, so mappings left by the
  // previous footprint must be cleared before any number is looked up.
  std::fill(e.padStackMap.Data(), e.padStackMap.Data() + e.padStackMap.Capacity(), 0);
  // Entry l of the footprint is found at firstEntry + l - 1. This holds because its entries are
  // appended without a gap or anything between them.
  footprint.firstEntry = e.sentryCount + 1;
  const int32_t kernelMap = S_SymbolPadStackMap(symbol);
  DisplayRestorer restorer(component, record);
  const std::string name = ComponentName(record);
  int32_t k = 1;
  // Entry numbers run from 1 until the kernel has no further one. The record is emptied before
  // each read so that nothing of the previous pin carries over.
  for (SymbolEntryRecord r; L_ReadEntry(component, k, r) == 1; ++k, r = {}) {
    if (!CheckValues(e.error, kLocLoadFootprint, name + " pin " + std::to_string(k),
                     {{"x", r.x}, {"y", r.y}}))
      return false;
    const int32_t number = r.padStackIndex;
    if (number < 0 || number >= kPadStackMapWords) return e.error.Fail(kLocLoadFootprint, kReasonPadStacks);
    int32_t padStack = e.padStackMap[number];
    const bool isNew = padStack == 0;
    // A number met for the first time gets a new engine pad stack; later pins with the same number
    // share it, so its items are read once per footprint.
    if (isNew && !(padStack = NewPadStack(e, kLocLoadFootprint))) return false;
    if (e.sentryCount + 1 > kSEntryLimit) return e.error.Fail(kLocLoadFootprint, kReasonFootprintEntries);
    if (isNew) {
      e.padStackMap[number] = padStack;
      if (!ReadPadStackItems(e, padStack, OM_Object(kernelMap, number), symbol, kAllCopperLayers,
                             kLocLoadFootprint, name))
        return false;
    }
    // A pad stack without copper gives its entries no pad, however many use it.
    e.sentries[++e.sentryCount] = {r.x - record.x, r.y - record.y, WholeDegrees(r.rotation),
                                   HasCopper(e.padStacks[padStack]) ? padStack : 0};
  }
  // k stands at the first number that could not be read: after three pins it is 4, giving a count
  // of 3. The count is set last because a nonzero count marks the footprint as loaded.
  footprint.entryCount = k - 1;
  return true;
}

// Entry point of the load. On false, e.error holds the place and reason, and the tables may be
// partly filled.
bool LoadComponents(Engine& e) {
  if (!CheckParameterValues(e)) return false;
  if (!LoadOutlineRecords(e.outline, e.outlineCount, e.error)) return false;
  for (int32_t i = 1; i <= e.outlineCount; ++i)
    if (!CheckValues(e.error, kLocLoadComponents, "board outline",
                     {{"x", e.outline[i].x}, {"y", e.outline[i].y}}))
      return false;
  if (uint32_t r = e.comps.Allocate(kCompCapacity)) return e.error.Fail(kLocLoadComponents, r);
  // The first allocation that fails leaves its code in r, which skips the remaining ones and is
  // reported as the reason.
  uint32_t r = e.symbs.Allocate(kSymbCapacity);
  if (!r) r = e.sentries.Allocate(kSEntryCapacity);
  if (!r) r = e.padStacks.Allocate(kPadStackCapacity);
  if (!r) r = e.padStackItems.Allocate(kPadStackItemCapacity);
  if (!r) r = e.padStackMap.Allocate(kPadStackMapWords);
  if (r) return e.error.Fail(kLocFootprintTables, r);
  e.sentryCount = 0;
  e.padStackCount = 0;
  e.padStackItemCount = kPointItem;  // items are taken from 2 on
  e.compCount = 0;

  int32_t largest = 0;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
    // The id indexes the component table directly, so it must be in range before anything is
    // stored under it.
    if (id < 1 || id >= kCompCapacity) return e.error.Fail(kLocLoadComponents, kReasonComponentId);
    LayoutComponentRecord rec;
    if (L_ReadComponent(id, rec) != 1) return e.error.Fail(kLocLoadComponents, kReasonReadComponent);
    // A component that is not shown gets no entry, does not count as placed and has no footprint
    // loaded.
    if (!(rec.status & KRN_COMP_SHOWN)) continue;
    if (!CheckValues(e.error, kLocLoadComponents, ComponentName(rec), {{"x", rec.x}, {"y", rec.y}}))
      return false;
    const bool mirrored = (rec.status & KRN_COMP_SOLDER_SIDE) != 0;
    // The angle keeps whole degrees and the last field the thousandths left over, brought into 0
    // to 999 for negative rotations too: -90500 gives -500, then 500. firstNode stays 0 until
    // BuildPinTable fills it.
    e.comps[id] = {rec.x,         rec.y, WholeDegrees(rec.rotation),         mirrored ? 1 : 0,
                   rec.packageId, 0,     (rec.rotation % 1000 + 1000) % 1000};
    ++e.compCount;
    largest = std::max(largest, id);
    if (!LoadFootprint(e, id, rec)) return false;
  }
  // Ids may have gaps, so the table is cut at the largest id and not at the number of components.
  // BuildPinTable takes its loop bound from the resulting capacity.
  if (uint32_t shrink = e.comps.ShrinkTo(largest)) return e.error.Fail(kLocLoadComponents, shrink);
  if (e.compCount == 0) return e.error.Fail(kLocLoadComponents, kReasonNoPlacedComponent);
  return BuildPinTable(e);
}

// Needs the component, footprint and pad stack tables of LoadComponents. Each component's pins
// take consecutive nodes, which BuildPinGroups relies on; the outline node comes last, so its
// index is also nodeCount.
bool BuildPinTable(Engine& e) {
  if (uint32_t r = e.nodes.Allocate(kNodeCapacity)) return e.error.Fail(kLocNodeTable, r);
  int32_t next = 1;
  for (int32_t id = 1; id < e.comps.Capacity(); ++id) {
    CompEntry& c = e.comps[id];
    if (!c.footprint) continue;
    const SymbEntry& footprint = e.symbs[c.footprint];
    const int32_t first = next;
    for (int32_t l = 1; l <= footprint.entryCount; ++l) {
      const SEntry& entry = e.sentries[footprint.firstEntry + l - 1];
      // An entry without copper makes no node but still uses up its number, so pinNumber can skip
      // values while node indices do not.
      if (!entry.padStack) continue;
      if (next >= kNodeCapacity) return e.error.Fail(kLocNodeTable, kReasonNodeTableFull);
      const Point off = RotateOffset({entry.dx, entry.dy}, c.angle, c.mirrored != 0);
      // Summed in 64 bits so that a position beyond the value range reaches the check below
      // instead of wrapping.
      int64_t x = int64_t{c.x} + off.x, y = int64_t{c.y} + off.y;
      // A turn with a fraction of a degree, which the engine's turn drops:
      // the pin where the kernel places it (the preload joins traces to it
      // there); its pad's box grows by what the fraction moves it.
      SymbolEntryRecord placed;
      // If the kernel cannot read the entry again, the position computed from whole degrees
      // stands.
      if (c.turnFraction && L_ReadEntry(id, l, placed) == 1) x = placed.x, y = placed.y;
      if (!InValueRange(x) || !InValueRange(y)) {
        LayoutComponentRecord rec;
        L_ReadComponent(id, rec);
        CheckValues(e.error, kLocNodeTable, ComponentName(rec) + " pin " + std::to_string(l),
                    {{"x", x}, {"y", y}});
        return false;
      }
      NodeEntry& n = e.nodes[next++];
      n = {};
      n.x = static_cast<int32_t>(x);
      n.y = static_cast<int32_t>(y);
      // Component and entry angles add up within one turn: 270 and 180 give 90.
      n.angle = (c.angle + entry.angle) % 360;
      n.flags = (c.mirrored ? kNodeMirrored : 0) |
                (e.padStacks[entry.padStack].word[kPadStackDrillWord] == 0 ? kNodeSmd : 0);
      n.component = id;
      n.pinNumber = l;
      n.padStack = entry.padStack;
      n.turnFraction = c.turnFraction;
    }
    const int32_t count = next - first;
    // A component whose entries all lack copper keeps firstNode 0 and gets no groups.
    c.firstNode = count ? first : 0;
    if (count && !BuildPinGroups(e, first, count)) return false;
  }
  // The slot was kept free by starting the item count at kPointItem, so pad stacks can refer to it
  // without taking an item of their own.
  e.padStackItems[kPointItem] = {0, 0, kPointRadius, 0, 0, kShapeCircle, 0};

  // A first index of 0 marks an empty copper range, which CopperNodeAt tests for; it stays so when
  // copper is not loaded.
  e.copperFirst = e.copperEnd = 0;
  if (e.params.loadCopper) {
    // One pad stack per copper layer, each with the point on that layer alone, so a copper corner
    // is present only on the layer of its item.
    int32_t pointStacks[32] = {};
    for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer) {
      if (!(pointStacks[layer] = NewPadStack(e, kLocBoardCopper))) return false;
      e.padStacks[pointStacks[layer]].word[layer] = kPointItem;
    }
    if (!(next = LoadBoardCopperItems(e, next, pointStacks))) return false;
  }
  if (!(next = LoadFixedCopper(e, next))) return false;

  const int32_t outlineStack = NewPadStack(e, kLocLoadFootprint);
  if (!outlineStack) return false;
  // The outline node, unlike a copper point, has its point on every copper layer.
  for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer)
    e.padStacks[outlineStack].word[layer] = kPointItem;
  if (next >= kNodeCapacity) return e.error.Fail(kLocNodeTable, kReasonNodeTableFull);
  NodeEntry& outline = e.nodes[next];
  outline = {};
  if (e.outlineCount >= 1) {
    outline.x = e.outline[1].x;
    outline.y = e.outline[1].y;
  }
  outline.padStack = outlineStack;
  outline.flags = kNodeOutline;
  e.nodeCount = next;
  if (uint32_t r = e.nodes.ShrinkTo(next)) return e.error.Fail(kLocNodeTable, r);
  // Nodes now carry positions, angles and pad stacks of their own, so the footprint entries are no
  // longer needed. Pad stacks and their items stay, since nodes refer to them by index.
  e.sentries.Release();
  e.sentryCount = 0;
  e.symbs.Release();
  return true;
}

// Looks for the first member with a larger x, or the same x and a larger y, and passes its index
// plus one; 0 says there is none. With members at x 10, 30 and 50, a node at 40 stops at index 2
// and passes 3.
bool InsertGroupNode(const Engine& e, PinGroup& group, int32_t node) {
  const NodeEntry& n = e.nodes[node];
  int32_t position = 0;
  for (int32_t i = 0; i < group.nodes.count; ++i) {
    const NodeEntry& m = e.nodes[group.nodes.items[i]];
    if (m.x > n.x || (m.x == n.x && m.y > n.y)) {
      position = i + 1;
      break;
    }
  }
  return InsertValueOnce(group.nodes, node, position);
}

// Splits the n pins from node a into clusters of neighbours and appends one group for each. Two
// pins belong together when squares a little over half the pitch around them overlap, directly or
// through the cluster's growing window.
bool BuildPinGroups(Engine& e, int32_t a, int32_t n) {
  int32_t pitch = kPitchLimit, pitchDx = 0, pitchDy = 0;
  for (int32_t i = a; i + 1 < a + n; ++i) {
    const int32_t dx = std::abs(e.nodes[i + 1].x - e.nodes[i].x),
                  dy = std::abs(e.nodes[i + 1].y - e.nodes[i].y);
    // The pitch is the smallest sum of x and y distance between pins consecutive in node order.
    // The sum is made in 64 bits; once below the limit it fits the narrower type.
    if (int64_t{dx} + dy < pitch) {
      pitch = dx + dy;
      pitchDx = dx;
      pitchDy = dy;
    }
  }
  // The margin makes squares of pins one pitch apart overlap despite the halving: a pitch of 12700
  // gives 8890, so two squares reach 17780 together.
  const int32_t r = pitch / 2 + kGroupMargin;
  for (int32_t i = a; i < a + n; ++i) e.nodes[i].group = 0;
  // The first pin's pad stack decides the layers of all groups of the component, and the layer on
  // which their pad boxes are measured.
  const int32_t layers = LayerMaskOf(e.padStacks[e.nodes[a].padStack]);
  const int32_t boxLayer = (layers & (1 << kFirstCopperLayer)) ? kFirstCopperLayer : kLastCopperLayer;

  for (int32_t p = a; p < a + n; ++p) {
    if (e.nodes[p].group) continue;
    auto* g = new PinGroup{e.nodes[p].component, {}, layers, pitchDx, pitchDy, {}};
    // Group numbers count from 1, 0 meaning no group yet. The number is right only because nothing
    // else is appended before this group is.
    const int32_t number = e.groups.count + 1;
    bool ok = InsertGroupNode(e, *g, p);
    e.nodes[p].group = number;
    BoundingBox window = Around(Pos(e.nodes[p]), r);
    // Each pin taken in widens the window, so the search starts again from the first pin: one
    // passed over earlier may overlap now. It ends after a full pass that finds nobody.
    for (bool found = true; ok && found;) {
      found = false;
      for (int32_t q = a; q < a + n; ++q) {
        if (e.nodes[q].group || !BoxesOverlap(Around(Pos(e.nodes[q]), r), window)) continue;
        ok = InsertGroupNode(e, *g, q);
        e.nodes[q].group = number;
        window = Union(window, Around(Pos(e.nodes[q]), r));
        found = true;
        break;
      }
    }
    // A lone pin has no neighbour in its group, so the component's pitch does not apply to it.
    if (g->nodes.count == 1) g->pitchDx = g->pitchDy = 0;
    // The stored box is the union of the real pads; the window served only for clustering.
    for (int32_t i = 0; i < g->nodes.count; ++i) {
      const BoundingBox b = PadBoxOnLayer(e.padStacks, e.padStackItems, e.nodes[g->nodes.items[i]], boxLayer);
      g->box = i ? Union(g->box, b) : b;
    }
    // After a successful append the group list holds the group. Until then it belongs to this
    // function, which must free it on failure.
    if (!ok || !Append(e.groups, g)) {
      Destroy(g->nodes);
      delete g;
      return e.error.Fail(kLocNodeTable, kReasonAlloc);
    }
  }
  return true;
}

// The first copper node before endNode at exactly this position with an item on the layer, or 0.
// Pins lie outside the searched range and are not matched, but a copper item's own node is, as
// well as a point node.
int32_t CopperNodeAt(const Engine& e, int32_t endNode, int32_t x, int32_t y, int32_t layer) {
  for (int32_t i = e.copperFirst; i && i < endNode; ++i) {
    const NodeEntry& n = e.nodes[i];
    if (n.x == x && n.y == y && e.padStacks[n.padStack].word[layer]) return i;
  }
  return 0;
}

namespace {

// A copper item as the loader enters it: its pad-stack item, its own node's
// position and the point nodes at its corners or ends.
struct CopperShape {
  PadStackItemEntry item{};
  std::vector<PadStackItemEntry> more;  // chained after `item` (the chords of an arc)
  // Item coordinates are relative to this point, while corners and box are board coordinates.
  Point anchor{};
  Point corners[3]{};
  int32_t cornerCount = 0;
  BoundingBox box{};
};

// The position, sizes and width of a copper item, and its corners from its
// position.
bool CheckItemValues(Engine& e, const std::string& object, const ItemRecord& r) {
  // The sums are formed in 64 bits. Once they pass, ShapeOfCopperItem can add the same values in
  // 32 bits without wrapping.
  return CheckValues(e.error, kLocBoardCopper, object,
                     {{"x", r.x},
                      {"y", r.y},
                      {"width", r.width},
                      {"size", r.shape1},
                      {"second size", r.shape2},
                      {"third size", r.shape3},
                      {"fourth size", r.shape4},
                      {"x + size", int64_t{r.x} + r.shape1},
                      {"y + second size", int64_t{r.y} + r.shape2},
                      {"x + third size", int64_t{r.x} + r.shape3},
                      {"y + fourth size", int64_t{r.y} + r.shape4}});
}

// Halves with odd values rounded outwards, alike for both signs: 5 gives 3, -5 gives -3, 4 gives
// 2.
int32_t HalfAwayFromZero(int32_t v) { return v >= 0 ? (v + 1) / 2 : -((-v + 1) / 2); }

// An arc as chords that stray at most a mil from it, or one to every 10
// degrees of a very large one, each widened by twice the arc's bulge beyond
// it and a unit for the rounded ends so that they cover the arc's copper;
// its node at the middle of the arc, point nodes at its ends.
bool ArcShape(const ItemRecord& r, CopperShape& s) {
  int32_t start = r.shape2, sweep = r.shape3;
  G_ArcNormalize(start, sweep);
  const double radius = std::abs(static_cast<double>(r.shape1));
  // An arc without radius or sweep has no shape, and the caller skips it without an error.
  if (radius == 0 || sweep == 0) return false;
  constexpr double kRadiansPerMilli = 3.14159265358979323846 / 180000;
  const double a0 = start * kRadiansPerMilli, w = sweep * kRadiansPerMilli;
  constexpr double kStray = 2540;
  // A chord over the angle s strays radius * (1 - cos(s / 2)) from its arc; this is that formula
  // solved for s. The lower bound keeps the argument valid for radii under half the stray.
  const double step = 2 * std::acos(std::max(-1.0, 1 - kStray / radius));
  // At radius 254000 a step is about 16.2 degrees, so a quarter arc takes 6 chords, under its cap
  // of 9. At ten times that radius it would take 18, and the cap holds it at 9.
  const int32_t steps =
      std::clamp(static_cast<int32_t>(std::ceil(w / step)), 1, std::max(1, (sweep + 9999) / 10000));
  const auto on = [&](double a) {
    return Point{static_cast<int32_t>(std::lround(r.x + radius * std::cos(a))),
                 static_cast<int32_t>(std::lround(r.y + radius * std::sin(a)))};
  };
  // The bulge is taken from the chord count actually used, which the cap may have made smaller
  // than the stray asks for.
  const double bulge = radius * (1 - std::cos(w / steps / 2));
  const int32_t width = r.width + 2 * static_cast<int32_t>(std::ceil(bulge)) + 2;
  s.anchor = on(a0 + w / 2);
  Point from = on(a0);
  s.corners[0] = from;
  s.box = PointsBox(from, from);
  for (int32_t k = 1; k <= steps; ++k) {
    // Each end is computed from the start angle, so rounding does not add up, and the next chord
    // begins at the very same rounded point.
    const Point to = on(a0 + w * k / steps);
    const PadStackItemEntry chord{
        from.x - s.anchor.x, from.y - s.anchor.y, to.x - s.anchor.x, to.y - s.anchor.y, width, kShapeLine, 0};
    if (k == 1) {
      s.item = chord;
    } else {
      s.more.push_back(chord);
    }
    s.box = Union(s.box, PointsBox(to, to));
    from = to;
  }
  s.corners[1] = from;
  s.cornerCount = 2;
  s.box = Grow(s.box, width / 2 + 1);
  return true;
}

// Turns a kernel item into an engine item around an anchor, with corners for the point nodes and a
// box for the group. False means a kind or arc without a shape, which is passed over and is no
// failure.
bool ShapeOfCopperItem(int32_t kind, const ItemRecord& r, CopperShape& s) {
  const Point at{r.x, r.y};
  switch (kind) {
    case KRN_ITEM_LINE: {
      // The item runs from -h to +h around its middle, so the second corner is placed two halves
      // from the first to meet the item's end. With x 100 and size 5 the half is 3, the anchor 103
      // and the end 106.
      const int32_t hx = HalfAwayFromZero(r.shape1), hy = HalfAwayFromZero(r.shape2);
      int32_t shape = kShapeLine;
      if (r.status & 0x10) shape |= kShapeAreaFirstLine;
      if (r.status & 8) shape |= kShapeAreaLine;
      if (r.status & 0x20) shape |= kShapeAreaLastLine;
      s.item = {-hx, -hy, hx, hy, r.width, shape, 0};
      s.anchor = {r.x + hx, r.y + hy};
      s.corners[0] = at;
      s.corners[1] = {s.anchor.x + hx, s.anchor.y + hy};
      s.cornerCount = 2;
      s.box = Grow(PointsBox(s.corners[0], s.corners[1]), r.width / 2);
      return true;
    }
    case KRN_ITEM_TRIANGLE: {
      const Point b{r.x + r.shape1, r.y + r.shape2}, c{r.x + r.shape3, r.y + r.shape4};
      s.box = Union(PointsBox(at, b), PointsBox(c, c));
      // The triangle is entered as its bounding rectangle, and the anchor must be a vertex on that
      // rectangle's edge. If the first vertex touches no side, the second does, because the third
      // alone cannot set both x limits.
      const bool aOnEdge = at.x == s.box.x0 || at.x == s.box.x1 || at.y == s.box.y0 || at.y == s.box.y1;
      s.anchor = aOnEdge ? at : b;
      s.item = {s.box.x0 - s.anchor.x,
                s.box.y0 - s.anchor.y,
                s.box.x1 - s.anchor.x,
                s.box.y1 - s.anchor.y,
                0,
                kShapeRectangle,
                0};
      s.corners[0] = aOnEdge ? b : at;
      s.corners[1] = c;
      s.cornerCount = 2;
      return true;
    }
    case KRN_ITEM_RECTANGLE: {
      const int32_t angle = WholeDegrees(r.rotation);
      s.item = {0, 0, r.shape1, r.shape2, angle, kShapeRectangle, 0};
      s.anchor = at;
      // The three corners other than the anchor, turned about it; the anchor's corner is covered
      // by the item's own node.
      const Point offsets[3] = {{r.shape1, 0}, {r.shape1, r.shape2}, {0, r.shape2}};
      s.box = {r.x, r.y, r.x, r.y};
      for (int32_t i = 0; i < 3; ++i) {
        const Point p = RotateOffset(offsets[i], angle, false);
        s.corners[i] = {r.x + p.x, r.y + p.y};
        s.box = Union(s.box, PointsBox(s.corners[i], s.corners[i]));
      }
      s.cornerCount = 3;
      return true;
    }
    // A circle has no corners, so its group will hold just its own node.
    case KRN_ITEM_CIRCLE:
      s.item = {0, 0, r.shape1, 0, 0, kShapeCircle, 0};
      s.anchor = at;
      s.box = Around(at, r.shape1);
      return true;
    case KRN_ITEM_ARC: return ArcShape(r, s);
    // A text met here gets a position and a box without extent, and its item stays empty.
    case KRN_ITEM_TEXT:
      s.anchor = at;
      s.box = {r.x, r.y, r.x, r.y};
      return true;
    default: return false;
  }
}

// A copper text as the rectangle its strokes fill: its cells along the
// baseline, from the descenders (2b below it) to the tallest glyphs (50b/7
// above), grown by half the pen, turned about the anchor. The kernel shows
// a text of the solder half reflected in the horizontal line through its
// anchor: the engine's mirror (x negated) after a half turn more.
PadStackItemEntry TextCopperItem(const ItemRecord& r, int32_t length, bool solderHalf) {
  const int64_t pen = (int64_t{r.width} + 1) / 2, b = r.shape2;
  // A fraction of a degree, which the engine cannot turn by: a degree's
  // sweep more on every side.
  const int64_t slack = r.rotation % 1000 ? (std::abs(int64_t{length}) + 8 * std::abs(b)) / 57 + 1 : 0;
  // The length may be negative, with the text running the other way, so both ends are ordered
  // against 0.
  const int64_t u0 = std::min<int64_t>(0, length) - pen - slack,
                u1 = std::max<int64_t>(0, length) + pen + slack;
  // The 6 rounds the seventh outwards: b = 10 gives 506 / 7 = 72 for 71.4. Taking minimum and
  // maximum keeps the order for a negative b as well.
  const int64_t v0 = std::min(-2 * b, (50 * b - 6) / 7) - pen - slack,
                v1 = std::max(-2 * b, (50 * b + 6) / 7) + pen + slack;
  const int32_t turn = (WholeDegrees(r.rotation) + (solderHalf ? 180 : 0)) % 360;
  // The item holds an unturned rectangle and its angle, which turns it about its first corner. So
  // only that corner is turned about the text's anchor, and the other follows from the plain size:
  // at 180 degrees a corner at (-10, -30) moves to (10, 30).
  const Point first = RotateOffset({static_cast<int32_t>(u0), static_cast<int32_t>(v0)}, turn, false);
  return {first.x,
          first.y,
          static_cast<int32_t>(first.x + (u1 - u0)),
          static_cast<int32_t>(first.y + (v1 - v0)),
          turn,
          kShapeRectangle,
          0};
}

}  // namespace

// Appends nodes from the given index and returns the next free one, or 0 with the error set.
// copperFirst up to but not including copperEnd is the range CopperNodeAt searches, so copperEnd
// is moved along with every node added.
int32_t LoadBoardCopperItems(Engine& e, int32_t node, const int32_t (&pointStacks)[32]) {
  e.copperFirst = node;
  e.copperEnd = node;
  const int32_t items = S_SymbolItemArray(-DB_CurHier() - 400);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    const int32_t kind = I_ReadItem(OA_Object(items, i), r);
    const int32_t layer = CopperLayerOf(r);
    if (!kind || r.status == 0 || !layer) continue;
    // The values before the shape: its corners are sums of them.
    if (!CheckItemValues(e, "copper item " + std::to_string(i), r)) return 0;
    // An arc's x and y are its centre and its size is the radius, so its reach on both sides is
    // checked before ArcShape rounds points on it to 32 bits.
    if (kind == KRN_ITEM_ARC && !CheckValues(e.error, kLocBoardCopper, "copper arc " + std::to_string(i),
                                             {{"x - radius", int64_t{r.x} - std::abs(int64_t{r.shape1})},
                                              {"y - radius", int64_t{r.y} - std::abs(int64_t{r.shape1})},
                                              {"x + radius", int64_t{r.x} + std::abs(int64_t{r.shape1})},
                                              {"y + radius", int64_t{r.y} + std::abs(int64_t{r.shape1})}}))
      return 0;
    CopperShape shape;
    if (!ShapeOfCopperItem(kind, r, shape)) continue;
    const int32_t item = NewItem(e, kLocBoardCopper);
    const int32_t padStack = item ? NewPadStack(e, kLocBoardCopper) : 0;
    if (!padStack) return 0;
    e.padStackItems[item] = shape.item;
    e.padStacks[padStack].word[layer] = item;
    // The pad stack names only the first chord; the others are reached through next, each linked
    // once its own slot is filled.
    for (int32_t last = item; const PadStackItemEntry& piece : shape.more) {
      const int32_t next = NewItem(e, kLocBoardCopper);
      if (!next) return 0;
      e.padStackItems[next] = piece;
      e.padStackItems[last].next = next;
      last = next;
    }
    // A line with this status bit gets no group. Its first end and its own node are flagged as
    // outline points instead.
    const bool outlineLine = kind == KRN_ITEM_LINE && (r.status & 8);
    PinGroup* group = outlineLine ? nullptr : new PinGroup{0, shape.box, 1 << layer, 0, 0, {}};
    bool ok = true;
    // The point nodes, each unless a copper node lies there already.
    for (int32_t c = 0; c < shape.cornerCount && ok; ++c) {
      // Items whose corners meet on a layer share one node, which is then entered in the group of
      // each. That shared node is what ties touching copper together.
      int32_t at = CopperNodeAt(e, node, shape.corners[c].x, shape.corners[c].y, layer);
      if (!at) {
        at = node;
        e.copperEnd = node =
            AddCopperNode(e, node, shape.corners[c].x, shape.corners[c].y, r.link, pointStacks[layer]);
        ok = node != 0;
      }
      if (!ok) break;
      if (outlineLine) {
        e.nodes[at].flags |= kNodeAreaOutlinePoint;
        break;  // nothing more for an outline line's end
      }
      ok = InsertGroupNode(e, *group, at);
    }
    // The index is remembered before the add, because node then moves on to the next free one.
    const int32_t own = node;
    if (ok) e.copperEnd = node = AddCopperNode(e, node, shape.anchor.x, shape.anchor.y, r.link, padStack);
    ok = ok && node != 0;
    if (ok && outlineLine) e.nodes[own].flags |= kNodeAreaOutlinePoint;
    // The append comes last, so whenever ok is false the group is still held here and the branch
    // below frees it.
    if (ok && group) ok = InsertGroupNode(e, *group, own) && Append(e.groups, group);
    if (!ok) {
      if (group) {
        Destroy(group->nodes);
        delete group;
      }
      // A reason already recorded by a called function is kept; only a failure that left none is
      // reported as an allocation failure.
      if (e.error.reason == 0) e.error.Fail(kLocBoardCopper, kReasonAlloc);
      return 0;
    }
    // The group was just appended, so the count is its number, counted from 1 as in
    // BuildPinGroups.
    if (group) e.nodes[own].group = e.groups.count;
  }

  // Copper texts: the rectangle of the text's strokes at its position; on
  // the solder half of the layers the copper is kept under 31 - n, where the
  // mirrored lookup of the node finds it.
  const int32_t texts = DB_LayoutTextArray();
  for (int32_t i = 1; i <= OA_GetCount(texts); ++i) {
    ItemRecord r;
    const int32_t kind = I_ReadItem(OA_Object(texts, i), r);
    const int32_t layer = CopperLayerOf(r);
    if (!kind || r.status != 1 || kind != KRN_ITEM_TEXT || !layer) continue;
    const int32_t item = NewItem(e, kLocBoardCopper);
    const int32_t padStack = item ? NewPadStack(e, kLocBoardCopper) : 0;
    if (!padStack) return 0;
    int32_t size[2] = {0, 0};
    // A text without a string is measured with length 0.
    G_GetTextSize(r.shape1, r.shape2, r.text ? static_cast<int32_t>(std::strlen(r.text)) : 0, size);
    if (!CheckValues(
            e.error, kLocBoardCopper, "copper text " + std::to_string(i),
            {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"text width", size[0]}, {"text height", size[1]}}))
      return 0;
    const bool solderHalf = layer > 15;
    e.padStackItems[item] = TextCopperItem(r, size[0], solderHalf);
    // Layer 20, for example, is stored under 11, and the mirrored flag set on the node below
    // belongs to this: one without the other would put the copper on the wrong layer.
    e.padStacks[padStack].word[solderHalf ? 31 - layer : layer] = item;
    const int32_t own = node;
    // A text gets this one node, with neither point nodes nor a group.
    if (!(e.copperEnd = node = AddCopperNode(e, node, r.x, r.y, 0, padStack))) return 0;
    if (solderHalf) e.nodes[own].flags |= kNodeMirrored;
  }
  return node;
}

}  // namespace lrt
