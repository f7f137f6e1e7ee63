// Frames: axis-parallel boxes of items, symbols, pad stacks, component pads
// and bodies, traces and wires, without line widths; and the rectangle test
// DB_CoverRectangle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/kernel.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/font/stroke_font.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

// Gathers points into a min/max box and writes it out as x1, y1, x2, y2. Items are first turned
// into placed records, then add the points that bound their kind. The item, symbol and pad stack
// calls use the placement currently held in State(), so their result depends on what was set there
// before; the component calls derive the placement from the component itself. Each frame call
// returns 0 and leaves the caller's array alone when the lookup fails or no point was added.
// DB_CoverRectangle stands apart and works from its arguments only.
constexpr double kMilliToRad = std::numbers::pi / 180000.0;

// any_ tells an empty box from one at the origin. A single point is enough for a frame, which then
// has zero width and height.
class Box {
 public:
  void Add(double x, double y) { Add(Point2{RoundUnit(x), RoundUnit(y)}); }
  void Add(Point2 p) {
    // The first point sets both corners; growing from the zeros in the fields would pull the
    // origin into the box.
    if (!any_) {
      x1_ = x2_ = p.x;
      y1_ = y2_ = p.y;
      any_ = true;
      return;
    }
    x1_ = std::min(x1_, p.x);
    x2_ = std::max(x2_, p.x);
    y1_ = std::min(y1_, p.y);
    y2_ = std::max(y2_, p.y);
  }
  // Writes the frame when there is one; the caller's frame stays as it was otherwise.
  int32_t Write(int32_t* frame) const {
    if (!any_ || frame == nullptr) return 0;
    frame[0] = x1_;
    frame[1] = y1_;
    frame[2] = x2_;
    frame[3] = y2_;
    return 1;
  }

 private:
  bool any_ = false;
  int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

// The axis extremes of a circle about (cx, cy) whose angle (radians, counter-clockwise)
// lies in start..start + sweep.
void AddArcExtremes(Box& box, double cx, double cy, double r, double start, double sweep) {
  const double quarter = std::numbers::pi / 2;
  // The first quarter-turn direction at or after start. For start 45 and sweep 90 degrees this is
  // 90, which adds the top point (cx, cy + r); the next one, 180, lies past the end at 135 and
  // stops the loop.
  double first = std::ceil(start / quarter) * quarter;
  // The small tolerance keeps an extreme that falls exactly on the end of the arc, where rounding
  // could otherwise lose it.
  for (double a = first; a <= start + sweep + 1e-12; a += quarter) {
    // The mask wraps the quarter count into 0..3, so angles past a full turn work too: 450 degrees
    // is 5 quarters and gives k = 1, the top.
    const auto k = static_cast<int64_t>(std::llround(a / quarter)) & 3;
    box.Add(cx + (k == 0 ? r : k == 2 ? -r : 0), cy + (k == 1 ? r : k == 3 ? -r : 0));
  }
}

// A placed item record (I_ReadItemAbs form) with the displayed mirror flag of a text.
void AddItem(Box& box, const ItemRecord& r, bool textMirrored) {
  const double x = r.x, y = r.y;
  switch (r.kind) {
    // shape1 and shape2 are the offset of the far end from (x, y), not a position; the triangle's
    // corners are stored the same way.
    case KRN_ITEM_LINE:
      box.Add(x, y);
      box.Add(x + r.shape1, y + r.shape2);
      break;
    case KRN_ITEM_TRIANGLE:
      box.Add(x, y);
      box.Add(x + r.shape1, y + r.shape2);
      box.Add(x + r.shape3, y + r.shape4);
      break;
    case KRN_ITEM_RECTANGLE: {
      // Rotation is in thousandths of a degree and turns the rectangle about (x, y). With 90000,
      // ux is 0 and uy is 1, so the corners are (x, y), (x, y + s1), (x - s2, y + s1) and (x - s2,
      // y).
      const double a = r.rotation * kMilliToRad;
      const double ux = std::cos(a), uy = std::sin(a);
      const double s1 = r.shape1, s2 = r.shape2;
      box.Add(x, y);
      box.Add(x + s1 * ux, y + s1 * uy);
      box.Add(x + s1 * ux - s2 * uy, y + s1 * uy + s2 * ux);
      box.Add(x - s2 * uy, y + s2 * ux);
      break;
    }
    case KRN_ITEM_CIRCLE:
      box.Add(x - r.shape1, y - r.shape1);
      box.Add(x + r.shape1, y + r.shape1);
      break;
    case KRN_ITEM_ARC: {
      int32_t start = r.shape2, sweep = r.shape3;
      // Works on local copies, so the record keeps its values. AddArcExtremes only walks upward
      // from start, hence a negative sweep must not reach it.
      G_ArcNormalize(start, sweep);
      const double s = start * kMilliToRad, w = sweep * kMilliToRad, rad = r.shape1;
      // Both ends are needed besides the extremes: an arc from 10 to 80 degrees crosses no axis
      // direction and is bounded by its ends alone.
      box.Add(x + rad * std::cos(s), y + rad * std::sin(s));
      box.Add(x + rad * std::cos(s + w), y + rad * std::sin(s + w));
      AddArcExtremes(box, x, y, rad, s, w);
      break;
    }
    case KRN_ITEM_TEXT: {
      const font::Placement p{r.x, r.y, r.rotation, r.shape1, r.shape2, textMirrored};
      // Only the byte length goes into the text box, not the characters; a null text counts as
      // length 0.
      const auto n = static_cast<int32_t>(std::strlen(r.text ? r.text : ""));
      for (const font::Point& corner : font::TextBox(p, n)) box.Add(Point2{corner.x, corner.y});
      break;
    }
    default: break;
  }
}

void AddPlacedItem(Box& box, const Item& item, const Placement& t) {
  ItemRecord r;
  PlaceItem(item, t, r);
  // The text's own mirror and the placement's mirror cancel each other, so the text shows mirrored
  // only when exactly one of them is set.
  AddItem(box, r, StoredTextMirror(item) != Mirrored(t));
}

void AddItems(Box& box, const ItemArray& items, const Placement& t, int32_t mask) {
  for (const auto& item : items.items)
    if (MatchAllBits(item->status, mask)) AddPlacedItem(box, *item, t);
}

Symbol* SymbolOf(int32_t id) { return Member<Symbol>(&Design::symbols, id); }

// A layout component with its package and placement; false when either is missing.
bool PlacedPackage(int32_t comp, const LayoutComponent*& c, const Symbol*& package, Placement& placed) {
  c = Member<LayoutComponent>(&Design::layoutComponents, comp);
  package = c ? PackageOf(*Open(), *c) : nullptr;
  if (package == nullptr) return false;
  placed = ComponentPlacement(*c);
  return true;
}

// The arc of an arc record between the vertices a and b.
void AddTraceArc(Box& box, const TraceVertexRecord& arc, Point2 a, Point2 b) {
  box.Add(a);
  box.Add(b);
  // Equal ends would give a sweep of 0, so there is no arc left to bound beyond the point itself.
  if (a == b) return;
  // The centre is stored relative to a, the vertex where the segment starts.
  const double cx = static_cast<double>(a.x) + arc.CentreDx(), cy = static_cast<double>(a.y) + arc.CentreDy();
  const double angleA = std::atan2(a.y - cy, a.x - cx), angleB = std::atan2(b.y - cy, b.x - cx);
  const bool clockwise = (arc.flags & KRN_REC_CLOCKWISE) != 0;
  // AddArcExtremes wants a counter-clockwise sweep, so a clockwise arc from a to b is taken as the
  // counter-clockwise one from b to a. With a at 90 and b at 0 degrees, clockwise gives start 0
  // and sweep 90; counter-clockwise gives start 90 and sweep -90, raised to 270.
  double start = clockwise ? angleB : angleA;
  double sweep = (clockwise ? angleA : angleB) - start;
  while (sweep < 0) sweep += 2 * std::numbers::pi;
  if (start < 0) start += 2 * std::numbers::pi;
  AddArcExtremes(box, cx, cy, arc.Radius(), start, sweep);
}

}  // namespace

extern "C" {

int32_t I_FrameItem(int32_t item, int32_t* frame) {
  const Item* it = Open() ? HandleAs<Item>(item) : nullptr;
  if (it == nullptr) return 0;
  Box box;
  AddPlacedItem(box, *it, State().placement);
  return box.Write(frame);
}

// Returns 0 both for an unknown symbol and for one where no item matches the mask.
int32_t S_FrameSymbolItems(int32_t symbol, int32_t mask, int32_t* frame) {
  const Symbol* s = SymbolOf(symbol);
  if (s == nullptr) return 0;
  Box box;
  AddItems(box, s->items, State().placement, mask);
  return box.Write(frame);
}

// Entries count as bare points here; the extent of their pads is not included, unlike in
// L_FrameCompEntries.
int32_t S_FrameSymbolEntries(int32_t symbol, int32_t mask, int32_t* frame) {
  const Symbol* s = SymbolOf(symbol);
  if (s == nullptr) return 0;
  Box box;
  for (const Entry& e : s->entries)
    if (MatchAllBits(e.flags, mask)) box.Add(PlacePoint(State().placement, e.x, e.y));
  return box.Write(frame);
}

int32_t S_FramePadStack(int32_t handle, int32_t mask, int32_t* frame) {
  const PadStack* ps = Open() ? HandleAs<PadStack>(handle) : nullptr;
  if (ps == nullptr) return 0;
  Box box;
  AddItems(box, ps->items, State().placement, mask);
  return box.Write(frame);
}

int32_t L_FrameCompEntries(int32_t comp, int32_t* frame) {
  const LayoutComponent* c = nullptr;
  const Symbol* s = nullptr;
  Placement placed;
  if (!PlacedPackage(comp, c, s, placed)) return 0;
  Box box;
  for (const Entry& e : s->entries) {
    const PadStack* ps = EntryPad(*s, e);
    // Each entry gets its own box so that one without a pad stack, or without pad items in it, can
    // be noticed and fall back to its bare position.
    Box pad;
    if (ps != nullptr) AddItems(pad, ps->items, WithPad(placed, e.x, e.y, e.rotation), KRN_PAD_ITEM);
    int32_t f[4];
    if (pad.Write(f) != 0) {
      // The pad frame is already axis-parallel, so two opposite corners carry all of it.
      box.Add(Point2{f[0], f[1]});
      box.Add(Point2{f[2], f[3]});
    } else {
      box.Add(PlacePoint(placed, e.x, e.y));
    }
  }
  return box.Write(frame);
}

int32_t L_FrameCompItems(int32_t comp, int32_t* frame) {
  const LayoutComponent* c = nullptr;
  const Symbol* s = nullptr;
  Placement placed;
  if (!PlacedPackage(comp, c, s, placed)) return 0;
  Box box;
  // Texts are left out, so moving or lengthening a label does not change the component's frame.
  for (const auto& item : s->items.items)
    if (item->itemKind != KRN_ITEM_TEXT) AddPlacedItem(box, *item, placed);
  return box.Write(frame);
}

int32_t T_FrameTraceLines(int32_t trace, int32_t selector, int32_t* frame) {
  Design* d = Open();
  const Trace* t = d ? As<Trace>(d->traces.Find(trace)) : nullptr;
  if (t == nullptr) return 0;
  // Trace -1 ignores the layer filter whatever the selector says; for other traces a selector of
  // -1 or KRN_LAYER_ALL does the same.
  const bool all = trace == -1 || selector == -1 || selector == KRN_LAYER_ALL;
  if (!all && (selector < 0 || selector >= KRN_LAYER_COUNT)) return 0;
  Box box;
  const size_t n = t->records.size();
  size_t from = n;  // the vertex record that starts the current segment
  for (size_t i = 0; i < n; ++i) {
    // Arc records are not vertices; they are handled once the vertex that closes their segment is
    // reached. With vertex 0, arc 1 and vertex 2, i = 2 finds from = 0 and adds arc 1 between the
    // two.
    if (t->records[i].IsArc()) continue;
    const Point2 here = RecordPosition(*d, *t, i);
    if (all) box.Add(here);
    // A segment's layer is that of its starting vertex. At the first vertex from is still n, so no
    // segment is closed.
    if (from < n && (all || t->records[from].layer == selector)) {
      const Point2 start = RecordPosition(*d, *t, from);
      box.Add(start);
      box.Add(here);
      for (size_t j = from + 1; j < i; ++j) AddTraceArc(box, t->records[j], start, here);
    }
    from = i;
  }
  return box.Write(frame);
}

int32_t B_FrameBranchLines(int32_t branch, int32_t selector, int32_t* frame) {
  (void)selector;
  Design* d = Open();
  if (d == nullptr) return 0;
  Box box;
  auto addBranch = [&](const Branch& b) {
    for (const BranchVertexRecord& v : b.vertices) box.Add(Point2{v.x, v.y});
  };
  if (branch <= -100) {
    // A value of -100 or below names a page: -103 means page 3. The negation is done in 64 bits
    // because the lowest int32_t has no positive counterpart.
    const int64_t page = -int64_t{branch} - 100;
    d->branches.ForEach([&](Object& o) {
      const auto& b = static_cast<const Branch&>(o);
      if (b.page == page) addBranch(b);
    });
  } else if (const auto* b = As<Branch>(d->branches.Find(branch))) {
    addBranch(*b);
  }
  return box.Write(frame);
}

int32_t DB_CoverRectangle(int32_t x, int32_t y, int32_t reach, int32_t rx, int32_t ry, int32_t w, int32_t h) {
  // w and h may be negative; min and max put the edges in order, and double keeps the sum from
  // overflowing.
  const double x1 = std::min(static_cast<double>(rx), static_cast<double>(rx) + w),
               x2 = std::max(static_cast<double>(rx), static_cast<double>(rx) + w);
  const double y1 = std::min(static_cast<double>(ry), static_cast<double>(ry) + h),
               y2 = std::max(static_cast<double>(ry), static_cast<double>(ry) + h);
  const double dx = std::max({x1 - x, 0.0, x - x2});
  const double dy = std::max({y1 - y, 0.0, y - y2});
  // Strictly nearer than reach, with at least 1, so a point inside (distance 0) hits even for
  // reach 0. For the square 0..10 and the point (13, 14), dx = 3 and dy = 4 give 5: reach 5
  // misses, reach 6 hits.
  return std::hypot(dx, dy) < std::max(reach, 1) ? 1 : 0;
}

}  // extern "C"
