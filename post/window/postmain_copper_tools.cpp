// What the trace information tool of the item editor calls on the window:
// the data of the trace under the pointer with its marks and its net's
// ratsnest as the view's overlay.
#include <string>

#include "frame/display_unit.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/output_constants.h"
#include "post/window/postmain.h"

namespace layps {

// Records one trace as an overlay, plays it onto the view and writes the net, layer and sizes to
// the message line. The picture is built between G_OpenMF and G_CloseMF, and its handle stays in
// RubberBandMetafile, which ShowActiveLayers tests before it calls RemoveRubberBand. If option 10,
// the end button, is down, the call only sets the end request, releases the button and draws
// nothing.
void POSTMAIN::ShowTraceInfo(int32_t trace, const TraceRecord& t, const TraceVertexRecord& vertex,
                             const std::string& widthDcode, const std::string& clearanceDcode) {
  if (F_OST(10).Value()) {
    layed::Command().EndRequest = -1;
    F_OST(10).SetValue(false);
    return;
  }
  OpenViewContext();
  // The old overlay has to go first, because RubberBandMetafile holds a single handle and is
  // overwritten below.
  RemoveRubberBand();
  G_OpenMF(ViewPicture.hDC());
  G_SetDrawMode(layed::View().drawFlags | 0x24);
  G_SetStyle(0);
  T_DrawRecords(trace, 1, t.recordCount - 1);
  const double s = layed::View().viewZoom;
  const auto d = [](double v) { return static_cast<int32_t>(rt::Round(v)); };
  int32_t px = 0, py = 0;
  for (int32_t i = 1; i <= t.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(trace, i, r) == 0) break;
    const bool arc = (r.flags & 0x30) != 0;
    if (arc) {
      // An arc record is marked at its centre, stored as an offset from the point the record
      // before left in px and py: 1000 with a CentreDx of 300 gives 1300.
      px += r.CentreDx();
      py += r.CentreDy();
    } else {
      px = r.x;
      py = r.y;
    }
    if (i == 1) {
      // Mark sizes scale with the zoom: at 2.5 the start circle gets 8 * 2.5 = 20.
      G_Circle(px, py, d(8 * s));
    } else if (arc || (r.flags & 2) != 0) {
      G_Rectangle(d(px - 4 * s), d(py - 4 * s), d(8 * s), d(8 * s), 0);
    }
  }
  // The net's ratsnest shows where the trace still has to go.
  if (t.netId != 0) N_DrawNetRatsnest(t.netId, 1, layed::View().ratsnestShown);
  RubberBandMetafile = G_CloseMF();
  G_PlayEnhMetaFile(ViewPicture.hDC(), RubberBandMetafile);
  CloseViewContext();

  std::string text = " ";
  NetRecord net;
  // A zero net, a failed read or a null name leaves just the leading space, so the layer text
  // still follows.
  if (t.netId != 0 && N_ReadNet(t.netId, net) != 0 && net.name != nullptr)
    text = frame::GetMessageText("Net: ", "99931") + rt::RTrim(net.name) + " ";
  const size_t unit = frame::DisplayUnitIndex();
  const auto length = [unit](int32_t v) {
    return rt::Format(v / 100000.0 * UnitConstants().unitFactor[unit], frame::Formats().unitFormat[unit]);
  };
  const std::string unitName = unit == 1 ? "mm" : "\"";
  // The mask keeps the index within the table's 32 layers.
  text += frame::LayerTable()[static_cast<size_t>(vertex.layer & 31)].Name + "," +
          frame::GetMessageText("Sizes: ", "991223") + length(vertex.width) + unitName + "(+ 2*" +
          length(vertex.gap) + unitName + ")" + " Dcodes: " + widthDcode + "/" + clearanceDcode;
  SetMessageLine(text);
}

}  // namespace layps
