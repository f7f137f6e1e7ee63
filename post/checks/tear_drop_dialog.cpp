/*
 * Runs the tear-drop settings form modally as a local object, destroyed on return.
 */
#include "post/checks/tear_drop_dialog.h"

#include "layout/automation/dialogs/laytdrp.h"
#include "post/services/host_services.h"

namespace layps {

void ShowTearDropSettingsDialog() {
  layed::POSTTDRP form;
  ShowDialogModal(form);
}

}  // namespace layps
