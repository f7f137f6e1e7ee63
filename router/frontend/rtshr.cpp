/*
 * Holds one record shared by the router's forms and the routines that work with it. The message
 * box takes its title from the module and command names in that record, so a command sets its name
 * before doing work that may report. Collecting non-orthogonal segments fills a list there, which
 * the highlighter draws from, so the collector has to run first. A menu profile that fails to load
 * is reported through the same message box, after which the main form is shut down.
 */
#include "router/frontend/rtshr.h"

#include <cstdlib>

#include "frame/app_registry.h"
#include "frame/design_attach.h"
#include "frame/dialog_routines.h"
#include "frame/error_table.h"
#include "frame/file_routines.h"
#include "frame/library.h"
#include "frame/menu_profile.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtglobal.h"

namespace layrt {

namespace {

constexpr int32_t kIconInformation = 64;
constexpr int32_t kReadMenuFailed = 8;
// Has no case in the message table and so ends at the default, "Unknown Error"; 8 has a case of
// its own.
constexpr int32_t kUnknownError = -1;

}  // namespace

RouterShared& Shared() {
  // Built at the first call, so it can be used whatever order other static objects start in.
  static RouterShared shared;
  return shared;
}

void ShowRouterMessage(int32_t number, const std::string& text) {
  struct Entry {
    const char* text;
    const char* message;
    int32_t icon;
  };
  auto entry = [&](int32_t n) -> Entry {
    switch (n) {
      case 8: return {"Cant Read Menu Profile", "99394", frame::kIconCritical};
      case 100: return {"Can't find Strategy in Database", "1632", frame::kIconExclamation};
      case 101: return {"Can't create Strategy in Database", "1630", frame::kIconExclamation};
      case 102: return {"No specified Strategy Name", "1695", frame::kIconExclamation};
      case 103: return {"Strategy already exists", "1627", frame::kIconExclamation};
      case 104: return {"Can't find selected Strategy", "1631", frame::kIconExclamation};
      case 105: return {"Unknown version of Strategy file", "16271", frame::kIconExclamation};
      case 106: return {"Invalid format of Strategy file", "16117", frame::kIconExclamation};
      case 107: return {"MITER must be the last command", "16142", frame::kIconExclamation};
      case 108: return {"Too many MITER commands", "16260", frame::kIconExclamation};
      case 300: return {"Routing Interrupted.", "16116", kIconInformation};
      case 301: return {"Routing Completed.", "16208", kIconInformation};
      default: return {"Unknown Error", "991362", frame::kIconCritical};
    }
  };
  std::string message;
  int32_t icon = frame::kIconExclamation;
  // Numbers 23 and 200 are the two that use the text: 23 with "U7" reads "Component: U7 not
  // found", and 200 shows the text as it is. The rest come from the table and ignore it.
  if (number == 23) {
    message =
        frame::GetMessageText("Component: ", "99472") + text + frame::GetMessageText(" not found", "99962");
  } else if (number == 200) {
    message = text;
  } else {
    const Entry e = entry(number);
    message = frame::GetMessageText(e.text, e.message);
    icon = e.icon;
  }
  const RouterShared& s = Shared();
  frame::ShowMessageBox(message, frame::kButtonsOk + icon,
                        "Qarto32 - " + s.moduleTitle + " (" + s.currentCommandName + ")");
}

void InitRouterUnits() {
  frame::StartupValues& u = frame::Startup();
  u.unitLabel = {std::string(1, '"'), "mm"};
  u.displayUnit = 0;
  u.lineBreak = "\r\n";
}

void InitRouterDefaultSettings() {
  frame::SetNumberFormats();
  frame::DefaultSettings& d = frame::Defaults();
  d.unitsPerMm = 100000;
  // In the order of the unit labels, inches then millimetres. At 100000 units per millimetre the
  // clearance of 25400 is 0.254 mm or 0.01 inch, and the dialog limit of 5080000 is 50.8 mm or 2
  // inches.
  d.unitFactor = {1 / 25.4, 1.0};
  Shared().maxDialogDistance = 5080000;
  RouterSettings& s = Settings();
  s.clearance = 25400;
  s.powerWidth = 76200;
  s.signalWidth = 38100;
  // The whole record: a session must not share fanout vias at the last session's distance.
  s.fanout = RouterFanoutRecord{76200, 508000, 127000, 0, 0};
}

void ReadRouterDesign() {
  // Without an open database the main form is shut down and the design record stays untouched.
  if (DB_DataBase() == 0) {
    frame::MainForm().ShutDown();
    return;
  }
  // The host's "FL" and "BL" are for this hierarchy only.
  frame::Design().databaseHandle = DB_DataBase();
  frame::Design().currentHierarchy = DB_CurHier();
}

bool IsPointOnBoard(int32_t x, int32_t y) {
  layed::UpdateBoardFrame();
  const auto& f = layed::Board().boardFrame;
  // The comparison is strict, so a point on the frame itself is not on the board: with a frame
  // from 0 to 100, x = 100 fails.
  return f[0] < x && x < f[2] && f[1] < y && y < f[3];
}

// A step of no length counts as orthogonal, which the collector relies on for first and unread
// records.
bool IsOrthogonalStep(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return x1 == x2 || y1 == y2; }

void CollectNonOrthogonalSegments(int32_t& found) {
  std::vector<std::string>& list = Shared().nonOrthogonal;
  list.assign(1, "");
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t trace = OM_SearchMask(map, cursor, 0, 0); trace != 0;
       trace = OM_SearchMask(map, cursor, 0, 0)) {
    TraceRecord t{};
    // Trace -1, which the view draws as the outline, is not checked.
    if (trace == -1 || T_ReadTrace(trace, t) == 0) continue;
    int32_t px = 0, py = 0, x = 0, y = 0;
    for (int32_t i = 1; i <= t.recordCount; ++i) {
      TraceVertexRecord r{};
      // If a record cannot be read, x and y keep the previous point, and the step has no length.
      if (T_ReadRecord(trace, i, r) != 0) {
        // In records with these flags, ref and layer hold an offset from the previous point: with
        // px = 1000 and ref = 200, x becomes 1200.
        if ((r.flags & 0x30) != 0 && (r.flags & 0x1E) == 16) {
          x = px + r.ref;
          y = py + r.layer;
        } else {
          x = r.x;
          y = r.y;
        }
      }
      if (i == 1) {
        px = x;
        py = y;
      }
      // The segment is named by the record it starts at. Trace 7 through (0,0), (100,0), (150,50)
      // fails at record 3 and is stored as "7,2".
      if (!IsOrthogonalStep(px, py, x, y))
        list.push_back(std::to_string(trace) + "," + std::to_string(i - 1));
      px = x;
      py = y;
    }
  }
  found = list.size() > 1 ? 1 : 0;
}

void HighlightNonOrthogonalSegments(bool highlight) {
  const int32_t flags = layed::View().drawFlags;
  if (highlight) {
    G_SetDrawMode(flags + 8);
    G_SetStyle(32);
    G_SetColor(223);
  }
  const std::vector<std::string>& list = Shared().nonOrthogonal;
  // Starts at 1 because entry 0 is the empty placeholder. Traces that can no longer be read are
  // passed over.
  for (size_t i = 1; i < list.size(); ++i) {
    frame::SplitCommaList(list[i]);
    if (frame::Split().Count() != 2) continue;
    const int32_t trace = static_cast<int32_t>(frame::SplitValues(1));
    const int32_t segment = static_cast<int32_t>(frame::SplitValues(2));
    TraceRecord t{};
    if (T_ReadTrace(trace, t) != 0) T_DrawRecords(trace, segment, 1);
  }
  G_SetDrawMode(flags);
}

void ShowFormModal(rt::Form& form) {
  rt::Screen().SetMousePointer(frame::kHourglass);
  frame::CenterForm(form, nullptr);
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  Shared().dialogDepth += 1;
  frame::PublishAppState(-1, -1);
  form.Show(1);
  // The form is unloaded as soon as it closes, so its results must be kept elsewhere, as the
  // strategy manager's are in the run state.
  form.Unload();
  Shared().dialogDepth -= 1;
  // Idle again once the dialog is closed, unless the window closed meanwhile
  // (the host's "EX" while the dialog was up).
  if (frame::HasMainForm()) frame::PublishAppState(-1, 0);
}

bool ReadMenuFile(const std::string& fileName) {
  const std::string path = frame::Settings().programDirectory + "\\" + fileName;
  frame::CurrentFileName() = path;
  int32_t error = 0;
  int16_t file = 0;
  frame::OpenFileForRead(error, file, path);
  // Remembered here because reading lines reuses the error variable; the file may be closed only
  // if it was opened.
  const bool opened = error == 0;
  int32_t failure = 0;
  while (error == 0) {
    std::string line;
    frame::ReadFileLine(error, file, line);
    // The profile must finish with its end line, so running out of file before it counts as a
    // failed read.
    if (error != 0) {
      failure = kReadMenuFailed;
      break;
    }
    const frame::ProfileLine kind = frame::ApplyMenuProfileLine(line, frame::ToolboxModes());
    if (kind == frame::ProfileLine::End) break;
    if (kind == frame::ProfileLine::Bad) failure = kUnknownError;
    if (failure != 0) break;
  }
  if (!opened) failure = kReadMenuFailed;
  if (opened) frame::CloseFile(0, file, path);
  if (failure == 0) return true;
  ShowRouterMessage(failure, "");
  frame::MainForm().SetExitAnyWay(true);
  frame::MainForm().ShutDown();
  return false;
}

}  // namespace layrt
