// The error display of the View menu: the clearance check's error labels by
// kind and the trace segments that are neither horizontal nor vertical.
#include <string>

#include "frame/help.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/modes/trace_check.h"
#include "layout/verify/error_list.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// Error labels are layout texts with mark bit 2 and the error kind as link.
constexpr int32_t kErrorLabelMark = 2;
constexpr int32_t kLayoutTextOwner = 3;
constexpr int32_t kTracesMode = 2;

bool IsAxisAligned(int32_t ax, int32_t ay, int32_t bx, int32_t by) { return ax == bx || ay == by; }

}  // namespace

void LAYMAIN::M_Derr_Click(int16_t index) {
  frame::SetMenuHelpContext(7, 10, 1, 0);
  rt::Menu& entry = M_Derr(index);
  if (index == 7) {
    SetMessageLine("");
    if (entry.Checked()) {
      if (NonOrthogonalList.size() > 1) {
        OpenViewContext();
        DrawNonOrthogonalTraces(0);
        CloseViewContext();
      }
      ForgetNonOrthogonalTraces();
    } else if (FindNonOrthogonalTraces()) {
      OpenViewContext();
      DrawNonOrthogonalTraces(-1);
      CloseViewContext();
      entry.SetChecked(true);
    }
    return;
  }
  const bool on = !entry.Checked();
  const int32_t labels = DB_LayoutTextArray();
  int32_t count = 0;
  for (int32_t start = 0;;) {
    const int32_t found = IA_SearchMaskLink(labels, start + 1, kErrorLabelMark, index);
    if (found < 1) break;
    O_Mask(T_LayoutText(found), on ? -1 : 0, 1);
    ++count;
    start = found;
  }
  std::string countText;
  if (count == 0) {
    entry.SetChecked(false);
    countText = frame::GetMessageText("no", "99938");
  } else {
    entry.SetChecked(on);
    countText = rt::Str(count);
    RedrawView();
  }
  SetMessageLine("#" + rt::Str(static_cast<int32_t>(index)) + " " + entry.Caption() + ": " + countText +
                 frame::GetMessageText(" errors recorded", "14111"));
}

bool LAYMAIN::FindNonOrthogonalTraces() {
  DrawAllTexts(6);
  DeleteMarkedItems(kLayoutTextOwner, 0, kErrorLabelMark);
  CollectNonOrthogonalTraces();
  return NonOrthogonalList.size() > 1;
}

void LAYMAIN::CollectNonOrthogonalTraces() {
  NonOrthogonalList.assign(1, {});
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t trace = OM_SearchMask(map, cursor, 0, 0); trace != 0;
       trace = OM_SearchMask(map, cursor, 0, 0)) {
    TraceRecord info;
    if (trace == -1 || T_ReadTrace(trace, info) == 0) continue;
    int32_t x = 0, y = 0, previousX = 0, previousY = 0;
    for (int32_t i = 1; i <= info.recordCount; ++i) {
      TraceVertexRecord record;
      if (T_ReadRecord(trace, i, record) != 0) {
        if (record.IsArc()) {
          x += record.CentreDx();
          y += record.CentreDy();
        } else {
          x = record.x;
          y = record.y;
        }
      }
      if (i == 1) {
        previousX = x;
        previousY = y;
      }
      if (!IsAxisAligned(x, y, previousX, previousY)) NonOrthogonalList.push_back({trace, i - 1});
      previousX = x;
      previousY = y;
    }
  }
}

// The list and the seventh entry's check mark go together.
void LAYMAIN::ForgetNonOrthogonalTraces() {
  NonOrthogonalList.assign(1, {});
  M_Derr(7).SetChecked(false);
}

// The list is made anew from the design first: a segment since made
// orthogonal, deleted or moved to another record keeps no mark, and the
// entry loses its check mark once none is left.
void LAYMAIN::RedrawNonOrthogonalTraces() {
  if (NonOrthogonalList.size() < 2) return;
  CollectNonOrthogonalTraces();
  if (NonOrthogonalList.size() < 2) ForgetNonOrthogonalTraces();
  DrawNonOrthogonalTraces(-1);
}

void LAYMAIN::DrawNonOrthogonalTraces(int32_t flag) {
  if (NonOrthogonalList.size() < 2) return;
  if (flag != 0) {
    G_SetDrawMode(View().drawFlags | 8);
    G_SetStyle(32);
    G_SetColor(frame::Tables().highlightColour);
  }
  for (size_t n = 1; n < NonOrthogonalList.size(); ++n) {
    TraceRecord info;
    const NonOrthogonalSegment& s = NonOrthogonalList[n];
    if (T_ReadTrace(s.trace, info) != 0) T_DrawRecords(s.trace, s.record, 1);
  }
  G_SetDrawMode(View().drawFlags);
}

bool LAYMAIN::ChooseErrorPoint(int32_t& x, int32_t& y) {
  ShowLayerList();
  const ErrorListResult& r = ErrorList();
  if (r.ErrorPointChosen == 0) return false;
  x = r.ErrorPoint.first;
  y = r.ErrorPoint.second;
  return true;
}

// In the Traces mode the current trace is checked again at once, which
// labels its own errors anew.
void LAYMAIN::DeleteErrorLabels() {
  DrawAllTexts(6);
  DeleteMarkedItems(kLayoutTextOwner, 0, kErrorLabelMark);
  if (Command().EditMode == kTracesMode && TraceCursor().traceId > 0)
    CheckTraceClearance(TraceCursor().traceId);
}

}  // namespace layed
