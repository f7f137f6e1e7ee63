#include "post/gerber/outline_writers.h"

#include <cmath>
#include <utility>
#include <vector>

#include "frame/messages.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/gerber/copper_writers.h"
#include "post/gerber/item_writer.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/plot_shapes.h"
#include "post/gerber/run_state.h"
#include "post/services/design_context.h"
#include "post/services/pour_outline_bits.h"

namespace layps {

namespace {

constexpr double kCornerLength = 254000;

int32_t Round(double v) { return rt::ClampLng(std::nearbyint(v)); }

// The two end pieces of the side P..Q in corner mode.
void PlotSideEnds(int32_t& stop, const TraceVertexRecord& p, const TraceVertexRecord& q, int32_t w,
                  int32_t ox, int32_t oy) {
  double dx = (static_cast<double>(q.x) - p.x) / 3, dy = (static_cast<double>(q.y) - p.y) / 3;
  if (std::hypot(dx, dy) > kCornerLength) {
    const double phi = std::atan2(dy, dx);
    dx = std::abs(kCornerLength * std::cos(phi)) * (dx < 0 ? -1 : dx > 0 ? 1 : 0);
    dy = std::abs(kCornerLength * std::sin(phi)) * (dy < 0 ? -1 : dy > 0 ? 1 : 0);
  }
  PlotWideLine(stop, p.x + ox, p.y + oy, Round(p.x + dx) + ox, Round(p.y + dy) + oy, w);
  if (stop != 0) return;
  PlotWideLine(stop, q.x + ox, q.y + oy, Round(q.x - dx) + ox, Round(q.y - dy) + oy, w);
}

}  // namespace

void WriteBoardOutline(int32_t& stop, int32_t opening, int32_t mode, int32_t ox, int32_t oy) {
  stop = 0;
  ShowWriterStep(" - Board Outline", "1541");
  const bool whole = opening != 0 || mode != 0;
  TraceRecord trace;
  TraceVertexRecord current;
  if (T_ReadTrace(-1, trace) == 0 || T_ReadRecord(-1, 1, current) == 0) return;
  for (int32_t k = 1;;) {
    const int32_t w = opening != 0 ? current.width + 2 * current.gap : current.width;
    TraceVertexRecord next;
    if (T_ReadRecord(-1, k + 1, next) == 0) return;
    if (next.IsArc()) {
      TraceVertexRecord end;
      if (T_ReadRecord(-1, k + 2, end) == 0) return;
      PlotVertexArc(stop, current, next, end, w, ox, oy);
      current = end;
      k += 2;
    } else {
      if (whole)
        PlotWideLine(stop, current.x + ox, current.y + oy, next.x + ox, next.y + oy, w);
      else
        PlotSideEnds(stop, current, next, w, ox, oy);
      current = next;
      k += 1;
    }
    if (stop != 0) return;
  }
}

void WritePlaneItems(int32_t& stop, int32_t layer, int32_t grow) {
  stop = 0;
  ShowWriterStep(" - Copper Planes", "1545");
  const int32_t symbol = SpecialSymbolId(SpecialSymbol::kCopperPour);
  if (S_Symbol(symbol) == 0) return;
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  const PourOutlinesHidden hidden(symbol);
  WriteItemArray(stop, S_SymbolItemArray(symbol), layer, 1, grow, 0);
}

}  // namespace layps
