// The coordinate readout below the view, the four markers drawn over the
// design (three construction markers and the reference point) and the
// reference point set at the cursor, on the snap grid or at typed
// coordinates.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/display_unit.h"
#include "frame/geometry.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/editor_options.h"
#include "layout/data/item_groups.h"
#include "layout/data/outline_vertex.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/item_picks.h"
#include "layout/modes/copper_markers.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// The largest typed coordinate accepted on either side of zero. It is well within the range of
// int32_t, so an accepted value cannot overflow when it is rounded.
constexpr double kWorld = 220000000.0;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

// Coordinates are absolute unless measureOrigin picks the corner of the board frame (1) or the
// reference point (2). With the reference at 300, 400 and the cursor at 600, 800 the offsets are
// 300 and 400, and distance mode shows their length, 500, in place of the pair.
void LAYMAIN::ShowCursorCoordinates(int32_t x, int32_t y) {
  const EditorOptions& o = Options();
  int32_t dx = x;
  int32_t dy = y;
  if (o.measureOrigin == 1) {
    dx -= Board().boardFrame[0];
    dy -= Board().boardFrame[1];
  } else if (o.measureOrigin == 2) {
    dx -= o.markers[kReferenceMarker].x;
    dy -= o.markers[kReferenceMarker].y;
  }
  if (DistanceMode == -1) {
    const double d = frame::GetVectorLength(static_cast<float>(dx), static_cast<float>(dy));
    F_Xpos.SetCaption("D= " + frame::FormatLength(d));
    F_Ypos.SetCaption("");
  } else {
    F_Xpos.SetCaption("X= " + frame::FormatLength(dx));
    F_Ypos.SetCaption("Y= " + frame::FormatLength(dy));
  }
}

// Needs an open view context. Callers pass 4 to draw and 6 to erase. The position and zoom are
// read at the time of the call, so an erase must come before either changes. The set flag is not
// looked at.
void LAYMAIN::DrawMarker(int32_t index, int32_t drawMode) {
  const Marker& m = Options().markers[static_cast<size_t>(index)];
  G_SetDrawMode(drawMode);
  G_SetColor(frame::Tables().highlightColour);
  const int32_t x = m.x;
  const int32_t y = m.y;
  // The size in design units follows the zoom: at a viewZoom of 1.5 the arms are 12 long.
  const int32_t u = RoundHalfEven(8.0 * View().viewZoom);
  switch (index) {
    // Each triangle has its first corner on the marked point and opens away from it: marker 0
    // towards larger x, 1 towards larger y, 2 towards smaller x.
    case 0:
      G_SetStyle(16);
      G_Triangle(x, y, x + u, y + u, x + u, y - u);
      break;
    case 1:
      G_SetStyle(16);
      G_Triangle(x, y, x - u, y + u, x + u, y + u);
      break;
    case 2:
      G_SetStyle(16);
      G_Triangle(x, y, x - u, y + u, x - u, y - u);
      break;
    default:
      G_SetStyle(0);
      G_SetWidth(1);
      G_Circle(x, y, RoundHalfEven(4.0 * View().viewZoom));
      G_Line(x, y + u, x, y - u);
      G_Line(x + u, y, x - u, y);
      break;
  }
}

void LAYMAIN::DrawMarkers() {
  for (int32_t i = 0; i <= kReferenceMarker; ++i)
    if (Options().markers[static_cast<size_t>(i)].set != 0) DrawMarker(i, 4);
}

// Snap kinds: 5 the snap grid; 6 the pin of a component at the point; 7 the
// board outline's nearest vertex (an arc's centre); 8 the nearest end and 9
// the centre of the item of the current board symbol at the point; other
// kinds take the point as it is. A kind that finds nothing places nothing.
void LAYMAIN::PlaceMarker(int32_t x, int32_t y, int32_t snapKind, int32_t index) {
  // Only markers 0 to 2 are placed here; the reference point has its own routine.
  if (index < 0 || index >= kReferenceMarker) return;
  if (snapKind == 5) {
    int32_t unchanged = 0;
    SnapToGrid(unchanged, x, y);
  } else if (snapKind == 6) {
    int32_t error = 0;
    int32_t component = 0;
    int32_t entry = 1;
    std::string name;
    PickComponent(error, x, y, component, entry, name);
    SymbolEntryRecord pin;
    if (error != 0 || entry <= 0 || L_ReadEntry(component, entry, pin) == 0) return;
    x = pin.x;
    y = pin.y;
  } else if (snapKind == 7) {
    if (!NearestOutlinePoint(x, y)) return;
  } else if (snapKind == 8 || snapKind == 9) {
    // This index is the picked item's and hides the parameter inside this block only; further
    // down, index is the marker again.
    int32_t error = 1, index = 0;
    PickItem(error, CurrentSymbol(), x, y, index);
    std::string text;
    if (error == 0) ReadCurrentItem(error, CurrentSymbol(), index, text);
    if (error != 0) return;
    // The item must have been read first, as the pick points are worked out for the current item.
    ComputeItemPickPoints(x, y);
    const std::array<int32_t, 2>& p = snapKind == 8 ? ItemPick().PickPoint : ItemPick().ItemCentre;
    x = p[0];
    y = p[1];
  }
  Marker& m = Options().markers[static_cast<size_t>(index)];
  OpenViewContext();
  // The old picture goes while m still holds the old position.
  if (m.set != 0) DrawMarker(index, 6);
  m.set = -1;
  m.x = x;
  m.y = y;
  DrawMarker(index, 4);
  CloseViewContext();
  RefreshViewCopy(true);
}

// With all at 0, the first pressed button among 0 to 2 clears its own marker and the method
// returns. If none is pressed, it goes on to clear all three, as it does for any other value. The
// copper markers are reset in each case, and the reference point is left alone.
void LAYMAIN::ClearMarkers(int32_t all) {
  CopperMarkers() = {};
  std::array<Marker, 4>& markers = Options().markers;
  if (all == 0) {
    F_OST(3).SetValue(false);
    OpenViewContext();
    for (int32_t i = 0; i <= 2; ++i) {
      if (!F_OST(i).Value()) continue;
      markers[static_cast<size_t>(i)].set = 0;
      F_OST(i).SetValue(false);
      DrawMarker(i, 6);
      CloseViewContext();
      RefreshViewCopy(true);
      return;
    }
    CloseViewContext();
  }
  OpenViewContext();
  for (int32_t i = 0; i <= 2; ++i) {
    if (markers[static_cast<size_t>(i)].set == 0) continue;
    // Clearing the flag first does no harm to the erase, which needs only the coordinates.
    markers[static_cast<size_t>(i)].set = 0;
    DrawMarker(i, 6);
  }
  CloseViewContext();
  RefreshViewCopy(true);
}

// Works as a switch: a reference point that is set is removed, whatever the mode, and only the
// next call places one. Mode 1 snaps the cursor position to the grid, mode 2 asks for coordinates,
// and other modes take the cursor as it is.
void LAYMAIN::SetReferencePoint(int32_t mode) {
  if (Command().CommandState != 0 || RedrawBusy != 0) return;
  Marker& ref = Options().markers[kReferenceMarker];
  if (ref.set != 0) {
    OpenViewContext();
    DrawMarker(kReferenceMarker, 6);
    // The coordinates are zeroed too, because ShowCursorCoordinates subtracts them without testing
    // the flag; measuring from a removed point then gives absolute values.
    ref.x = 0;
    ref.y = 0;
    ref.set = 0;
    CloseViewContext();
    RefreshViewCopy(true);
    return;
  }
  int32_t x = CursorX;
  int32_t y = CursorY;
  if (mode == 1) {
    int32_t unchanged = 0;
    SnapToGrid(unchanged, x, y);
  } else if (mode == 2) {
    const frame::StartupValues& s = frame::Startup();
    const std::string& lineBreak = s.lineBreak;
    const std::string answer = frame::ShowInputBox(
        frame::GetMessageText("Ref.point X,Y (", "991098") + s.unitName[static_cast<size_t>(s.displayUnit)] +
            ") " + lineBreak + frame::GetMessageText("Format: x,y[,D] ", "99703") + lineBreak +
            frame::GetMessageText("D for x,y displacement from board datum.", "99503"),
        "", "");
    if (rt::Trim(answer).empty()) return;
    frame::SplitCommaList(answer);
    if (frame::Split().Count() < 2) {
      rt::Beep();
      return;
    }
    const double factor = frame::Defaults().unitFactor[frame::DisplayUnitIndex()];
    const double unitsPerMm = frame::Defaults().unitsPerMm;
    // Typed values go through millimetres into design units. With a factor of 2 and 1000 units per
    // millimetre, a typed 10 becomes 5 and then 5000.
    double dx = frame::SplitValues(1) / factor * unitsPerMm;
    double dy = frame::SplitValues(2) / factor * unitsPerMm;
    if (frame::Split().Count() >= 3 && rt::UCase(rt::Trim(frame::SplitTexts(3))) == "D") {
      // The frame is brought up to date before its corner is added, and the range test below then
      // judges the final position.
      UpdateBoardFrame();
      dx += Board().boardFrame[0];
      dy += Board().boardFrame[1];
    }
    if (std::abs(dx) > kWorld || std::abs(dy) > kWorld) {
      rt::Beep();
      return;
    }
    x = RoundHalfEven(dx);
    y = RoundHalfEven(dy);
  }
  OpenViewContext();
  ref.x = x;
  ref.y = y;
  DrawMarker(kReferenceMarker, 4);
  ref.set = -1;
  CloseViewContext();
  RefreshViewCopy(true);
}

}  // namespace layed
