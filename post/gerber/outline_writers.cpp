/*
 * Strokes the board's edge by walking the vertices of trace -1, and sends the pour symbol's items
 * to the shared item writer for the copper planes. Both entry points clear stop first and return
 * quietly when the record they start from cannot be read. The outline walk ends at the first
 * missing vertex or the first failed plot.
 */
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
#include "post/services/layout_drawing.h"
#include "post/services/pour_outline_bits.h"

namespace layps {

namespace {

// The two end pieces of the side P..Q in corner mode.
void PlotSideEnds(int32_t& stop, const TraceVertexRecord& p, const TraceVertexRecord& q, int32_t w,
                  int32_t ox, int32_t oy) {
  const auto d = CornerMarkVector(p.x, p.y, q.x, q.y);
  PlotWideLine(stop, p.x + ox, p.y + oy, p.x + d[0] + ox, p.y + d[1] + oy, w);
  // PlotWideLine clears stop on entry, so going on after a failure would hide it.
  if (stop != 0) return;
  PlotWideLine(stop, q.x + ox, q.y + oy, q.x - d[0] + ox, q.y - d[1] + oy, w);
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
    // Both values come from the side's first vertex: width 10,000 and gap 20,000 give 50,000 in
    // the opening pass.
    const int32_t w = opening != 0 ? current.width + 2 * current.gap : current.width;
    TraceVertexRecord next;
    if (T_ReadRecord(-1, k + 1, next) == 0) return;
    // An arc uses three records: from k = 1, vertex 2 describes the arc and vertex 3 ends it and
    // starts the next side.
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
  // Named, so that it lives until the write below has returned; a temporary would be gone before
  // it.
  const PourOutlinesHidden hidden(symbol);
  WriteItemArray(stop, S_SymbolItemArray(symbol), layer, 1, grow, 0);
}

}  // namespace layps
