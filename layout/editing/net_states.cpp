#include "layout/editing/net_states.h"

#include <vector>

#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/net_highlight.h"
#include "layout/data/trace_drawing.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kShownNet = 128;
constexpr int32_t kDrawn = 1;

// The net's highlight dropped and its traces listed (mark 128); with
// `eraseCopper` its copper items are erased too.
void TakeOutNet(int32_t net, bool eraseCopper) {
  UnhighlightNet(net);
  ListAffectedTraces(0, kShownNet);
  if (eraseCopper) EraseItemsByLink(SpecialSymbolId(kCopperOffset), kDrawn, net);
}

// States 10 and 11: the net shown over the board; the traces of a net the
// net test showed are drawn in full.
void ShowTestedNet(int32_t net) {
  UnhighlightNet(net);
  ListAffectedTraces(0, kShownNet);
  EraseItemsByLink(SpecialSymbolId(kCopperOffset), kDrawn, net);
  const std::vector<int32_t>& traces = AffectedTraces();
  for (size_t i = 1; i < traces.size(); ++i) DrawTraceVias(traces[i], kShownNet);
  if (Command().NetFromNetTest != 0) {
    for (size_t i = 1; i < traces.size(); ++i) {
      O_Mask(T_Trace(traces[i]), kDrawn, kDrawn | kShownNet);
      T_MaskTraceRecords(traces[i], kDrawn, kDrawn | kShownNet);
      T_DrawAllRecords(traces[i], kDrawn);
    }
  }
  DrawNetHighlight(4);
  RefreshView(false);
}

}  // namespace

void PrepareNetState(int32_t state) {
  const int32_t net = Current().CurrentNet;
  switch (state) {
    case 10:
      if (net != 0) ShowTestedNet(net);
      return;
    case 11:
      // The net alone: every other trace taken off the board first.
      if (net == 0) return;
      ShowAllTraces(false);
      ShowTestedNet(net);
      return;
    case 19:
      TakeOutNet(net, true);
      ShowAllTraces(false);
      HighlightNet(net);
      DrawMarkedItems(SpecialSymbolId(kCopperOffset), 256);
      HighlightSplitPoints();
      return;
    case 101:
    case 102:
      if (net == 0) return;
      TakeOutNet(net, false);
      if (state == 102) HighlightPickedNet();
      RefreshView(false);
      return;
    default: return;
  }
}

}  // namespace layed
