/*
 * Runs the main window's life towards the host. BeginStartup registers the window with the frame,
 * and the other methods send requests out by raising NotifyClass. On unload the shared resources
 * are released first, then the host is told and the registration is dropped.
 */
#include "frame/host_window.h"

#include "frame/app_registry.h"
#include "frame/help.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace frame {

void HostWindow::AP_SendCmd(std::string Aname, std::string sCommand) { NotifyClass.raise(Aname, sCommand); }

void HostWindow::AP_SendCmdAll(std::string sCommand) {
  std::string sender = Library().registryName;
  NotifyClass.raise(sender, sCommand);
}

void HostWindow::AP_Shell(std::string sFileName, int16_t iMode) {
  std::string command = "SHELL," + rt::CStr(static_cast<int32_t>(iMode));
  NotifyClass.raise(sFileName, command);
}

void HostWindow::ShutDown() { Unload(); }

std::string HostWindow::CommandFor(const std::string& sCommand) {
  // The split fields are shared state, so they are read before anything else splits a list.
  // "All,REDRAW" gives "REDRAW"; a text with fewer than two fields gives "".
  SplitCommaList(sCommand);
  if (Split().Count() < 2) return std::string();
  const std::string& target = SplitTexts(1);
  if (target != "All" && target != Library().registryName) return std::string();
  return SplitTexts(2);
}

void HostWindow::BeginStartup() {
  ExitAnyWay = false;
  SetMainForm(this);
  if (rt::App().PrevInstance()) {
    // Set before the error is raised, so that UnloadFrame skips resources this copy never created.
    ExitAnyWay = true;
    rt::Raise(kStartupAbort);
  }
}

void HostWindow::CreateViewCursors(rt::Window& view) {
  CursorHandle(0) = G_SelectCur(1);
  CursorHandle(1) = G_SelectCur(2);
  SetClassCursor(view.hWnd(), CursorHandle(0));
}

void HostWindow::ReleaseFrameResources() {
  // Each step has its own RT_TRY, so an error in one does not keep the later ones from running.
  RT_TRY(PublishAppState(0, 0));
  RT_TRY(CloseHelp(hWnd(), Help().helpFilePath));
  RT_TRY(CursorHandle(0) = G_DelCur(CursorHandle(0)));
  RT_TRY(CursorHandle(1) = G_DelCur(CursorHandle(1)));
}

void HostWindow::FinishShutdown() {
  std::string sender = Library().registryName;
  std::string command = "SHUTDOWN";
  NotifyClass.raise(sender, command);
  // Cleared only after the event, so handlers of "SHUTDOWN" can still reach the main window.
  SetMainForm(nullptr);
}

void HostWindow::AbandonStartup() {
  RT_TRY(rt::Screen().SetMousePointer(kDefaultPointer));
  ShutDown();
}

void HostWindow::UnloadFrame() {
  if (!ExitAnyWay) ReleaseFrameResources();
  FinishShutdown();
}

void HostWindow::UnloadOtherWindows() {
  // The count is read anew on each pass, because DoEvents and Unload can both change the list.
  while (rt::Forms().Count() > 1) {
    rt::DoEvents();
    rt::Form& last = rt::Forms()(rt::Forms().Count() - 1);
    if (&last == this) break;
    last.Unload();
    if (last.Loaded()) break;
  }
}

}  // namespace frame
