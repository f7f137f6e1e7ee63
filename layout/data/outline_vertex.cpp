/*
 * Picks the board outline near a point, moves the shared trace cursor to its nearest vertex and
 * returns that vertex, or an arc's centre, through x and y.
 */
#include "layout/data/outline_vertex.h"

#include "frame/system_tables.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_picking.h"
#include "platform/kernel.h"

namespace layed {

bool NearestOutlinePoint(int32_t& x, int32_t& y) {
  TraceEditCursor& c = TraceCursor();
  frame::SetLayerVisibility(0, 1);
  int32_t error = 0, distance = 0;
  PickTrace(error, kPickBoardOutline, 0, x, y, distance, c.traceId, c.curIndex, c.header);
  // Restored before the error check, so a failed pick also leaves layer 0 as the layer table has
  // it.
  frame::SetLayerVisibility(0, frame::LayerTable()[0].Shown);
  if (error != 0) return false;
  SelectNearestTraceVertex(error, x, y);
  TraceVertexRecord r;
  if (T_ReadRecord(c.traceId, c.curIndex, r) <= 0) return false;
  if (!r.IsArc()) {
    x = r.x;
    y = r.y;
    return true;
  }
  // An arc record stores its centre as an offset from the vertex before it.
  TraceVertexRecord before;
  if (T_ReadRecord(c.traceId, c.curIndex - 1, before) <= 0) return false;
  x = before.x + r.CentreDx();
  y = before.y + r.CentreDy();
  return true;
}

}  // namespace layed
