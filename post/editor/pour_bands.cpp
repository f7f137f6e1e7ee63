// The pour-area bands: the moving vertex of an outline being drawn or
// edited (states 91, 92), and the whole outline moved or turned about its
// picked vertex (93, 94). The outline is numbered from 1, its last vertex
// repeating the first.
#include <cmath>
#include <string>
#include <vector>

#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"

namespace layps {

namespace {

// Marker 0, when set, stands for the cursor (and is not snapped).
void TakeMarkerZero(int16_t& shift, int32_t& x, int32_t& y) {
  const PointMarker& m0 = EditVars().MarkerTable[0];
  if (m0.set == 0) return;
  x = m0.x;
  y = m0.y;
  shift |= 1;
}

// "Copper Pour Area Vertex: " with the vertex, the band's own words, the
// net and the layer.
std::string PourReadout(int32_t vertex, const std::string& own) {
  const ItemRecord& r = layed::CurrentItem();
  std::string net;
  if (r.link != 0) {
    const int32_t object = N_Net(r.link);
    if (const char* name = object != 0 ? O_GetName(object) : nullptr) net = name;
  }
  return frame::GetMessageText("Copper Pour Area Vertex: ", "15499") + std::to_string(vertex) + " " + own +
         net + " " + frame::LayerTable()[static_cast<size_t>(r.layerByte & 31)].Name;
}

// The outline (vertex 1 on) with a square on vertex 1, the band's marks and
// the cross at the point.
void ShowOutline(int32_t crossX, int32_t crossY, const std::function<void()>& extra) {
  const layed::PointArray& points = layed::ItemEdit().polylinePoints;
  const std::vector<layed::PolygonVertexRecord> outline(points.begin() + 1, points.end());
  RecordFeedback([&] {
    layed::DrawPolyline(BaseDrawMode() | 36, outline);
    DrawSquareMarker(RoundHalfEven(points[1].x), RoundHalfEven(points[1].y));
    extra();
    layed::DrawCrosshair(EditVars().FullScreenCross, 0, crossX, crossY);
  });
  EndViewDrawing();
}

}  // namespace

void TrackPourVertex(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  TakeMarkerZero(shift, x, y);
  if (TakeBandEndButton()) return;
  if (OptionDown(5)) {
    v.ClosePourRequest = -1;
    SetOption(5, false);
    return;
  }
  layed::PointArray& points = layed::ItemEdit().polylinePoints;
  const int32_t at = v.PourVertexIndex;
  if (at < 1 || at + 1 >= static_cast<int32_t>(points.size())) {
    EndViewDrawing();
    return;
  }
  if (!SnapBandPoint(shift, x, y)) return;
  points[static_cast<size_t>(at)].x = x;
  points[static_cast<size_t>(at)].y = y;
  if (at == 1) {
    points.back().x = x;
    points.back().y = y;
  }
  ShowOutline(x, y, [&] { G_Circle(x, y, 6 * PixelSize()); });
  SetMessageLine(PourReadout(at, ""));
  if (OptionDown(4)) v.RemoveVertexRequest = -1;
}

void TrackPourAreaMove(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  TakeMarkerZero(shift, x, y);
  if (TakeBandEndButton()) return;
  layed::ItemEditState& e = layed::ItemEdit();
  layed::PointArray& points = e.polylinePoints;
  const int32_t at = v.PourVertexIndex;
  if (at < 1 || at >= static_cast<int32_t>(points.size())) {
    EndViewDrawing();
    return;
  }
  const size_t pv = static_cast<size_t>(at);
  const double b = RoundHalfEven(points[pv].x), c = RoundHalfEven(points[pv].y);
  const bool pointing = OptionDown(1);
  int32_t crossX = x, crossY = y;
  double a = 0;
  if (OptionDown(0) || pointing) {
    if (!pointing) {
      a = 90;
      SetOption(0, false);
    } else {
      a = frame::GetVectorAngle(x - b, y - c);
      if (!SnapBandAngle(shift, a)) return;
    }
    const double rad = frame::DegToRad();
    const double reach = frame::GetVectorLength(x - b, y - c);
    crossX = RoundHalfEven(b + reach * std::cos(a * rad));
    crossY = RoundHalfEven(c + reach * std::sin(a * rad));
    // Pointing turns the outline as picked to the angle; the quarter turn
    // turns it as it lies now.
    const layed::PointArray& saved = e.savedPolylinePoints;
    const layed::PointArray from = pointing && saved.size() == points.size() ? saved : points;
    for (size_t i = 1; i < points.size(); ++i) {
      const double d = frame::GetVectorLength(from[i].x - from[pv].x, from[i].y - from[pv].y);
      if (d <= 0) continue;
      const double h = frame::GetVectorAngle(from[i].x - from[pv].x, from[i].y - from[pv].y);
      points[i].x = b + d * std::cos((h + a) * rad);
      points[i].y = c + d * std::sin((h + a) * rad);
    }
  } else {
    if (!SnapBandPoint(shift, x, y)) return;
    const double g = RoundHalfEven(x - points[pv].x), h = RoundHalfEven(y - points[pv].y);
    for (size_t i = 1; i < points.size(); ++i) {
      points[i].x += g;
      points[i].y += h;
    }
    crossX = x;
    crossY = y;
  }
  ShowOutline(crossX, crossY, [&] {
    if (pointing) G_Line(RoundHalfEven(b), RoundHalfEven(c), crossX, crossY);
  });
  SetMessageLine(
      PourReadout(at, pointing ? frame::GetMessageText(" rot=", "9994") + BandAngle(a) + " " : ""));
}

}  // namespace layps
