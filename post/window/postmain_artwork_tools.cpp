// What the artwork environment's tools call on the window: the connectivity
// check's start and its results listed again, the artwork shown and chosen,
// and the picked trace's information.
#include "frame/messages.h"
#include "layout/data/trace_cursor.h"
#include "post/checks/artwork_net_test.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"

namespace layps {

bool POSTMAIN::StartConnectivityCheck() {
  ReferenceNet = 0;
  SelectReferenceNet();
  if (ReferenceNet == 0) return false;
  PrepareConnectivityBitmap();
  if (ConnectivityBitmap == 0) return false;
  SetMessageLine(frame::GetMessageText("Place cursor at Copper Pouring point and click ", "15349"));
  return true;
}

void POSTMAIN::ConnectArtworkTools() {
  PostEditWindow& w = EditWindow();
  w.startConnectivityCheck = [this] { return StartConnectivityCheck(); };
  w.listUnconnects = [this] {
    if (ReferenceNet == 0) return false;
    if (NetTestResultList().size() > 1 || !NetTestReportText().empty()) ReportNetTestResults(1);
    return true;
  };
  w.currentArtwork = [] { return ArtworkView().currentArtwork; };
  w.chooseArtwork = [this] { ChooseArtwork(); };
  w.showTraceInfo = [this] {
    const layed::TraceEditCursor& c = layed::TraceCursor();
    const PostEditVars& v = EditVars();
    ShowTraceInfo(c.traceId, c.header, c.prevIndex >= 1 ? c.prev : c.cur, v.WidthDcodeText, v.GapDcodeText);
  };
}

}  // namespace layps
