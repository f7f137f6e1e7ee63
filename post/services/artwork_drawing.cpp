/*
 * Draws the pieces of artworks, drill templates and display files through the platform's drawing
 * kernel, whose style, width, colour and placement are shared state that each call leaves behind.
 * The pad, hole and item routines walk the placed components through one loop; those that draw
 * package parts set the component's placement first, since such parts are drawn in package
 * coordinates. The opening routines add clearances round pads, via holes and traces near copper
 * pours, working in board coordinates. The line, arc, circle and flash primitives set their own
 * style and width but take the current colour.
 */
#include "post/services/artwork_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/window/view/whole_design.h"
#include "platform/kernel.h"
#include "post/services/artworks.h"
#include "post/services/copper_touch.h"
#include "post/services/design_data.h"
#include "post/services/display_tables.h"
#include "post/services/hr_pads.h"
#include "post/services/layout_drawing.h"
#include "post/services/picking.h"
#include "post/services/pour_bounds.h"
#include "post/services/trace_openings.h"

namespace layps {

namespace {

constexpr int32_t kOutline = -1;
constexpr int32_t kArcRecord = 0x10;
constexpr int32_t kConductor = 1;
constexpr int32_t kFilled = 16;
constexpr int32_t kHoleColour = 93;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Kernel coordinates are Longs, halves rounded to even.
int32_t L(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Gives 1 for a component on the solder side, else 0, which serves both as the side argument of
// S_SetCompLocation and as the test for mirrored layers.
int32_t MirroredBit(const LayoutComponentRecord& c) { return (c.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0; }

// Each placed component in map order with its record; false from `f` stops.
template <typename F>
void ForEachComponent(F f) {
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  for (int32_t id = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0); id > 0;
       id = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) {
    LayoutComponentRecord c;
    // An unreadable record is passed over and the walk goes on; only a false from the callback
    // ends it early.
    if (L_ReadComponent(id, c) == 0) continue;
    if (!f(id, c)) return;
  }
}

// The entry holds a pad stack index local to its package, which the package's own map turns into
// the object to read. The callers count entries from 1 and take the first false as the end of the
// pins.
bool ReadPinPadStack(int32_t componentId, const LayoutComponentRecord& c, int32_t entry,
                     SymbolEntryRecord& pin, PadStackRecord& pad) {
  return L_ReadEntry(componentId, entry, pin) != 0 &&
         S_ReadPadStack(OM_Object(S_SymbolPadStackMap(c.packageId), pin.padStackIndex), pad) != 0;
}

}  // namespace

void DrawAllArtworkPads(int32_t artworkIndex) {
  const ArtworkRecord& a = Artworks()[static_cast<size_t>(artworkIndex)];
  ForEachComponent([&](int32_t id, const LayoutComponentRecord& c) {
    if (layed::DrawingCancelled()) return false;
    SymbolEntryRecord pin;
    PadStackRecord pad;
    for (int32_t k = 1; ReadPinPadStack(id, c, k, pin, pad); ++k) {
      // A hole diameter above 0 makes the pin a drilled one, governed by pmdPads; otherwise it is
      // a surface pad, governed by smdPads.
      if ((pad.holeDiameter <= 0 ? a.smdPads : a.pmdPads) == 0) continue;
      S_SetCompLocation(c.x, c.y, c.rotation, MirroredBit(c));
      S_DrawEntry(c.packageId, k);
    }
    return true;
  });
}

// Reads the entry twice: the component's copy gives the pin's place on the board, for the frame
// and the disc, and the package's copy its place within the package, for the pad placement.
void DrawPinOpening(int32_t componentId, const LayoutComponentRecord& c, int32_t entry, int32_t padLayer) {
  SymbolEntryRecord pin, place;
  PadStackRecord pad;
  if (L_ReadEntry(componentId, entry, pin) == 0 || S_ReadEntry(c.packageId, entry, place) == 0) return;
  const int32_t stack = OM_Object(S_SymbolPadStackMap(c.packageId), place.padStackIndex);
  if (S_ReadPadStack(stack, pad) == 0) return;
  S_SetPadLocation(place.x, place.y, place.rotation);
  const std::array<int32_t, 4> frame = PinFrameOnLayer(stack, padLayer, pin.x, pin.y, pad.holeDiameter);
  // A frame whose first value exceeds its third counts as empty and leaves nothing to open.
  if (frame[0] > frame[2] || !IsPadFrameTouchingCopperAreas(frame)) return;
  if (pad.holeDiameter > 0 && !IsHoleInsidePad(stack, padLayer, pin.x, pin.y, pad.holeDiameter)) {
    // The opening pass draws in the plain style: the disc is filled here.
    G_SetStyle(kFilled);
    G_Circle(pin.x, pin.y, L(HoleOpeningRadius(pad.holeDiameter)));
    G_SetStyle(0);
  }
  S_DrawEntry(c.packageId, entry);
}

void DrawViaHoleOpenings(int32_t layer) {
  const int32_t vias = DB_ViaMap();
  int32_t cursor = OM_GetFirst(vias);
  G_SetStyle(kFilled);
  for (int32_t v = OM_SearchMask(vias, cursor, 1, 1); v > 0; v = OM_SearchMask(vias, cursor, 1, 1)) {
    ViaRecord via;
    // The mask has one bit per layer: for layer 3 the via must carry bit value 8.
    if (V_ReadVia(v, via) == 0 || (via.layerMask & (1 << layer)) == 0) continue;
    PadStackRecord record;
    int32_t gap = 0;
    // Fills the shared PadSizes() table for this via; the lookups below must follow it, before
    // another pad stack is read.
    ReadPadStackLayerSizes(via.padStack, record, gap);
    if (PadSizes()[static_cast<size_t>(layer)][1].value_or(0) != 0) continue;
    // Row 0 of the table supplies the hole's size. A radius of 0 means that no opening is needed
    // here.
    const double r = HoleOpeningInPour(via.x, via.y, PadSizes()[0][1].value_or(0));
    if (r > 0) G_Circle(via.x, via.y, L(r));
  }
  G_SetStyle(0);
}

void DrawArtworkPadsExceptHr(int32_t artworkIndex, bool opening) {
  const ArtworkRecord& a = Artworks()[static_cast<size_t>(artworkIndex)];
  ForEachComponent([&](int32_t id, const LayoutComponentRecord& c) {
    if (layed::DrawingCancelled()) return false;
    const int32_t mirrored = MirroredBit(c);
    // Seen from the other side, a pad stack's layers run in reverse: the exclusive or gives 31
    // minus the layer, so artwork layer 2 shows layer 29 of a mirrored component's stack.
    const int32_t padLayer = mirrored != 0 ? (a.layer ^ 31) : a.layer;
    SymbolEntryRecord pin;
    PadStackRecord pad;
    for (int32_t k = 1; ReadPinPadStack(id, c, k, pin, pad); ++k) {
      if (IsHrPadAt(id, k, a)) continue;
      const bool drilled = pad.holeDiameter > 0;
      if ((drilled ? a.pmdPads : a.smdPads) == 0) continue;
      // Both branches need the component's placement, so it is set before the choice;
      // DrawPinOpening does not set it itself.
      S_SetCompLocation(c.x, c.y, c.rotation, mirrored);
      if (opening) {
        DrawPinOpening(id, c, k, padLayer);
      } else {
        S_DrawEntry(c.packageId, k);
      }
    }
    return true;
  });
}

void DrawGapFreeTraceOpenings(int32_t layer) {
  G_SetStyle(0);
  ForEachTraceStroke(layer, [](const TraceStroke& s) {
    // The traces were drawn grown by their own gaps already.
    if (s.from.gap > 0) return true;
    const int32_t gap = StrokeOpeningGap(s);
    if (gap == 0) return !layed::DrawingCancelled();
    // The gap is added on both sides of the stroke: width 10 with gap 8 is drawn 26 wide.
    G_SetWidth(s.from.width + 2 * gap);
    if (!s.arc) {
      G_Line(s.from.x, s.from.y, s.to.x, s.to.y);
    } else if (const std::optional<ArcSweep> a = VertexArc(s.from, *s.arc, s.to)) {
      // The kernel wants the arc's end points, found here from its angles in degrees. With start
      // 0, sweep 90 and radius 100 they are (cx + 100, cy) and (cx, cy + 100).
      const double r = s.arc->Radius(), u = a->start * kRadiansPerDegree,
                   v = (a->start + a->sweep) * kRadiansPerDegree;
      G_Arc2(L(a->cx), L(a->cy), L(r), L(a->cx + r * std::cos(u)), L(a->cy + r * std::sin(u)),
             L(a->cx + r * std::cos(v)), L(a->cy + r * std::sin(v)));
    }
    return !layed::DrawingCancelled();
  });
}

void DrawArtworkOutline(int32_t whole, int32_t fullBoard, int32_t layer0Shown) {
  frame::SetLayerVisibility(0, 1);
  if (whole != 0 || fullBoard != 0) {
    T_DrawAllRecords(kOutline, 0);
  } else {
    // Walks the outline side by side, p being the start of the side and q the record after it; the
    // walk ends when no record follows p.
    TraceVertexRecord p, q;
    int32_t k = 1;
    bool more = T_ReadRecord(kOutline, k, p) != 0;
    while (more) {
      if (T_ReadRecord(kOutline, k + 1, q) == 0) break;
      // An arc record sits between its two end points, so it uses up a pair of steps: with p at
      // record 1 and the arc at 2, the next side starts at record 3.
      if ((q.flags & kArcRecord) != 0) {
        T_DrawRecords(kOutline, k, 1);
        k += 2;
        more = T_ReadRecord(kOutline, k, p) != 0;
        continue;
      }
      // In the side's own width: the one its first point carries.
      const auto d = CornerMarkVector(p.x, p.y, q.x, q.y);
      G_SetWidth(p.width);
      G_Line(p.x, p.y, p.x + d[0], p.y + d[1]);
      G_Line(q.x, q.y, q.x - d[0], q.y - d[1]);
      // The end of this side starts the next, so a corner between two straight sides gets a mark
      // along each.
      p = q;
      ++k;
    }
  }
  frame::SetLayerVisibility(0, layer0Shown);
}

void DrawPourBounds(int32_t layer) {
  ForEachPourSeparation(layer, [](const PourBand& b) {
    G_SetWidth(b.width);
    G_Line(b.x1, b.y1, b.x2, b.y2);
    return true;
  });
  // The shapes of the outside, filled, with F10 polled between them.
  class Filled : public PourFillSink {
   public:
    bool Put(const PourFillShape& s) override {
      if (s.kind == PourFillShape::Kind::kRectangle) {
        G_Rectangle(s.v[0], s.v[1], s.v[2], s.v[3], 0);
      } else {
        // A triangle comes as one corner and two offsets from it: 10, 10, 5, 0, 0, 5 gives the
        // corners (10, 10), (15, 10) and (10, 15).
        G_Triangle(s.v[0], s.v[1], s.v[0] + s.v[2], s.v[1] + s.v[3], s.v[0] + s.v[4], s.v[1] + s.v[5]);
      }
      return true;
    }
    bool Poll() override { return !layed::DrawingCancelled(); }
  } filled;
  G_SetStyle(kFilled);
  BeyondBoardEdgeFill(filled);
  G_SetStyle(0);
}

void DrawArtworkComponentItems(int32_t artworkIndex) {
  const int32_t layer = Artworks()[static_cast<size_t>(artworkIndex)].layer;
  ForEachComponent([&](int32_t id, const LayoutComponentRecord& c) {
    L_DrawCompAllTexts(id, -1);
    S_SetCompLocation(c.x, c.y, c.rotation, MirroredBit(c));
    const int32_t items = S_SymbolItemArray(c.packageId);
    for (int32_t k = 1;; ++k) {
      const int32_t item = OA_Object(items, k);
      ItemRecord r;
      if (item == 0 || I_ReadItem(item, r) == 0) break;
      // The layer is in the low five bits of the byte. Inverting them for a mirrored component
      // turns layer 2 into 29, the same reversal as for pads.
      int32_t itemLayer = r.layerByte & 31;
      if (MirroredBit(c) != 0) itemLayer = ~itemLayer & 31;
      if ((r.status & kConductor) != 0 && itemLayer == layer) I_DrawItem(item);
    }
    return true;
  });
}

void DrawHoles(int32_t drawMode, int32_t divisor, bool pinHoles, bool viaHoles, bool outlineStyle) {
  const LayoutDrawState& s = LayoutDrawing();
  const bool monochrome = s.monochromeBit != 0;
  // Two different settings decide between drawn rings and filled discs: the centreline option in
  // the outline style, the view's thin-drawing flag otherwise.
  const bool asOutline = outlineStyle ? s.centrelines != 0 : (layed::View().drawFlags & KRN_DRAW_THIN) != 0;
  if (asOutline) {
    G_SetDrawMode(drawMode | s.printBit | 0x2C);
    G_SetStyle(0);
    G_SetWidth(s.lineWidth);
  } else {
    G_SetDrawMode(drawMode | s.printBit | 12);
    G_SetStyle(kFilled);
  }
  // In monochrome a filled hole takes the background colour, so that it shows as a gap in its pad,
  // while a ring takes the item colour to stay visible.
  if (!outlineStyle)
    G_SetColor(monochrome ? (asOutline ? Colours().item : Colours().background) : kHoleColour);
  // A divisor of 0 draws no holes, which also keeps the division below from failing. A hole of 60
  // with divisor 2 gets a circle of radius 15.
  if (pinHoles && divisor != 0) {
    ForEachComponent([&](int32_t id, const LayoutComponentRecord& c) {
      SymbolEntryRecord pin;
      PadStackRecord pad;
      for (int32_t k = 1; ReadPinPadStack(id, c, k, pin, pad); ++k)
        if (pad.holeDiameter > 0)
          G_Circle(pin.x, pin.y, L(pad.holeDiameter / static_cast<double>(divisor) / 2));
      return true;
    });
  }
  // Vias get no hole mark: their holes are the drill template's.
  (void)viaHoles;
}

void DrawSymbolAtPosition(int32_t symbolId, int32_t x, int32_t y, int32_t rotation, int32_t side,
                          int32_t drawMode1, int32_t drawMode2) {
  S_SetCompLocation(x, y, rotation, side);
  // Clears the pad placement, which a call such as DrawPinOpening leaves set, so that the symbol's
  // position comes from the component placement alone.
  S_SetPadLocation(0, 0, 0);
  S_DrawSymbol(symbolId, drawMode1, drawMode2);
  layed::View().viewChanged = -1;
}

void DrawLinePrimitive(double x1, double y1, double x2, double y2, int32_t width) {
  G_SetStyle(0);
  G_SetWidth(width);
  G_Line(L(x1), L(y1), L(x2), L(y2));
}

void DrawArcPrimitive(double cx, double cy, double r, double xa, double ya, double xb, double yb,
                      int32_t width) {
  G_SetStyle(0);
  G_SetWidth(width);
  G_Arc2(L(cx), L(cy), L(r), L(xa), L(ya), L(xb), L(yb));
}

void DrawCirclePrimitive(double x, double y, double r, int32_t width) {
  G_SetStyle(0);
  G_SetWidth(width);
  G_Circle(L(x), L(y), L(r));
}

void DrawFlashPrimitive(double x, double y, int32_t size, bool square) {
  G_SetStyle(kFilled);
  // A flash is its aperture: no pen left from a line may widen its border.
  G_SetWidth(0);
  // Only the position is rounded for a square, never its size: size 5 at x 10 starts at 7.5,
  // rounded to 8, and stays 5 wide. A round flash of that size has its radius 2.5 rounded to 2.
  if (square)
    G_Rectangle(L(x - size / 2.0), L(y - size / 2.0), size, size, 0);
  else
    G_Circle(L(x), L(y), L(size / 2.0));
}

void DrawPrimitiveShape(const std::string& kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t width, int32_t style, int32_t colour) {
  G_SetStyle(style);
  G_SetColor(colour);
  G_SetWidth(width);
  if (kind == "L")
    G_Line(x1, y1, x2, y2);
  else if (kind == "C")
    G_Circle(x1, y1, x2);
  else if (kind == "R")
    G_Rectangle(x1, y1, x2, y2, 0);
}

void DrawToolMark(int32_t kind, int32_t tool, int32_t size, int32_t x, int32_t y) {
  G_SetStyle(0);
  int32_t symbolId = 0;
  // Starting as failed sends a kind without a symbol search straight to the circle below.
  int32_t error = 1;
  double radius = size / 2.0;
  if (kind == 0) {
    // The symbol's name is built from the tool number, so tool 12 looks for "12@TO".
    FindSymbolByNameMask(error, 1, symbolId, std::to_string(tool) + "@TO");
  } else if (kind == 1) {
    FindSymbolByNameMask(error, 1, symbolId, std::to_string(tool) + "@PT");
    radius = size;
  }
  if (error == 0)
    DrawSymbolAtPosition(symbolId, x, y, 0, 0, 1, 1);
  else
    DrawPrimitiveShape("C", x, y, L(radius), 0, 1, 0, Colours().item);
}

}  // namespace layps
