/*
 * Draws vias, segments, ratsnest lines and pad items by setting the kernel's mode, colour, style
 * and width before each G_ drawing call. Transient pictures pass through the engine's single
 * scratch metafile, which is opened, recorded, closed, played and deleted in that order. Its shown
 * flag flips at each play, which is how deletion knows whether one more play is needed to remove
 * the picture. Pad items are placed by the pad location, so SetPadLocation has to come first.
 */
#include "router/engine/drawing.h"

#include "platform/kernel.h"
#include "router/engine/engine.h"

namespace lrt {

namespace {

constexpr int32_t kScratchColour = 15;
constexpr int32_t kViaColour = 12;
constexpr int32_t kRatsnestColour = 8;
constexpr int32_t kSolid = 0, kMarkedLine = 1, kRatsnestStyle = 2, kFilled = 16;

int32_t LayerColour(const Engine& e, int32_t layer) {
  // A layer outside the colour table gets colour 0 instead of an index past its end.
  return layer >= 0 && layer < kLayerWords ? e.params.layerColors[layer] : 0;
}

void Pen(int32_t mode, int32_t colour, int32_t style, int32_t width) {
  G_SetDrawMode(mode);
  G_SetColor(colour);
  G_SetStyle(style);
  G_SetWidth(width);
}

// A point of a pad item placed at the pad location.
Point Placed(const PadLocation& at, Point offset, int32_t angle) {
  // The offset is turned and mirrored about the pad's origin first and moved to the board position
  // afterwards.
  const Point p = RotateOffset(offset, angle, at.mirror);
  return {at.x + p.x, at.y + p.y};
}

// Sets only style and width; the caller must already have set the draw mode and colour.
int32_t Polygon(const Point (&corners)[4]) {
  int32_t points[8];
  for (int32_t i = 0; i < 4; ++i) {
    points[2 * i] = corners[i].x;
    points[2 * i + 1] = corners[i].y;
  }
  G_SetStyle(kFilled);
  G_SetWidth(1);
  return G_Polygon(points, 4);
}

}  // namespace

bool OpenScratchMetafile(Engine&) { return G_OpenMF(G_GetDC()) != 0; }

void CloseScratchMetafile(Engine& e) {
  e.scratch.handle = G_CloseMF();
  // The new metafile has not been played yet, so its first play must count as showing it.
  e.scratch.shown = false;
}

int32_t PlayScratchMetafile(Engine& e) {
  if (e.scratch.handle <= 0) return -1;
  e.scratch.shown = !e.scratch.shown;
  return G_PlayEnhMetaFile(G_GetDC(), e.scratch.handle);
}

void DeleteScratchMetafile(Engine& e) {
  if (e.scratch.handle <= 0) return;
  if (e.scratch.shown) PlayScratchMetafile(e);
  G_DeleteEnhMetaFile(e.scratch.handle);
  // Back to handle -1 and not shown, so a second delete does nothing.
  e.scratch = {};
}

void RecordLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  G_SetColor(kScratchColour);
  G_SetStyle(kSolid);
  G_SetWidth(1);
  G_Line(x0, y0, x1, y1);
}

void RecordRatsnestLine(Engine& e, int32_t pin) {
  if (!e.nodes.Has(pin) || !e.nodes.Has(e.nodes[pin].partner)) return;
  const NodeEntry& a = e.nodes[pin];
  const NodeEntry& b = e.nodes[a.partner];
  // The earlier picture goes first, so that no metafile is left behind.
  DeleteScratchMetafile(e);
  if (!OpenScratchMetafile(e)) return;
  RecordLine(a.x, a.y, b.x, b.y);
  CloseScratchMetafile(e);
  // This play shows the line and the delete below plays it a second time, so it is visible only
  // between the two calls and no handle is kept.
  PlayScratchMetafile(e);
  DeleteScratchMetafile(e);
}

void RecordCandidatePath(Engine& e, PointList list) {
  DeleteScratchMetafile(e);
  if (!OpenScratchMetafile(e)) return;
  // The list counts from 1. With fewer than two points no line is recorded, but the empty metafile
  // is still played.
  for (int32_t i = 2; i <= list.Count(); ++i) RecordLine(list[i - 1].x, list[i - 1].y, list[i].x, list[i].y);
  CloseScratchMetafile(e);
  PlayScratchMetafile(e);
}

void SetPadLocation(Engine& e, int32_t x, int32_t y, int32_t angle, bool mirror) {
  e.padLocation = {x, y, angle, mirror};
}

int32_t DrawViaCircle(int32_t x, int32_t y, int32_t diameter) {
  Pen(kDrawMode, kViaColour, kFilled, 1);
  // The radius is rounded up, so an odd diameter is not drawn too small: 5 gives 3, 4 gives 2.
  return G_Circle(x, y, diameter / 2 + diameter % 2);
}

int32_t EraseViaCircle(const Engine& e, int32_t x, int32_t y, int32_t diameter) {
  Pen(kEraseMode, LayerColour(e, e.params.upperLayer), kFilled, 1);
  return G_Circle(x, y, diameter / 2 + diameter % 2);
}

int32_t DrawSegment(const Engine& e, const Segment& s) {
  Pen(kDrawMode, LayerColour(e, LayerOf(s)), kSolid, s.width);
  return G_Line(s.x0, s.y0, s.x1, s.y1);
}

int32_t EraseSegment(const Engine& e, const Segment& s) {
  Pen(kEraseMode, LayerColour(e, LayerOf(s)), kSolid, s.width);
  return G_Line(s.x0, s.y0, s.x1, s.y1);
}

int32_t DrawRatsnestSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Pen(kDrawMode, kRatsnestColour, kRatsnestStyle, 1);
  return G_Line(x0, y0, x1, y1);
}

int32_t EraseRatsnestSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Pen(kEraseMode, 0, kRatsnestStyle, 1);
  return G_Line(x0, y0, x1, y1);
}

int32_t DrawPadItem(const Engine& e, const PadStackItemEntry& item, int32_t layer) {
  const PadLocation& at = e.padLocation;
  G_SetDrawMode(kDrawMode);
  G_SetColor(LayerColour(e, layer));
  // The low five bits select the form; higher bits are modifiers, such as the area mark tested for
  // lines. An unlisted form returns 0 with nothing drawn.
  switch (item.shape & 0x1F) {
    case kShapeCircle: {
      // The centre offset turns by the item's own angle plus the pad's. c is passed on as the
      // radius, not halved as a via's diameter is.
      const Point c = Placed(at, {item.a, item.b}, item.e + at.angle);
      G_SetStyle(kFilled);
      G_SetWidth(1);
      return G_Circle(c.x, c.y, item.c);
    }
    case kShapeRectangle: {
      const Point first{item.a, item.b};
      // Corners are taken relative to the first one, so that the item's own angle turns the
      // rectangle about that corner before the pad's angle and mirror apply. From (10,20) to
      // (50,40) the offsets are (0,0), (40,0), (40,20) and (0,20).
      const Point sides[4] = {
          {0, 0}, {item.c - item.a, 0}, {item.c - item.a, item.d - item.b}, {0, item.d - item.b}};
      Point corners[4];
      for (int32_t i = 0; i < 4; ++i) {
        const Point own = RotateOffset(sides[i], item.e, false);
        corners[i] = Placed(at, {first.x + own.x, first.y + own.y}, at.angle);
      }
      return Polygon(corners);
    }
    case kShapeSquare: {
      // c is the side length, and an odd one loses a unit: 5 gives half 2 and a drawn side of 4.
      const int32_t half = item.c / 2;
      const Point centre = RotateOffset({item.a, item.b}, at.angle, at.mirror);
      const Point sides[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
      Point corners[4];
      for (int32_t i = 0; i < 4; ++i) {
        // The item's own angle turns the square about its centre only; the centre itself follows
        // the pad's angle alone.
        const Point p = RotateOffset(sides[i], item.e + at.angle, at.mirror);
        corners[i] = {at.x + centre.x + p.x, at.y + centre.y + p.y};
      }
      return Polygon(corners);
    }
    case kShapeLine: {
      const Point a = Placed(at, {item.a, item.b}, at.angle), b = Placed(at, {item.c, item.d}, at.angle);
      G_SetStyle((item.shape & kShapeAreaLine) ? kMarkedLine : kSolid);
      // For a line e is the width, so there is no angle of its own to add.
      G_SetWidth(item.e);
      return G_Line(a.x, a.y, b.x, b.y);
    }
    default: return 0;
  }
}

}  // namespace lrt
