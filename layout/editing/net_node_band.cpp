// The rubber band of the pins picked for a net (state 101): the chain of
// the picked pins and a line from the last one to the cursor, taken as it
// comes, never snapped. Option 0 takes the last pin back, option 1 asks for
// the net to be made; neither changes the design.
#include <cstdint>
#include <vector>

#include "frame/messages.h"
#include "layout/data/nets.h"
#include "layout/data/view_state.h"
#include "layout/editing/band_steps.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kBandMode = 0x24;
constexpr int32_t kTakeBack = 0;
constexpr int32_t kFinish = 1;

// An 8-pixel square centred on the point.
void PixelSquare(int32_t x, int32_t y) {
  const int32_t pixel = View().viewZoom;
  G_Rectangle(x - 4 * pixel, y - 4 * pixel, 8 * pixel, 8 * pixel, 0);
}

void ShowNetOverlay() {
  const EditingWindow& w = WindowHooks();
  const bool shown = w.netHighlightShown && w.netHighlightShown();
  if (Current().CurrentNet == 0) {
    if (shown && w.removeNetHighlight) w.removeNetHighlight();
  } else if (!shown) {
    DrawNetHighlight(3);
  }
  if (w.showHiddenNetHighlight) w.showHiddenNetHighlight();
}

}  // namespace

void DragNextNode(int32_t, int32_t x, int32_t y) {
  CommandFlags& c = Command();
  NetBuffers& nets = NetData();
  TakeEndButtonPress();
  if (c.EndRequest != 0) return;
  if (OptionDown(kTakeBack)) {
    ReleaseOption(kTakeBack);
    if (nets.NodeCount() > 0) {
      nets.nodeList.pop_back();
      nets.nodeIndexList.resize(nets.nodeList.size());
    }
    if (nets.NodeCount() == 0) {
      c.EndRequest = -1;
      return;
    }
  } else if (OptionDown(kFinish)) {
    ReleaseOption(kFinish);
    if (nets.NodeCount() == 0) {
      c.EndRequest = -1;
    } else {
      c.ActionRequest = -1;
    }
    return;
  }
  const std::vector<NodeRecord>& nodes = nets.nodeList;
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    N_SetNodeView(1);
    G_SetStyle(0);
    // An existing net's chain starts unmarked at its starting node, a new
    // net's at its first pin.
    size_t first = 1;
    if (Current().CurrentNet == 0 && nodes.size() > 1) {
      PixelSquare(nodes[1].x, nodes[1].y);
      first = 2;
    }
    for (size_t i = first; i < nodes.size(); ++i) {
      if (View().ratsnestShown != 0) G_Line(nodes[i - 1].x, nodes[i - 1].y, nodes[i].x, nodes[i].y);
      PixelSquare(nodes[i].x, nodes[i].y);
    }
    G_Line(nodes.back().x, nodes.back().y, x, y);
    PixelSquare(x, y);
  });
  ShowNetOverlay();
  FinishBand(frame::GetMessageText("Net: ", "99931") + Current().CurrentNetName +
             frame::GetMessageText("  Point Next Node ", "991055"));
}

}  // namespace layed
