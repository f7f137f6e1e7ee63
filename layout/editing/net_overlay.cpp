// The net overlay: what a command shows of the net or component it works on,
// recorded apart from the prompt overlay and played in XOR over the view.
#include <cstdint>
#include <string>

#include "frame/messages.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/grid_names.h"
#include "layout/data/net_highlight.h"
#include "layout/data/nets.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/net_operations.h"
#include "layout/verify/net_test.h"
#include "layout/verify/net_test_highlights.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kNetOverlayMode = 0x64;
constexpr int32_t kShownNet = 128;
constexpr int32_t kPromptMode = 0x24;
constexpr int32_t kColourMode = 8;
constexpr int32_t kHighlightColourCode = 223;

void DrawNetTraces() {
  const std::vector<int32_t>& traces = AffectedTraces();
  for (size_t i = 1; i < traces.size(); ++i) T_DrawAllRecords(traces[i], kShownNet);
}

// The net's traces (with `markedTraces` every trace marked 128), the copper
// items marked for it (drawn where they stand) and its ratsnest.
void DrawPickedNet(bool markedTraces = false) {
  if (markedTraces)
    T_DrawAllTraceMask(kShownNet, kShownNet);
  else
    DrawNetTraces();
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  S_DrawSymbol(SpecialSymbolId(kCopperOffset), 256, 0);
  if (Current().CurrentNet != 0) N_DrawNetRatsnest(Current().CurrentNet, 1, RatsnestFlag());
}

bool NetTestResultsShown() { return Command().NetFromNetTest != 0 && !NetTest().result.faultyNets.empty(); }

}  // namespace

std::string NetNodeText() {
  const EditingObjects& o = Current();
  std::string text;
  if (o.CurrentNet != 0) text = frame::GetMessageText("Net: ", "99931") + o.CurrentNetName;
  if (o.CurrentNode == 0) return text;
  text += frame::GetMessageText("  Node: ", "99952");
  NetRecord net;
  NodeRecord node;
  std::string name;
  int32_t error = 0;
  ReadNetAndNode(error, o.CurrentNet, name, o.CurrentNode, net, node);
  NodeInfoRecord info;
  ReadNodeInfo(o.CurrentNet, o.CurrentNode, net, node, info);
  if (info.layoutComponentId != 0)
    text += rt::Trim(info.layoutComponentName.view()) + "," +
            PinGridName(1, info.layoutComponentId, info.layoutEntry);
  if (info.schComponentId != 0)
    text += frame::GetMessageText(" Gate: ", "99717") + rt::Str(info.gateNumber) +
            frame::GetMessageText(" Entry: ", "99658") + info.schPinName.str();
  return text;
}

void DrawNetHighlight(int32_t kind) {
  const EditingWindow& w = WindowHooks();
  if (!w.recordNetHighlight) return;
  const int32_t drawFlags = View().drawFlags;
  const EditingObjects& o = Current();
  w.recordNetHighlight(kind, [&] {
    switch (kind) {
      case 1: {
        G_SetDrawMode(drawFlags | kNetOverlayMode);
        TraceRecord header;
        if (T_ReadTrace(TraceCursor().traceId, header) != 0)
          N_DrawNetRatsnest(header.netId, 1, RatsnestFlag());
        break;
      }
      case 2: {
        // The component's package where it stood when the command began.
        G_SetDrawMode(drawFlags | kNetOverlayMode);
        const LayoutComponentRecord& c = Components().savedComponent;
        S_SetCompLocation(c.x, c.y, c.rotation, c.status & KRN_COMP_SOLDER_SIDE);
        frame::SetComponentSideLayers(-1, c.status);
        S_DrawSymbol(c.packageId, 1, 1);
        S_SetCompLocation(0, 0, 0, 0);
        frame::SetComponentSideLayers(0, c.status);
        break;
      }
      case 3:
        G_SetDrawMode(drawFlags | kNetOverlayMode);
        DrawNetTraces();
        N_DrawNetRatsnest(o.CurrentNet, 1, RatsnestFlag());
        break;
      case 4:
        G_SetDrawMode(4);
        if (NetTestResultsShown()) {
          DrawNetTestHighlight(kShowAll, o.CurrentNet, 4, NetTest().result);
          break;
        }
        G_SetDrawMode(drawFlags | 4);
        DrawPickedNet();
        break;
      default: break;
    }
  });
  if (kind == 4 && w.setMessageLine) w.setMessageLine(NetNodeText());
}

// The picked net as the prompt: its traces, its copper items and its
// ratsnest, the net and node in the message line.
void HighlightPickedNet(bool drawMarkedTraces) {
  const EditingWindow& w = WindowHooks();
  if (w.recordPrompt) {
    w.recordPrompt(
        [drawMarkedTraces] {
          G_SetDrawMode(View().drawFlags | kPromptMode);
          N_SetNodeView(1);
          DrawPickedNet(drawMarkedTraces);
        },
        true);
  }
  if (w.setMessageLine) w.setMessageLine(NetNodeText());
}

// The chosen branch of a split drawn over the view in the highlight colour
// (or back in its own colours), and into the view port alike.
void DrawSelectedBranch(int32_t colourFlag) {
  const int32_t branch = Command().SelectedBranch;
  if (branch == 0) return;
  const int32_t drawFlags = View().drawFlags;
  const auto draw = [&] {
    if (colourFlag != 0) {
      G_SetDrawMode(drawFlags | kColourMode);
      G_SetColor(kHighlightColourCode);
    } else {
      G_SetDrawMode(drawFlags | KRN_DRAW_DRAW);
    }
    for (const NetTestTraceRecord& t : SplitAnalysis().traces) {
      if (t.branch == branch) DrawTracePiece(t);
    }
    G_SetDrawMode(drawFlags);
  };
  draw();
  if (WindowHooks().drawInViewPort) WindowHooks().drawInViewPort(draw);
}

}  // namespace layed
