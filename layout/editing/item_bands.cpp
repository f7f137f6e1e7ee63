// The rubber bands of graphic items and pour areas: the item follows, turns
// or takes its shape from the cursor and is written into the design at every
// move (the end button puts back the item as it was read); a pour area's
// outline points follow the cursor, turn or take a moved vertex, and the
// design's items are rebuilt from them by the state step.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/editor_options.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "layout/editing/band_steps.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_arcs.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/item_picks.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// Turns one cursor position into one step of a band: the Drag functions read the options that are
// down, let marker 0 replace the cursor where it applies, snap, change the item record or the
// outline points in place, redraw the overlay and finish with a message. They share CurrentItem(),
// ItemEdit() and ItemPick(); the pick must be computed beforehand, because its offset, angle,
// opposite point and vertex steer the movement. An item is written into the design before it is
// drawn, which keeps record and stored item equal, and RestoreCurrentItem depends on that equality
// when the end button is pressed.
constexpr int32_t kBandMode = 0x24;
constexpr int32_t kLine = 1, kTriangle = 2, kRectangle = 3, kCircle = 4, kArc = 5, kText = 6;
constexpr double kRadians = 3.14159265358979323846 / 180;
// The dragging bands release option 0 as soon as they act on it, so it works once per press;
// ShapeItemFromPoint only reads it, so there it acts as a lasting mode.
enum ItemOption { kQuarterTurn = 0, kTurnByPointing = 1, kRemoveVertex = 4, kCloseArea = 5, kEnd = 10 };

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
// value must fit 32 bits.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

int32_t SquareSide() { return Round(8 * View().viewZoom); }

void Square(double x, double y) {
  const int32_t side = SquareSide();
  G_Rectangle(Round(x) - side / 2, Round(y) - side / 2, side, side, 0);
}

std::string Degrees(double g) { return rt::Format(g, frame::Formats().angleFormat) + "\xB0"; }

// The low five bits of layerByte select the layer, so the table index stays within 0 to 31
// whatever the upper bits hold.
std::string LayerName(const ItemRecord& r) {
  return rt::Trim(frame::LayerTable()[static_cast<size_t>(r.layerByte & 31)].Name);
}

// Marker 0, when set, stands for the cursor (and is not snapped).
void TakeMarkerZero(int32_t& flags, int32_t& x, int32_t& y) {
  const Marker& m = Options().markers[0];
  if (m.set == 0) return;
  x = m.x;
  y = m.y;
  // The flag goes back through the reference, so the caller's later snap call sees it.
  flags |= 1;
}

// The end button: the item as it was read written back.
bool TakeItemEnd(bool textToo) {
  if (!OptionDown(kEnd)) return false;
  // The callers return at once when this function reports true, so no further step changes the
  // item after it has been restored.
  Command().EndRequest = -1;
  RestoreCurrentItem(textToo);
  ReleaseOption(kEnd);
  return true;
}

// The item, its reference square and the cross at the point as the prompt
// overlay; `extra` draws the band's own marks.
void ShowItem(int32_t crossX, int32_t crossY, const std::function<void()>& extra = {}) {
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    // The item is drawn by symbol and index, not from the record, so callers must write their
    // change into the design first.
    S_DrawItem(CurrentSymbol(), ItemEditData().CurrentItem);
    const ItemRecord& r = CurrentItem();
    Square(r.x, r.y);
    if (extra) extra();
    DrawCrosshair(BandFullCrosshair(), 0, crossX, crossY);
  });
}

// "LINE: l=..." and the others, with the layer and line width.
std::string ItemMessage(const ItemRecord& r, double lineLength, double g, const std::string& text) {
  using frame::FormatLength;
  using frame::GetMessageText;
  std::string m;
  // Sizes are shown as absolute values because a rectangle shaped across its origin has negative
  // sides. Kinds without a case, such as triangles, give an empty message.
  switch (r.kind) {
    case kLine:
      m = GetMessageText("LINE: l=", "99838") + FormatLength(lineLength) + " @=" + Degrees(g);
      break;
    case kRectangle:
      m = GetMessageText("RECT: ", "991091") + FormatLength(std::abs(r.shape1)) + " x" +
          FormatLength(std::abs(r.shape2)) + " rot=" + Degrees(g);
      break;
    case kCircle: m = GetMessageText("CIRCLE: r=", "99409") + FormatLength(std::abs(r.shape1)); break;
    case kArc:
      m = GetMessageText("ARC: r=", "99211") + FormatLength(std::abs(r.shape1)) + " @=" + Degrees(g);
      break;
    case kText:
      m = GetMessageText("TEXT: ", "991312") + "'" + text + "'" + GetMessageText(" rot=", "9994") +
          Degrees(g);
      break;
    default: return {};
  }
  return m + " " + LayerName(r) + "," + GetMessageText("lsize=", "991219") + FormatLength(r.width);
}

// The item's own angle (degrees): a line's direction, a rectangle's or
// text's turn, an arc's start.
double ItemAngle(const ItemRecord& r) {
  // Stored angles are thousandths of a degree, so 90000 becomes 90. Only a line has to derive its
  // angle, from its end vector.
  switch (r.kind) {
    case kLine: return frame::GetVectorAngle(static_cast<float>(r.shape1), static_cast<float>(r.shape2));
    case kRectangle:
    case kText: return r.rotation / 1000.0;
    case kArc: return r.shape2 / 1000.0;
    default: return 0;
  }
}

// Overwrites the centre, radius, start and sweep together, so call it only with a construction
// that succeeded; degrees become thousandths, 45.5 being stored as 45500.
void StoreArc(ItemRecord& r, const ArcConstruction& arc) {
  r.x = Round(arc.centreX);
  r.y = Round(arc.centreY);
  r.shape1 = Round(arc.radius);
  r.shape2 = G_AngleAdj(Round(arc.start * 1000));
  r.shape3 = G_AngleAdj(Round(arc.sweep * 1000));
}

// The pour outline as the prompt overlay: the lines, a square on vertex 1,
// the band's marks and the cross.
void ShowOutline(int32_t crossX, int32_t crossY, const std::function<void()>& extra) {
  const std::vector<PolygonVertexRecord>& points = ItemEdit().polylinePoints;
  RecordBand([&] {
    const int32_t mode = View().drawFlags | kBandMode;
    DrawPolyline(mode, points);
    if (!points.empty()) Square(points.front().x, points.front().y);
    extra();
    DrawCrosshair(BandFullCrosshair(), 0, crossX, crossY);
  });
  if (WindowHooks().showHiddenNetHighlight) WindowHooks().showHiddenNetHighlight();
}

// The net name comes from the current item's link and stays empty when the link is 0 or leads to
// no named object. The vertex number is shown counting from 1.
std::string OutlineMessage(const std::string& own) {
  const ItemRecord& r = CurrentItem();
  std::string net;
  if (r.link != 0) {
    const int32_t object = N_Net(r.link);
    if (const char* name = object != 0 ? O_GetName(object) : nullptr) net = name;
  }
  return frame::GetMessageText("Copper Pour Area Vertex: ", "15499") + rt::Str(ItemPick().PickedVertex + 1) +
         " " + own + net + " " + LayerName(r);
}

}  // namespace

// Starts out as failed and clears that only at the end, so each early return reports failure with
// the record still unchanged. The origin stays fixed for all kinds but the arc, whose centre may
// be recomputed.
void ShapeItemFromPoint(bool& failed, int32_t kind, int32_t x, int32_t y) {
  ItemRecord& r = CurrentItem();
  failed = true;
  // A cursor on the origin gives a vector without length or direction, so no shape can be derived
  // from it.
  if (x == r.x && y == r.y) return;
  const double dx = x - static_cast<double>(r.x), dy = y - static_cast<double>(r.y);
  switch (kind) {
    case kLine:
    case kTriangle:
      r.shape1 = x - r.x;
      r.shape2 = y - r.y;
      break;
    case kRectangle: {
      // The cursor vector is resolved along the rectangle's own sides by taking its rotation off
      // first. With a rotation of 90000 and the cursor 100 straight above the origin, 90 - 90
      // leaves 0 degrees, so shape1 is 100 and shape2 is 0. Negative sides are kept, as they tell
      // on which side of the origin the corner lies.
      const double f = (frame::GetVectorAngle(dx, dy) - r.rotation / 1000.0) * kRadians;
      const double l = frame::GetVectorLength(dx, dy);
      r.shape1 = Round(l * std::cos(f));
      r.shape2 = Round(l * std::sin(f));
      break;
    }
    case kCircle: r.shape1 = Round(frame::GetVectorLength(dx, dy)); break;
    case kArc: {
      // With this option only the radius follows the cursor; centre, start and sweep stay.
      if (OptionDown(kQuarterTurn)) {
        r.shape1 = Round(frame::GetVectorLength(dx, dy));
        break;
      }
      ArcConstruction arc;
      bool made = false;
      // Here the sweep is kept: the end opposite the picked one stays put, the cursor becomes the
      // other end, and centre and radius are solved from that chord.
      if (OptionDown(kTurnByPointing)) {
        made = ArcFromChordAndSweep(ItemPick().OppositePoint, {x, y}, r.shape3 / 1000.0, ItemPick().PickIndex,
                                    arc);
      } else {
        // Otherwise both ends stay and the cursor is the point the arc passes through. The ends
        // are recomputed from the record: centre (0, 0), radius 100, start 0 and sweep 90000 give
        // (100, 0) and (0, 100).
        const double a1 = r.shape2 / 1000.0 * kRadians, a2 = (r.shape2 + r.shape3) / 1000.0 * kRadians;
        const std::array<int32_t, 2> start{Round(r.x + r.shape1 * std::cos(a1)),
                                           Round(r.y + r.shape1 * std::sin(a1))};
        const std::array<int32_t, 2> end{Round(r.x + r.shape1 * std::cos(a2)),
                                         Round(r.y + r.shape1 * std::sin(a2))};
        made = ArcThroughThreePoints(start, end, {x, y}, arc);
      }
      if (!made) return;
      StoreArc(r, arc);
      break;
    }
    case kText: {
      // The size is worked out on the text copy and then repeated in the current item, so that the
      // two records agree.
      ItemRecord& t = ItemEdit().currentText;
      const double tx = x - static_cast<double>(t.x), ty = y - static_cast<double>(t.y);
      const double f = (frame::GetVectorAngle(tx, ty) - t.rotation / 1000.0) * kRadians;
      const double l = frame::GetVectorLength(tx, ty);
      // A text without characters is sized as one of a single character.
      const double characters = static_cast<double>(std::max<size_t>(1, ItemEdit().currentItemText.size()));
      // The cursor's distance across the text sets the height, the distance along it the width per
      // character. For five unrotated characters and a cursor 300 right and 60 up, shape2 is 60 /
      // 6 = 10 and shape1 is 300 / 5 / 6 = 10. The lower limit of 1 keeps a flat drag from giving
      // a zero size.
      t.shape2 = std::max(1, Round(std::abs(l * std::sin(f)) / 6));
      t.shape1 = std::max(1, Round(std::abs(l * std::cos(f)) / characters / 6));
      r.shape1 = t.shape1;
      r.shape2 = t.shape2;
      break;
    }
    default: break;
  }
  failed = false;
}

// Either turns the item about its origin or moves it so that the picked point follows the cursor.
// Both ways end in the same write, overlay and message.
void DragGraphicItem(int32_t flags, int32_t x, int32_t y) {
  ItemRecord& r = CurrentItem();
  ItemPickState& pick = ItemPick();
  double g = ItemAngle(r);
  if (r.kind == kText) g = 0;
  if (TakeItemEnd(false)) return;
  // Triangles, circles and texts have no turn here and follow the cursor even while a turn option
  // is down.
  const bool pointing = OptionDown(kTurnByPointing);
  const bool turning =
      (r.kind == kLine || r.kind == kRectangle || r.kind == kArc) && (OptionDown(kQuarterTurn) || pointing);
  std::array<int32_t, 2> cross{x, y};
  if (turning) {
    if (OptionDown(kQuarterTurn)) {
      // Adds to the present angle: 300 becomes 390 and wraps to 30. The option is released so that
      // the next move does not turn the item again.
      g += 90;
      if (g > 360) g -= 360;
      ReleaseOption(kQuarterTurn);
    } else {
      g = frame::GetVectorAngle(x - static_cast<double>(r.x), y - static_cast<double>(r.y));
      if (!SnapBandAngle(flags, g)) return;
    }
    // The picked point's offset has to turn with the item, or the item would jump when it next
    // follows the cursor. For the far corner of a 300 by 400 rectangle the radius is 500 and the
    // pick angle 53.13; at 90 degrees the offset becomes (-400, 300).
    pick.PickOffset = {Round(pick.PickRadius * std::cos((g + pick.PickAngle) * kRadians)),
                       Round(pick.PickRadius * std::sin((g + pick.PickAngle) * kRadians))};
    // The cross keeps the cursor's distance from the origin but takes the item's new angle, which
    // may differ from the raw cursor direction after snapping.
    cross = PointAlong(r.x, r.y, g,
                       frame::GetVectorLength(x - static_cast<double>(r.x), y - static_cast<double>(r.y)));
    switch (r.kind) {
      case kLine: {
        // The length is measured before either component is replaced, so the turn changes the
        // direction only, apart from rounding.
        const double l = frame::GetVectorLength(static_cast<float>(r.shape1), static_cast<float>(r.shape2));
        r.shape1 = Round(l * std::cos(g * kRadians));
        r.shape2 = Round(l * std::sin(g * kRadians));
        break;
      }
      case kRectangle: r.rotation = G_AngleAdj(Round(g * 1000)); break;
      // Only an arc reaches this case, since turning admits just lines, rectangles and arcs; its
      // start angle turns while the sweep stays.
      default: r.shape2 = G_AngleAdj(Round(g * 1000)); break;
    }
  } else {
    TakeMarkerZero(flags, cross[0], cross[1]);
    if (!SnapBandPoint(flags, cross[0], cross[1])) return;
    // With an offset of (100, 0) and the cross at (500, 200) the origin becomes (400, 200), which
    // puts the picked point exactly on the cross.
    r.x = cross[0] - pick.PickOffset[0];
    r.y = cross[1] - pick.PickOffset[1];
  }
  WriteSymbolItem(CurrentSymbol(), ItemEditData().CurrentItem, r);
  const bool rayShown = turning && pointing;
  ShowItem(cross[0], cross[1], [&] {
    if (rayShown) G_Line(r.x, r.y, cross[0], cross[1]);
  });
  FinishBand(r.kind == kText ? std::string()
                             : ItemMessage(r, frame::GetVectorLength(r.shape1, r.shape2), g, {}));
}

// Leaves the origin alone and lets the cursor set the size or end. PrepareItemForDrag arranges
// lines, triangles and rectangles so that the picked point is the one moved here.
void DragItemShape(int32_t flags, int32_t x, int32_t y) {
  ItemRecord& r = CurrentItem();
  const double g = ItemAngle(r);
  TakeMarkerZero(flags, x, y);
  if (TakeItemEnd(true)) return;
  if (!SnapBandPoint(flags, x, y)) return;
  bool failed = true;
  ShapeItemFromPoint(failed, r.kind, x, y);
  // Nothing has been written at this point, so the design keeps the shape of the last successful
  // move.
  if (failed) {
    CloseView();
    return;
  }
  if (r.kind == kText) {
    // A text goes back through its own copy, the one RestoreCurrentItem compares with the design
    // when the text is included.
    WriteTextItem(CurrentSymbol(), ItemEditData().CurrentItem, ItemEdit().currentText);
  } else {
    WriteSymbolItem(CurrentSymbol(), ItemEditData().CurrentItem, r);
  }
  ShowItem(x, y);
  FinishBand(ItemMessage(r, frame::GetVectorLength(r.shape1, r.shape2), g, ItemEdit().currentItemText));
}

// Moves the whole outline with its picked vertex, or turns it about that vertex. Only the points
// in ItemEdit() change; the end option merely raises the request and leaves them as they stand.
void DragPourArea(int32_t flags, int32_t x, int32_t y) {
  if (OptionDown(kEnd)) {
    Command().EndRequest = -1;
    ReleaseOption(kEnd);
    return;
  }
  ItemEditState& edit = ItemEdit();
  std::vector<PolygonVertexRecord>& points = edit.polylinePoints;
  const size_t picked = static_cast<size_t>(
      std::clamp<int32_t>(ItemPick().PickedVertex, 0, static_cast<int32_t>(points.size()) - 1));
  if (points.empty()) {
    CloseView();
    return;
  }
  TakeMarkerZero(flags, x, y);
  // The pivot is where the picked vertex is now, rounded to whole units.
  const double px = Round(points[picked].x), py = Round(points[picked].y);
  const bool pointing = OptionDown(kTurnByPointing);
  std::array<int32_t, 2> cross{x, y};
  double g = 0;
  if (OptionDown(kQuarterTurn) || pointing) {
    if (!pointing) {
      // A quarter turn is relative to the present outline, whereas the pointed angle below is
      // applied to the saved one, so repeated moves do not add up.
      g = 90;
      ReleaseOption(kQuarterTurn);
    } else {
      g = frame::GetVectorAngle(x - points[picked].x, y - points[picked].y);
      if (!SnapBandAngle(flags, g)) return;
    }
    cross = PointAlong(px, py, g, frame::GetVectorLength(x - px, y - py));
    // Pointing turns the outline as read to the angle; the quarter turn
    // turns the current one. Each vertex keeps its distance and direction
    // from the pivot of the outline it is taken from, which the pointer
    // may have moved away since.
    const std::vector<PolygonVertexRecord> from =
        pointing && edit.savedPolylinePoints.size() == points.size() ? edit.savedPolylinePoints : points;
    const double fx = from[picked].x, fy = from[picked].y;
    // The source is a separate copy, because this loop overwrites points while later vertices
    // still need the old pivot and positions.
    for (size_t i = 0; i < points.size(); ++i) {
      const double d = frame::GetVectorLength(from[i].x - fx, from[i].y - fy);
      // The pivot, and a closing point that coincides with it, have no direction to turn and are
      // left alone.
      if (d <= 0) continue;
      const double a = frame::GetVectorAngle(from[i].x - fx, from[i].y - fy);
      // A vertex 100 to the right of the pivot has d = 100 and a = 0; with g = 90 it lands 100
      // above the pivot.
      points[i].x = px + d * std::cos((a + g) * kRadians);
      points[i].y = py + d * std::sin((a + g) * kRadians);
    }
  } else {
    if (!SnapBandPoint(flags, cross[0], cross[1])) return;
    // One rounded shift is taken before the loop, since the picked vertex moves too. All vertices
    // get the same whole-unit step, so the outline keeps its form: from 10.4 to a cross at 25 the
    // shift is 15, giving 25.4.
    const double vx = Round(cross[0] - points[picked].x), vy = Round(cross[1] - points[picked].y);
    for (PolygonVertexRecord& p : points) {
      p.x += vx;
      p.y += vy;
    }
  }
  ShowOutline(cross[0], cross[1], [&] {
    if (pointing) G_Line(Round(px), Round(py), cross[0], cross[1]);
  });
  FinishBand(OutlineMessage(pointing ? " rot=" + Degrees(g) + " " : std::string()));
}

// Moves a single vertex and leaves its neighbours. Ending and closing only raise a request for the
// command and return before any point changes.
void DragPourVertex(int32_t flags, int32_t x, int32_t y) {
  CommandFlags& c = Command();
  if (OptionDown(kEnd)) {
    c.EndRequest = -1;
    ReleaseOption(kEnd);
    return;
  }
  if (OptionDown(kCloseArea)) {
    c.ActionRequest = -1;
    ReleaseOption(kCloseArea);
    return;
  }
  std::vector<PolygonVertexRecord>& points = ItemEdit().polylinePoints;
  const int32_t picked = ItemPick().PickedVertex;
  // This also catches an empty outline, for which no index is valid.
  if (picked < 0 || picked >= static_cast<int32_t>(points.size())) {
    CloseView();
    return;
  }
  TakeMarkerZero(flags, x, y);
  if (!SnapBandPoint(flags, x, y)) return;
  points[static_cast<size_t>(picked)].x = x;
  points[static_cast<size_t>(picked)].y = y;
  // The outline repeats its first point as its last, so both must move together or the area would
  // open.
  if (picked == 0) {
    points.back().x = x;
    points.back().y = y;
  }
  ShowOutline(x, y, [&] { G_Circle(x, y, SquareSide()); });
  FinishBand(OutlineMessage({}));
  // Removal is requested only after the vertex has been moved and shown, and the option is left
  // down here.
  if (OptionDown(kRemoveVertex)) c.ModifyRequest = -1;
}

}  // namespace layed
