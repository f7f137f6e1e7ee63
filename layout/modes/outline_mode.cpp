#include "layout/modes/outline_mode.h"

#include <cmath>
#include <string>

#include "frame/display_unit.h"
#include "frame/error_table.h"
#include "frame/input_box.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/editing/command_state.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/trace_edits.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kOutlineMode = 6;
constexpr int32_t kOutline = -1;
constexpr int32_t kWorld = 220000000;
constexpr int32_t kPointFlags = KRN_REC_BEND | 1;
constexpr int32_t kArcFlags = KRN_REC_ARC | KRN_REC_CLOCKWISE;

// The outline's record count, 0 when there is none.
int32_t OutlineRecords() {
  TraceRecord header;
  return T_ReadTrace(kOutline, header) == 1 ? header.recordCount : 0;
}

void DrawOutline(bool erase) {
  const int32_t count = OutlineRecords();
  if (count == 0) return;
  OpenView();
  if (erase) {
    EraseTraceRecords(kBoardOutline, kOutline, 1, count - 1);
  } else {
    DrawTraceRecords(kBoardOutline, kOutline, 1, count - 1);
  }
  CloseView();
}

// A trace and the bend points of its point records removed.
void DeleteOutlineTrace(int32_t trace) {
  TraceRecord header;
  if (T_ReadTrace(trace, header) != 1) return;
  for (int32_t i = 1; i <= header.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(trace, i, r) == 1 && r.Kind() == KRN_REC_BEND) DeleteBendPoint(r.ref);
  }
  OM_Delete(DB_TraceMap(), trace);
}

bool AppendPoint(int32_t trace, int32_t bendPoint) {
  const int32_t index = T_InsertRecord(trace, -1, kPointFlags, bendPoint, 0, CurrentWidth());
  if (index == 0) return false;
  T_ChangeRecordGap(trace, index, CurrentGap());
  return true;
}

bool AppendNewPoint(int32_t trace, int32_t x, int32_t y, int32_t& bendPoint) {
  bendPoint = T_CreateBendPoint(NewBendPointId(), 1, x, y);
  if (bendPoint < 1) return false;
  if (AppendPoint(trace, bendPoint)) return true;
  DeleteBendPoint(bendPoint);
  return false;
}

// The circle of radius r about the origin through bottom, left, top and
// right, each arc's centre offset leading from the point before it to the
// origin, as a new trace; false at the first refusal.
bool BuildCircle(int32_t trace, int32_t r) {
  const int32_t points[4][2] = {{0, -r}, {-r, 0}, {0, r}, {r, 0}};
  int32_t first = 0;
  for (const auto& [x, y] : points) {
    int32_t bendPoint = 0;
    if (!AppendNewPoint(trace, x, y, bendPoint)) return false;
    if (first == 0) first = bendPoint;
    if (T_InsertArcRecord(trace, -1, kArcFlags, -x, -y, r) == 0) return false;
  }
  return AppendPoint(trace, first);
}

// Functions 2 to 6 on the outline under the click (the outline's drawing
// mode): rounding a corner, dragging a segment or vertex, inserting a
// vertex, picking a vertex with its neighbours.
void EditOutlineVertex(int32_t function, int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  int32_t error = 0;
  int32_t distance = 0;
  c.curIndex = 1;
  PickTrace(error, kPickBoardOutline, 0, x, y, distance, c.traceId, c.curIndex, c.header);
  if (error != 0) return;
  switch (function) {
    case 2:
      ToggleCornerArc(error, kBoardOutline, x, y);
      if (error != 0) rt::Beep();
      break;
    case 3:
      PrepareSegmentDrag(error, 1, x, y, distance);
      if (error != 0) {
        rt::Beep();
      } else {
        EnterCommandState(20);
      }
      break;
    case 4: MoveNearestVertex(kBoardOutline, 21, 23, x, y); break;
    case 5: InsertVertexAndDrag(error, kBoardOutline, 4, 22, x, y); break;
    case 6:
      ReadVertexNeighbours(error);
      if (error == 0) EnterCommandState(24);
      break;
    default: break;
  }
}

}  // namespace

std::function<void(int32_t dialogMode)>& BoardDialog() {
  static std::function<void(int32_t)> show;
  return show;
}

void CreateCircularOutline() {
  const frame::StartupValues& s = frame::Startup();
  const size_t unit = frame::DisplayUnitIndex();
  const std::string answer = frame::ShowInputBox(
      frame::GetMessageText("Type in Board Diameter (", "14208") + s.unitName[unit] + ")", "", "");
  if (answer.empty()) return;
  const double radius = std::fabs(frame::ValLocale(answer)) / frame::Defaults().unitFactor[unit] *
                        frame::Defaults().unitsPerMm / 2;
  // A radius that rounds to nothing would make a circle of one point.
  if (!(radius >= 1) || radius > kWorld) {
    rt::Beep();
    return;
  }
  // The circle is built beside the old outline, which it replaces only
  // when complete; a failure leaves the old one as it was.
  const int32_t circle = T_CreateTrace(0, 2, 0);
  if (circle == 0 || !BuildCircle(circle, static_cast<int32_t>(std::nearbyint(radius)))) {
    DeleteOutlineTrace(circle);
    frame::ReportError(11, "");
    return;
  }
  DeleteOutlineTrace(kOutline);
  OM_ChangeId(DB_TraceMap(), circle, kOutline);
}

void EditBoardOutline(int32_t function) {
  if (OutlineRecords() != 0) {
    DrawOutline(true);
    RefreshView(false);
  }
  if (function == 0 && OptionDown(0)) {
    CreateCircularOutline();
  } else {
    if (BoardDialog()) BoardDialog()(function);
    if (WindowHooks().restoreViewFromCopy) WindowHooks().restoreViewFromCopy();
  }
  DrawOutline(false);
}

void OutlineModeClick(int32_t& x, int32_t& y) {
  const int32_t function = frame::ToolboxModes()[kOutlineMode].SelectedFunction;
  if (function == 0 || function == 1) {
    EditBoardOutline(function);
    if (WindowHooks().refreshViewPort) WindowHooks().refreshViewPort();
  } else if (function >= 2 && function <= 6) {
    EditOutlineVertex(function, x, y);
  }
}

}  // namespace layed
