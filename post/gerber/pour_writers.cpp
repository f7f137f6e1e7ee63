#include "post/gerber/pour_writers.h"

#include <vector>

#include "frame/messages.h"
#include "platform/runtime/basic/basic.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/plot_shapes.h"
#include "post/gerber/primitives.h"
#include "post/gerber/run_state.h"
#include "post/services/output_settings.h"
#include "post/services/pour_cells.h"

namespace layps {

namespace {

void WriteShapes(int32_t& stop, const std::vector<PourFillShape>& shapes) {
  for (const PourFillShape& s : shapes) {
    if (s.kind == PourFillShape::Kind::kRectangle) {
      double angle = 0;
      PlotRectangle(stop, s.v[0], s.v[1], s.v[2], s.v[3], angle);
    } else {
      PlotTriangle(stop, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
    }
    if (stop != 0) return;
  }
}

}  // namespace

void WriteCopperPourArea(int32_t& stop, const PointArray& outline) {
  stop = 0;
  if (OutputSettings().gerber.Autofill != 0) {
    if (outline.size() < 4) return;
    std::vector<GerberPoint> points;
    for (const PolygonVertexRecord& p : outline) {
      points.push_back({static_cast<int32_t>(rt::Round(p.x)), static_cast<int32_t>(rt::Round(p.y))});
    }
    WritePolygonFill(stop, points);
    return;
  }
  WriteShapes(stop, DecomposePourArea(outline));
}

void WriteRelieveAreaFill(int32_t& stop, int32_t layer) {
  stop = 0;
  ShowGerberAction(GerberRun().caption + frame::GetMessageText(" - Copper Relieve Areas", "15501"));
  WriteShapes(stop, RelieveAreaFillShapes(layer));
}

}  // namespace layps
