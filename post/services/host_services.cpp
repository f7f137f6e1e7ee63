/*
 * Shows the post-processor's dialogs and links it to the menu profile, the report viewer and the
 * printers. Both ways of showing a dialog prepare the form first and put the operation caption
 * back afterwards. The waiting form shares one flag with its dialog, which must clear it to let
 * the caller go on.
 */
#include "post/services/host_services.h"

#include "frame/app_registry.h"
#include "frame/dialog_routines.h"
#include "frame/library.h"
#include "frame/menu_profile.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/printer/printer.h"
#include "post/services/post_messages.h"
#include "post/services/window_link.h"

namespace layps {

namespace {
bool g_dialogWait = false;
constexpr const char* kReportViewer = "QRTSPCVR";

// The operation caption comes back when the dialog ends, also on failure.
struct KeepOperationCaption {
  std::string kept = PostTitles().operationCaption;
  ~KeepOperationCaption() { PostTitles().operationCaption = kept; }
};
}  // namespace

bool& DialogWait() { return g_dialogWait; }

void ShowDialogModal(rt::Form& form) {
  KeepOperationCaption keep;
  frame::PrepareDialog(form);
  frame::ShowCountedModal(form);
}

void ShowDialogAndWait(rt::Form& form) {
  KeepOperationCaption keep;
  frame::PrepareDialog(form);
  frame::ShowCounted([&form] {
    rt::Form& main = frame::MainForm().Window();
    main.SetEnabled(false);
    form.Show(0);
    // The host's "EX" during the wait unloads every window: they stay so.
    frame::WaitUntilCleared(g_dialogWait, form);
    // The main window is enabled before the form goes, so that it can take the focus back. Each
    // window is tested first, since touching an unloaded one could load it again.
    if (main.Loaded()) main.SetEnabled(true);
    if (form.Loaded()) form.Unload();
    if (main.Loaded()) main.Show(0);
  });
}

bool LoadMenuProfile(const std::string& fileName) {
  // The current profile is copied and only its failure handler changed, so the other settings
  // stay; the changed profile remains in use afterwards.
  frame::LibraryProfile profile = frame::Library();
  profile.menuProfileFailed = [] { ShowPostMessage(12, ""); };
  frame::UseLibrary(profile);
  return frame::ReadMenuProfile(fileName);
}

void ShowReportFile(int32_t& error, const std::string& path) {
  error = 0;
  // A runtime error raised while starting or reaching the viewer ends up as error 1 instead of
  // leaving this routine.
  const int32_t failed = rt::Try([&] {
    if (!frame::IsAppRunning(kReportViewer)) {
      if (!WindowLink().shell) rt::Raise(91);
      WindowLink().shell(kReportViewer, 0, path);
      return;
    }
    std::string caption;
    int32_t state = 0, a = 0, b = 0, c = 0;
    frame::ReadAppState(kReportViewer, caption, state, a, b, c);
    // An empty caption means that the viewer published no state, so no command is sent.
    if (caption.empty()) {
      error = 1;
      return;
    }
    frame::MainForm().AP_SendCmd(kReportViewer, std::string(kReportViewer) + ",NF," + path);
  });
  if (failed != 0) error = 1;
}

bool HasPrinter() { return rt::Printers().Count() > 0; }

}  // namespace layps
