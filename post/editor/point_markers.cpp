/*
 * Places, draws and clears the three numbered point markers and the reference point, which share
 * one marker table in the edit variables. A click or a typed answer is first resolved to a
 * coordinate, by grid, pin, outline or item, and only then stored and drawn. Drawing and erasing
 * both read the position from the table, so an old marker must be erased before its record is
 * overwritten. Changes to the view are enclosed by BeginViewDrawing and EndViewDrawing, and the
 * view copy is captured again afterwards.
 */
#include "post/editor/point_markers.h"

#include <cmath>
#include <vector>

#include "frame/display_unit.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/outline_vertex.h"
#include "layout/data/view_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_picks.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_at_point.h"
#include "post/editor/pin_picks.h"
#include "post/services/design_context.h"
#include "post/services/picking.h"

namespace layps {

namespace {

constexpr int32_t kDraw = 4;
constexpr int32_t kErase = 6;
constexpr int32_t kArtwork = 1;
constexpr int32_t kDimensions = 3;
constexpr int32_t kCopper = 5;
constexpr int32_t kGerberView = 7;

// Without a callback the result is 0, which matches none of the environments named above.
int32_t Environment() { return EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0; }
bool Centrelines() { return EditWindow().artworkCentrelines && EditWindow().artworkCentrelines(); }
bool ArtworkShown() { return EditWindow().artworkShown && EditWindow().artworkShown(); }

// The draw mode and colour of a marker drawn or erased. On the artwork the
// view is not drawn reversibly: a marker is drawn in the colour that shows
// on it and erased in the other.
std::pair<int32_t, int32_t> MarkerPen(int32_t n, int32_t drawMode) {
  const bool erase = drawMode == kErase;
  const int32_t env = Environment();
  if (n == kReferencePoint) {
    // On the artwork the reference point changes to the other colour pair only while the artwork
    // is shown without centrelines.
    const bool fixed = env == kGerberView || (env == kArtwork && (!ArtworkShown() || Centrelines()));
    if (fixed) return {kDraw, erase ? 15 : 0};
    if (env == kArtwork) return {kDraw, erase ? 0 : 15};
    return {drawMode, EditVars().MarkerColour};
  }
  if (env == kArtwork) {
    const int32_t shown = Centrelines() ? 0 : 15;
    // Drawing also records the colour, which other environments use for their markers; erasing
    // must leave it alone.
    if (!erase) EditVars().MarkerColour = shown;
    // The two colours add up to 15: a marker drawn in 15 is erased in 0, and one drawn in 0 over
    // centrelines is erased in 15.
    return {kDraw, erase ? 15 - shown : shown};
  }
  return {drawMode, EditVars().MarkerColour};
}

std::string UnitName() { return " " + frame::Startup().unitName[frame::DisplayUnitIndex()] + " "; }

// The answer of a typed point: empty when none was given, nothing when it
// was refused (beeped).
enum class Typed { kEmpty, kRefused, kTaken };
// The coordinates are written only when the answer is taken, so callers keep their point after an
// empty or refused answer.
Typed AskTypedPoint(const std::string& first, int32_t& x, int32_t& y) {
  const std::string answer = frame::ShowInputBox(TypedPointPrompt(first), "", "");
  if (answer.empty()) return Typed::kEmpty;
  const auto p = ReadTypedPoint(answer);
  if (!p) {
    rt::Beep();
    return Typed::kRefused;
  }
  x = p->first;
  y = p->second;
  return Typed::kTaken;
}

bool BoardEnvironment() {
  const int32_t env = Environment();
  return env == kArtwork || env == kDimensions || env == kCopper;
}

// The pin under the point, at its board place; elsewhere the pin of a board
// image of the panel. False when no pin lies there.
bool PinAt(int32_t& x, int32_t& y) {
  if (Environment() == kArtwork) {
    G_SetDrawMode(kDraw);
    layed::View().drawFlags = KRN_DRAW_PAD_FRAMES | kDraw;
  }
  PinHit pin;
  const bool found =
      BoardEnvironment() ? ComponentPinAt(x, y, pin) && pin.entry != 0 : PanelPinAt(x, y, false, pin);
  // The component pick leaves its placement set in the kernel; it is reset before the result is
  // tested, so that a miss leaves none behind either.
  S_SetCompLocation(0, 0, 0, 0);
  if (!found) return false;
  x = pin.x;
  y = pin.y;
  return true;
}

// Kind 7: a vertex (an arc's centre) of the board outline, or elsewhere the
// near end (an arc's centre) of an item of the template drawing.
bool OutlineOrTemplatePoint(int32_t& x, int32_t& y) {
  if (BoardEnvironment()) return layed::NearestOutlinePoint(x, y);
  int32_t index = 0;
  if (!PickItemAt(kTemplateDrawingSymbol, x, y, index)) return false;
  const layed::ItemPickState& p = layed::ItemPick();
  // The pick makes the item current, so its kind decides which of the two picked points is meant.
  const bool arc = layed::CurrentItem().kind == KRN_ITEM_ARC;
  x = arc ? p.ItemCentre[0] : p.PickPoint[0];
  y = arc ? p.ItemCentre[1] : p.PickPoint[1];
  return true;
}

// Kinds 8 and 9: the item under the point with its pick points; the
// dimensions take it from a component's own drawing, the copper or the
// board notes, every other environment from its edited symbol.
bool ItemForMarker(int32_t x, int32_t y) {
  int32_t index = 0;
  if (Environment() != kDimensions) return PickItemAt(SpecialSymbols().edited, x, y, index);
  PinHit component;
  const bool own = ComponentPinAt(x, y, component) && PickComponentItemAt(x, y);
  // The component's placement must be gone before the copper and the notes are tried, as it
  // belongs only to the component's own drawing.
  S_SetCompLocation(0, 0, 0, 0);
  return own || PickItemAt(SpecialSymbols().copperPour, x, y, index) ||
         PickItemAt(SpecialSymbols().boardNotes, x, y, index);
}

}  // namespace

// With "P1 X,Y (" and the unit mm, the first line reads "P1 X,Y ( mm )"; the caller's text opens
// the bracket that is closed here.
std::string TypedPointPrompt(const std::string& first) {
  return first + UnitName() + ")\r\n" + frame::GetMessageText("Format: x,y[,D]", "99703") + "\r\n" +
         frame::GetMessageText("D for x,y displacement from board datum.", "99503");
}

// Splits the answer at its commas, converts x and y from the display unit to database units and,
// with D, adds the board datum. No value means that the answer was refused.
std::optional<std::pair<int32_t, int32_t>> ReadTypedPoint(const std::string& answer) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = answer.find(',', start);
    // The last field has no comma after it and runs to the end: "10,20,D" gives three fields, and
    // "10," gives "10" and an empty one.
    fields.push_back(answer.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // x and y must be numbers: a mistyped one ("3O", "") would be read as
  // the number it starts with, or as 0, and the point put there silently.
  if (fields.size() < 2 || !frame::IsPlainNumber(rt::Trim(fields[0])) ||
      !frame::IsPlainNumber(rt::Trim(fields[1])))
    return std::nullopt;
  const size_t u = frame::DisplayUnitIndex();
  const double scale = frame::Defaults().unitsPerMm / frame::Defaults().unitFactor[u];
  double x = rt::ValLocale(fields[0]) * scale;
  double y = rt::ValLocale(fields[1]) * scale;
  // Case and blanks around the D do not matter; any other third field is ignored, as is everything
  // after it.
  if (fields.size() > 2 && rt::UCase(rt::Trim(fields[2])) == "D") {
    layed::UpdateBoardFrame();
    x += layed::Board().boardFrame[0];
    y += layed::Board().boardFrame[1];
  }
  // Tested after the datum is added and before rounding, so the limit applies to the final place
  // and not to the typed numbers.
  if (std::abs(x) > kCoordinateLimit || std::abs(y) > kCoordinateLimit) return std::nullopt;
  return std::pair{RoundHalfEven(x), RoundHalfEven(y)};
}

void DrawPointMarker(int32_t n, int32_t drawMode) {
  if (n < 0 || n > kReferencePoint) return;
  const PointMarker& m = EditVars().MarkerTable[static_cast<size_t>(n)];
  const auto [mode, colour] = MarkerPen(n, drawMode);
  G_SetDrawMode(mode);
  G_SetColor(colour);
  // Sizes are given in screen pixels, so markers look equally large at every zoom: with 100 units
  // to a pixel the arms reach 800 units and the circle has a radius of 400.
  const int32_t e = 8 * PixelSize();
  const int32_t x = m.x, y = m.y;
  if (n == kReferencePoint) {
    G_SetStyle(0);
    G_SetWidth(1);
    G_Circle(x, y, 4 * PixelSize());
    G_Line(x, y + e, x, y - e);
    G_Line(x + e, y, x - e, y);
    return;
  }
  G_SetStyle(16);
  // Each triangle has one corner exactly on the marked point, and its number decides the side on
  // which the body lies: larger x for 0, larger y for 1, smaller x for 2.
  if (n == 0) G_Triangle(x, y, x + e, y + e, x + e, y - e);
  if (n == 1) G_Triangle(x, y, x - e, y + e, x + e, y + e);
  if (n == 2) G_Triangle(x, y, x - e, y + e, x - e, y - e);
}

// With 0, only the first marker whose option is down is cleared and its option released; when none
// is down, or with another value, every marker that is set goes. Both ways the numbering starts
// again at the first marker.
void ClearPointMarkers(int32_t which) {
  PostEditVars& v = EditVars();
  v.NextMarker = 0;
  v.MarkerRequested = 0;
  if (which == 0) {
    SetOption(3, false);
    for (int32_t i = 0; i <= 2; ++i) {
      if (!OptionDown(i)) continue;
      BeginViewDrawing();
      v.MarkerTable[static_cast<size_t>(i)].set = 0;
      SetOption(i, false);
      DrawPointMarker(i, kErase);
      EndViewDrawing();
      RecaptureViewCopy();
      return;
    }
  }
  BeginViewDrawing();
  for (int32_t i = 0; i <= 2; ++i) {
    PointMarker& m = v.MarkerTable[static_cast<size_t>(i)];
    if (m.set == 0) continue;
    // Erasing needs only the stored coordinates, so the flag can be dropped first.
    m.set = 0;
    DrawPointMarker(i, kErase);
  }
  EndViewDrawing();
  RecaptureViewCopy();
}

// Works on a copy of the point, so a cancelled prompt or a pick that finds nothing leaves the old
// marker and the caller's coordinates as they were. On success the caller's point becomes the
// resolved one. A kind without a case takes the point as given.
void PlacePointMarker(int32_t& x, int32_t& y, int32_t kind, int32_t n) {
  if (n < 0 || n > 2) return;
  int32_t px = x, py = y;
  switch (kind) {
    case 4:
      if (AskTypedPoint("P" + std::to_string(n + 1) + " X,Y (", px, py) != Typed::kTaken) return;
      break;
    case 5: {
      int32_t unchanged = 0;
      layed::SnapToGrid(unchanged, px, py);
      break;
    }
    case 6:
      if (!PinAt(px, py)) return;
      break;
    case 7:
      if (!OutlineOrTemplatePoint(px, py)) return;
      break;
    case 8:
    case 9: {
      if (!ItemForMarker(px, py)) return;
      const layed::ItemPickState& p = layed::ItemPick();
      px = kind == 8 ? p.PickPoint[0] : p.ItemCentre[0];
      py = kind == 8 ? p.PickPoint[1] : p.ItemCentre[1];
      break;
    }
    default: break;
  }
  PointMarker& m = EditVars().MarkerTable[static_cast<size_t>(n)];
  BeginViewDrawing();
  // The old marker is erased while the table still holds its place; after the next assignment that
  // place would be lost.
  if (m.set != 0) DrawPointMarker(n, kErase);
  m = {-1, px, py};
  DrawPointMarker(n, kDraw);
  EndViewDrawing();
  RecaptureViewCopy();
  x = px;
  y = py;
}

void ToggleReferencePoint(int32_t mode) {
  PostEditVars& v = EditVars();
  // Nothing changes while an edit state is active or an operation is running.
  if (v.EditState != 0 || v.OperationBusy != 0) return;
  PointMarker& r = v.MarkerTable[kReferencePoint];
  if (r.set != 0) {
    BeginViewDrawing();
    DrawPointMarker(kReferencePoint, kErase);
    // Emptied only after erasing, which reads the position from this record.
    r = {};
  } else {
    int32_t x = v.ClickX, y = v.ClickY;
    if (mode == 1) {
      int32_t unchanged = 0;
      layed::SnapToGrid(unchanged, x, y);
    } else if (mode == 2) {
      // Returning here is possible because view drawing has not begun yet; each path that goes on
      // begins it once, to match the single end below.
      if (AskTypedPoint(frame::GetMessageText("Ref.point X,Y (", "991098"), x, y) != Typed::kTaken) return;
    }
    BeginViewDrawing();
    r = {-1, x, y};
    DrawPointMarker(kReferencePoint, kDraw);
  }
  EndViewDrawing();
  RecaptureViewCopy();
}

void HideToolPointMarkers() {}

void RunMarkerTool(int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  if (OptionDown(3)) {
    ClearPointMarkers(0);
    return;
  }
  // The value -1 means not found and also stops the search at the first option that is down.
  v.NextMarker = -1;
  for (int32_t k = 0; k <= 2 && v.NextMarker < 0; ++k)
    if (OptionDown(k)) v.NextMarker = k;
  if (v.NextMarker < 0) {
    v.NextMarker = 0;
    SetOption(0, true);
  }
  // Options 4 to 8 stand for kinds 5 to 9, so option 5 picks a pin (kind 6). The start value 10
  // has no case in PlacePointMarker and leaves the click unchanged.
  int32_t kind = 10;
  for (int32_t k = 4; k <= 8 && kind == 10; ++k)
    if (OptionDown(k)) kind = k + 1;
  PlacePointMarker(x, y, kind, v.NextMarker);
}

bool PlaceRequestedMarker(int32_t tool, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  const bool taken = tool != 0 && v.MarkerRequested != 0;
  if (taken) {
    PlacePointMarker(x, y, v.MarkerSnapKind, v.NextMarker);
    // The numbers run 0, 1, 2 and then 0 again, so a fourth request replaces the first marker.
    v.NextMarker = v.NextMarker >= 2 ? 0 : v.NextMarker + 1;
  }
  // A request lasts for one call, even when no tool was active to use it.
  v.MarkerRequested = 0;
  return taken;
}

}  // namespace layps
