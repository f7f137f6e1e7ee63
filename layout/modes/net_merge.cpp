/*
 * Merges two nets once their classes allow it and the user agrees. The survivor is settled first,
 * because the highlight, the wording of the question and the merge itself all take firstNet as the
 * net that stays. The ratsnest and guideline switches in the shared view state are off during the
 * redraws and put back on both answers.
 */
#include "layout/modes/net_merge.h"

#include <string>
#include <utility>

#include "frame/error_table.h"
#include "frame/text_routines.h"
#include "layout/data/net_deletion.h"
#include "layout/data/net_highlight.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/modes/mode_window.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kPowerNet = 2;
constexpr int32_t kNamedNet = 4;
constexpr int32_t kBusMember = 8;
constexpr int32_t kShownMark = 128;

std::string NetName(int32_t net) { return frame::ReadCString(O_GetName(N_Net(net))); }

// The traces the highlights took away drawn again in the view.
void RedrawMarkedTraces() {
  G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW);
  T_DrawAllTraceMask(kShownMark, kShownMark);
}

}  // namespace

void MergeTwoNets(int32_t& error, int32_t& firstNet, int32_t& secondNet) {
  error = 1;
  NetRecord a, b;
  if (N_ReadNet(firstNet, a) != 1 || N_ReadNet(secondNet, b) != 1) return;
  // The combined flags show whether either net has a class; fa and fb keep the order before the
  // swap.
  const int32_t fa = a.status, fb = b.status, f = fa | fb;
  if ((f & kPowerNet) != 0 && (f & kBusMember) != 0) {
    frame::ReportError(57, "");
    return;
  }
  if ((fa & kBusMember) != 0 && (fb & kBusMember) != 0) {
    frame::ReportError(58, "");
    return;
  }
  // With fa = 4 (named) and fb = 2 (power) there is no bus member and the first is not a power
  // net, so the second survives. Nets of equal class keep the first.
  const bool secondSurvives = (f & kBusMember) != 0 ? (fb & kBusMember) != 0
                              : (fa & kPowerNet) != 0
                                  ? false
                                  : (fb & kPowerNet) != 0 || ((fb & kNamedNet) != 0 && (fa & kNamedNet) == 0);
  // This swaps the caller's ids before the question, so they stay swapped after a No as well.
  if (secondSurvives) std::swap(firstNet, secondNet);

  ViewState& v = View();
  const std::pair<int32_t, int32_t> kept{v.ratsnestShown, v.netGuidelines};
  v.ratsnestShown = 0;
  v.netGuidelines = 0;
  OpenView();
  HighlightNet(firstNet);
  UnhighlightNet(secondNet);
  RedrawMarkedTraces();
  HighlightPickedNet(true);
  // The view is closed and refreshed before asking, so the user sees the survivor highlighted
  // while answering.
  CloseView();
  RefreshView(false);
  const bool yes = Confirm("Merge " + NetName(secondNet) + " to " + NetName(firstNet) + "?");
  OpenView();
  if (WindowHooks().removeHighlight) WindowHooks().removeHighlight();
  UnhighlightNet(secondNet);
  RedrawMarkedTraces();
  if (yes) {
    int32_t mergeError = 0;
    MergeNets(mergeError, firstNet, secondNet);
    RedrawMarkedTraces();
    HighlightNet(firstNet);
    error = 0;
  } else {
    RedrawMarkedTraces();
    HighlightNet(firstNet);
    HighlightNet(secondNet);
  }
  CloseView();
  v.ratsnestShown = kept.first;
  v.netGuidelines = kept.second;
  if (error != 0) return;
  // The merged net shown again with the ratsnest display as it is: drawn
  // while the display was off, its unrouted connections were missing from
  // the view.
  OpenView();
  HighlightNet(firstNet);
  CloseView();
}

}  // namespace layed
