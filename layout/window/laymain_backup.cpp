// The File menu's temporary backup: the whole design database saved to and
// loaded from one fixed file in the work folder.
#include <string>

#include "frame/app_registry.h"
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/window_services.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

// The id heaps rebuilt from the open design: junctions, bend points, nodes.
void RebuildHeaps() {
  for (int32_t kind : {2, 1, 3}) MakeHeap(kind, -1);
}

}  // namespace

// A running command or a busy application of the suite (which has then
// shown its message) keeps the design as it is.
bool LAYMAIN::EditorBusy() {
  if (Command().CommandState != 0 || Command().RedispatchClick != 0) return true;
  return frame::AnotherAppBusy();
}

std::string LAYMAIN::TempBackupPath() const { return frame::Settings().jobDir + "\\Qarto32.TMP"; }

void LAYMAIN::M_Tsave_Click() {
  frame::SetMenuHelpContext(1, 1, 0, 0);
  if (EditorBusy()) return;
  rt::Screen().SetMousePointer(frame::kHourglass);
  for (int32_t kind : {2, 1, 3}) SaveHeap(kind);
  SetMessageLine(frame::GetMessageText("Saving Temporary Backup", "991142"));
  const std::string path = TempBackupPath();
  if (DB_SaveDataBase(path.c_str()) != 0) {
    SetMessageLine(frame::GetMessageText("Temporary Backup saved O.K", "991303"));
  } else {
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    frame::ReportError(80, path);
    SetMessageLine(frame::GetMessageText("Temporary Backup Save Failed", "991302"));
  }
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

// The backup is read into the kernel's staging design, so a missing or
// unreadable file leaves the open design as it was; the other applications
// are told to re-read only when the design was replaced.
void LAYMAIN::M_Tload_Click() {
  if (!EditorBusy() && frame::AskYesNo(frame::GetMessageText("Load Temporary Backup", "99846"))) {
    rt::Screen().SetMousePointer(frame::kHourglass);
    SetMessageLine(frame::GetMessageText("Loading Temporary Backup", "99849"));
    const std::string path = TempBackupPath();
    if (DB_LoadDataBase(path.c_str()) != 0) {
      SetMessageLine(frame::GetMessageText("Temporary Backup loaded O.K", "991301"));
      RebuildHeaps();
      frame::SendToAll("UP");
    } else {
      rt::Screen().SetMousePointer(frame::kDefaultPointer);
      frame::ReportError(81, path);
      SetMessageLine(frame::GetMessageText("Temporary Backup Load Failed", "991300"));
    }
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
  }
  frame::SetMenuHelpContext(1, 2, 0, 0);
}

}  // namespace layed
