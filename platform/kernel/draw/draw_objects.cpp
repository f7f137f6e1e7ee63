// Drawing of items, symbols, layout components with their pads and texts,
// vias and the free layout texts, in the current draw mode and on the shown
// layers.
#include <cmath>
#include <numbers>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"
#include "platform/kernel/families/film_gaps.h"
#include "platform/kernel/families/placement.h"
#include "platform/kernel/store/lookup.h"

namespace krn::draw {

namespace {

using rt::gdi::Point;

constexpr double kRadiansPerMilliDegree = std::numbers::pi / 180000.0;

// A component's pad items are drawn as their style says, as the films plot
// them; a via's pads are always filled, as its films plot them.
enum class Role : uint8_t { Plain, Pad, SurfacePad, ViaPad };

Point At(double x, double y) {
  return {static_cast<int32_t>(std::llround(std::clamp(x, -2147483648.0, 2147483647.0))),
          static_cast<int32_t>(std::llround(std::clamp(y, -2147483648.0, 2147483647.0)))};
}

// The item placed by t and drawn in the colour of colourCode (a layer's, or
// the item's own byte).
void DrawPlaced(const Item& item, const Placement& t, int32_t colourCode, Role role) {
  const bool pad = role != Role::Plain;
  const PenState& pen = Pen();
  const bool thin = (pen.mode & KRN_DRAW_THIN) != 0;
  const bool grown = (pen.mode & KRN_DRAW_GROWN) != 0;
  const bool frames = pad && (pen.mode & KRN_DRAW_PAD_FRAMES) != 0;
  const int64_t gap = grown ? std::max(FilmGap(item), 0) : 0;
  ItemRecord r;
  PlaceItem(item, t, r);
  Look look;
  look.colour = ShapeColour((pen.mode & KRN_DRAW_SINGLE_COLOUR) != 0 ? pen.colour : colourCode);
  look.width = static_cast<int32_t>(std::min<int64_t>(int64_t{std::max(item.width, 0)} + 2 * gap, INT32_MAX));
  look.onePixel = thin;
  const bool filled = (item.style & KRN_ITEM_FILLED) != 0 || role == Role::ViaPad;
  // Filled shapes: the area, grown by an outline of twice the gap; frames: a one-pixel outline.
  Look area = look;
  area.width = static_cast<int32_t>(std::min<int64_t>(2 * gap, INT32_MAX));
  area.onePixel = gap == 0;
  Look frame = look;
  frame.onePixel = true;
  auto closed = [&](std::vector<Point> pts) {
    if (frames)
      ClosedShape(frame, std::move(pts), Fill::None);
    else if (filled)
      ClosedShape(area, std::move(pts), Fill::Solid);
    else
      ClosedShape(look, std::move(pts), Fill::None);
  };
  switch (item.itemKind) {
    case KRN_ITEM_LINE:
      StrokePath(look,
                 {{r.x, r.y}, At(static_cast<double>(r.x) + r.shape1, static_cast<double>(r.y) + r.shape2)});
      break;
    case KRN_ITEM_TRIANGLE:
      closed({{r.x, r.y},
              At(static_cast<double>(r.x) + r.shape1, static_cast<double>(r.y) + r.shape2),
              At(static_cast<double>(r.x) + r.shape3, static_cast<double>(r.y) + r.shape4)});
      break;
    case KRN_ITEM_RECTANGLE: {
      const double a = r.rotation * kRadiansPerMilliDegree, ux = std::cos(a), uy = std::sin(a);
      const double w = r.shape1, h = r.shape2;
      const double p1x = r.x + w * ux, p1y = r.y + w * uy;
      closed({{r.x, r.y}, At(p1x, p1y), At(p1x - h * uy, p1y + h * ux), At(r.x - h * uy, r.y + h * ux)});
      break;
    }
    case KRN_ITEM_CIRCLE:
      if (frames)
        CircleShape(frame, r.x, r.y, r.shape1, Fill::None);
      else if (filled)
        CircleShape(area, r.x, r.y, r.shape1, Fill::Solid);
      else
        CircleShape(look, r.x, r.y, r.shape1, Fill::None);
      break;
    case KRN_ITEM_ARC: {
      int32_t start = r.shape2, sweep = r.shape3;
      G_ArcNormalize(start, sweep);
      StrokePath(look, FlattenArc(r.x, r.y, r.shape1, start * kRadiansPerMilliDegree,
                                  sweep * kRadiansPerMilliDegree));
      break;
    }
    case KRN_ITEM_TEXT:
      TextShape(look, r.x, r.y, r.rotation, r.shape1, r.shape2, StoredTextMirror(item) != Mirrored(t),
                item.text);
      break;
    default: break;
  }
}

// An item under a placement with the layer rules: a layout item on its
// displayed layer when shown, any other item always in its own colour code.
void DrawItemOnLayers(const Item& item, const Placement& t, Role role) {
  const int32_t layer = ShownLayer(item, t, role == Role::SurfacePad);
  if (layer == -2) return;
  DrawPlaced(item, t, layer == -1 ? item.layer : LayerColourCode(layer), role);
}

// The pad of a pad stack placed by t: its pad items.
void DrawPad(const PadStack& ps, const Placement& t) {
  const Role role = ps.hole <= 0 ? Role::SurfacePad : Role::Pad;
  for (const auto& item : ps.items.items)
    if ((item->status & KRN_PAD_ITEM) != 0) DrawItemOnLayers(*item, t, role);
}

bool IsPackage(const Symbol& s) { return (s.status & 2) != 0; }

// A schematic pin: a cross five pixels wide in the pen colour.
void PinCross(Point2 at) {
  const int32_t z = Zoom();
  Look look;
  look.colour = ShapeColour(Pen().colour);
  look.onePixel = true;
  const int32_t d = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{z}, INT32_MAX / 4));
  StrokePath(look, {At(static_cast<double>(at.x) - d, at.y), At(static_cast<double>(at.x) + d, at.y)});
  StrokePath(look, {At(at.x, static_cast<double>(at.y) - d), At(at.x, static_cast<double>(at.y) + d)});
}

void DrawEntries(const Symbol& s, const Placement& t) {
  for (const Entry& e : s.entries) {
    if (IsPackage(s)) {
      if (const PadStack* ps = EntryPad(s, e)) DrawPad(*ps, WithPad(t, e.x, e.y, e.rotation));
    } else {
      PinCross(PlacePoint(t, e.x, e.y));
    }
  }
}

void DrawComponentTexts(const LayoutComponent& c, const Placement& t, int32_t mask) {
  for (const auto& item : c.texts.items)
    if (MatchAllBits(item->status, mask)) DrawItemOnLayers(*item, t, Role::Plain);
}

void DrawComponent(const Design& d, const LayoutComponent& c) {
  const Symbol* s = PackageOf(d, c);
  const Placement t = ComponentPlacement(c);
  if (s != nullptr) {
    // Of the package's texts only those marked drawn (bit 1), as the films
    // plot them: the others are the name and grid suggestions.
    for (const auto& item : s->items.items)
      if (item->itemKind != KRN_ITEM_TEXT || (item->status & 1) != 0) DrawItemOnLayers(*item, t, Role::Plain);
    DrawEntries(*s, t);
  }
  if ((c.itemMask & 1) != 0) DrawComponentTexts(c, t, -1);
}

// The pad stack whose item array holds the item, nullptr for other items.
bool InPadStack(const Design& d, const ItemArray* owner) {
  if (owner == nullptr) return false;
  bool found = false;
  d.padStacks.ForEach([&](Object& o) { found = found || &static_cast<PadStack&>(o).items == owner; });
  d.symbols.ForEach([&](Object& o) {
    static_cast<Symbol&>(o).padStacks.ForEach(
        [&](Object& p) { found = found || &static_cast<PadStack&>(p).items == owner; });
  });
  for (const auto& [id, ps] : d.loosePadStacks) found = found || &ps->items == owner;
  return found;
}

// A via's copper is its rectangle and circle pad items, as its films and
// the clearance check take it.
bool IsViaPad(const Item& item) {
  return (item.status & KRN_PAD_ITEM) != 0 &&
         (item.itemKind == KRN_ITEM_RECTANGLE || item.itemKind == KRN_ITEM_CIRCLE);
}

// A via without pads (its pad stack has none, or is missing) shows no
// copper: its films have none either.
void DrawVia(const Design& d, const Via& v) {
  const auto* ps = As<PadStack>(d.padStacks.Find(v.padStack));
  if (ps == nullptr) return;
  Placement t;
  t.compX = v.x;
  t.compY = v.y;
  const uint32_t mask = static_cast<uint32_t>(v.layerMask);
  for (int32_t layer = 0; layer < 32; ++layer) {
    if ((mask >> layer & 1u) == 0 || !LayerShown(layer)) continue;
    for (const auto& item : ps->items.items) {
      if (!IsViaPad(*item)) continue;
      if (IsLayoutLayerByte(item->layer) && (item->layer & 31) != layer) continue;
      DrawPlaced(*item, t, LayerColourCode(layer), Role::ViaPad);
    }
  }
}

}  // namespace

int32_t ShownLayer(const Item& item, const Placement& t, bool surfacePad) {
  if (!IsLayoutLayerByte(item.layer)) return -1;
  const int32_t n = item.layer & 31;
  // A surface pad reaches no copper layer but the outer one of its side; its
  // mask, paste and silkscreen items show on their layers, as their films
  // plot them.
  if (surfacePad && n != 2 && IsCopperLayer(n)) return -2;
  const int32_t shown = Mirrored(t) ? 31 - n : n;
  return LayerShown(shown) ? shown : -2;
}

}  // namespace krn::draw

using namespace krn;
using namespace krn::draw;

extern "C" {

int32_t L_DrawComponent(int32_t comp) {
  const auto* c = Member<LayoutComponent>(&Design::layoutComponents, comp);
  if (c == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("L_DrawComponent", {comp}));
  DrawComponent(*Open(), *c);
  return 1;
}

int32_t L_DrawCompText(int32_t comp, int32_t index) {
  const auto* c = Member<LayoutComponent>(&Design::layoutComponents, comp);
  const Item* item = c ? c->texts.At(index) : nullptr;
  if (item == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("L_DrawCompText", {comp, index}));
  DrawItemOnLayers(*item, ComponentPlacement(*c), Role::Plain);
  return 1;
}

int32_t L_DrawCompAllTexts(int32_t comp, int32_t mask) {
  const auto* c = Member<LayoutComponent>(&Design::layoutComponents, comp);
  if (c == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("L_DrawCompAllTexts", {comp, mask}));
  DrawComponentTexts(*c, ComponentPlacement(*c), mask);
  return 1;
}

int32_t L_DrawAllComponents(int32_t mask) {
  Design* d = Open();
  if (d == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("L_DrawAllComponents", {mask}));
  ForEachDrawn<LayoutComponent>(d->layoutComponents, *d, index::ComponentsIn, [&](LayoutComponent& c) {
    if (MatchAllBits(c.status, mask)) DrawComponent(*d, c);
  });
  return 1;
}

int32_t S_DrawSymbol(int32_t symbol, int32_t itemMask, int32_t entryFlag) {
  const auto* s = Member<Symbol>(&Design::symbols, symbol);
  if (s == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("S_DrawSymbol", {symbol, itemMask, entryFlag}));
  const Placement& t = State().placement;
  for (const auto& item : s->items.items)
    if (MatchAllBits(item->status, itemMask)) DrawItemOnLayers(*item, t, Role::Plain);
  if (entryFlag != 0) DrawEntries(*s, t);
  return 1;
}

int32_t S_DrawItem(int32_t symbol, int32_t index) {
  const auto* s = Member<Symbol>(&Design::symbols, symbol);
  const Item* item = s ? s->items.At(index) : nullptr;
  if (item == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("S_DrawItem", {symbol, index}));
  DrawItemOnLayers(*item, State().placement, Role::Plain);
  return 1;
}

int32_t I_DrawItem(int32_t item) {
  const Item* it = HandleAs<Item>(item);
  Design* d = Open();
  if (it == nullptr || d == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("I_DrawItem", {item}));
  DrawItemOnLayers(*it, State().placement, InPadStack(*d, it->owner) ? Role::Pad : Role::Plain);
  return 1;
}

int32_t S_DrawEntry(int32_t package, int32_t k) {
  const auto* s = Member<Symbol>(&Design::symbols, package);
  if (s == nullptr || k < 1 || k > static_cast<int32_t>(s->entries.size()) || !CanDraw()) return 0;
  DrawScope scope(Note("S_DrawEntry", {package, k}));
  const Entry& e = s->entries[k - 1];
  Placement t = State().placement;
  if (const PadStack* ps = EntryPad(*s, e)) DrawPad(*ps, WithPad(t, e.x, e.y, e.rotation));
  return 1;
}

// A gate on the current page: its symbol's items, pin crosses and texts at
// its page position, in the pen colour, one pixel wide.
int32_t C_DrawComponent(int32_t id) {
  const auto* c = Member<SchematicComponent>(&Design::schematicComponents, id);
  Design* d = Open();
  if (c == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("C_DrawComponent", {id}));
  if (c->page != d->currentPage) return 1;
  Placement t;
  t.compX = c->x;
  t.compY = c->y;
  t.compRotation = c->rotation;
  PenState& pen = Pen();
  const int32_t mode = pen.mode;
  pen.mode |= KRN_DRAW_SINGLE_COLOUR | KRN_DRAW_THIN;
  if (const auto* s = As<Symbol>(d->symbols.Find(c->symbol))) {
    for (const auto& item : s->items.items) DrawItemOnLayers(*item, t, Role::Plain);
    for (const Entry& e : s->entries) PinCross(PlacePoint(t, e.x, e.y));
  }
  for (const auto& item : c->texts.items) DrawItemOnLayers(*item, t, Role::Plain);
  pen.mode = mode;
  return 1;
}

int32_t V_DrawVia(int32_t via) {
  const auto* v = Member<Via>(&Design::vias, via);
  if (v == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("V_DrawVia", {via}));
  DrawVia(*Open(), *v);
  return 1;
}

int32_t V_DrawAllVias(int32_t mask) {
  Design* d = Open();
  if (d == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("V_DrawAllVias", {mask}));
  ForEachDrawn<Via>(d->vias, *d, index::ViasIn, [&](Via& v) {
    if (MatchAllBits(v.status, mask)) DrawVia(*d, v);
  });
  return 1;
}

int32_t T_DrawLayoutText(int32_t index) {
  Design* d = Open();
  const Item* item = d ? d->layoutTexts.At(index) : nullptr;
  if (item == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("T_DrawLayoutText", {index}));
  DrawItemOnLayers(*item, Placement{}, Role::Plain);
  return 1;
}

int32_t T_DrawLayoutAllTexts(int32_t mask) {
  Design* d = Open();
  if (d == nullptr || !CanDraw()) return 0;
  DrawScope scope(Note("T_DrawLayoutAllTexts", {mask}));
  for (const auto& item : d->layoutTexts.items)
    if (MatchAllBits(item->status, mask)) DrawItemOnLayers(*item, Placement{}, Role::Plain);
  return 1;
}

}  // extern "C"
