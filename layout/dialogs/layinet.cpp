#include "layout/dialogs/layinet.h"

#include "frame/dialog_routines.h"
#include "layout/data/editor_links.h"
#include "layout/data/net_text.h"
#include "layout/data/nets.h"
#include "layout/dialogs/laysnet.h"
#include "layout/modes/nets_mode.h"

namespace layed {

LAYINET::LAYINET() : rt::Form("LAYINET") {
  SetCaption("Qarto32 - Net");
  Move(0, 0, 6000, 5400);
  F_TxtBuffer.SetMultiLine(true);
  F_TxtBuffer.Move(120, 120, 5640, 3600);
  F_NetName.Move(120, 3840, 2400, 315);
  F_PwrGnd.Move(2640, 3840, 1500, 315);
  F_Named.Move(4260, 3840, 1500, 315);
  F_Accept.Move(120, 4440, 1200, 375);
  F_Cancel.Move(1440, 4440, 1200, 375);
  F_PwrGnd.SetCaption("Power/Ground");
  F_Named.SetCaption("Named");
  F_Accept.SetCaption("Accept");
  F_Cancel.SetCaption("Cancel");
  Activate.connect([this] { Form_Activate(); });
  F_TxtBuffer.Change.connect([this] { F_TxtBuffer_Change(); });
  F_PwrGnd.Click.connect([this] { F_PwrGnd_Click(); });
  F_Accept.Click.connect([this] { F_Accept_Click(); });
  F_Cancel.Click.connect([this] { F_Cancel_Click(); });
}

void LAYINET::Form_Activate() {
  if (frame::DialogInitPending() == 0) return;
  frame::DialogInitPending() = 0;
  restoring_ = true;
  F_TxtBuffer.SetText(NetData().netText);
  restoring_ = false;
  F_NetName.SetText(NetsMode().currentNetName);
  F_TxtBuffer.SetSelStart(NetEdit().selStart);
  F_TxtBuffer.SetSelLength(NetEdit().selLength);
}

void LAYINET::F_TxtBuffer_Change() {
  if (restoring_ || NetEdit().mode == 1) return;
  restoring_ = true;
  F_TxtBuffer.SetText(NetData().netText);
  restoring_ = false;
}

void LAYINET::F_PwrGnd_Click() {
  const bool power = F_PwrGnd.Value() != 0;
  if (power) F_Named.SetValue(1);
  F_Named.SetEnabled(!power);
}

void LAYINET::F_Accept_Click() {
  NetData().netText = F_TxtBuffer.Text();
  NetEdit().flags = (F_PwrGnd.Value() != 0 ? 3 : 1) + (F_Named.Value() != 0 ? 4 : 0);
  NetsMode().currentNetName = F_NetName.Text();
  Hide();
}

void LAYINET::F_Cancel_Click() {
  NetData().netText.clear();
  NetEdit().flags = 0;
  Hide();
}

void ShowNetDialog(bool modal) {
  LAYINET form;
  form.Show(modal ? 1 : 0);
  form.Unload();
}

void LinkNetDialogs() {
  Links().showNetDialog = ShowNetDialog;
  Links().showNetPageWindow = ShowNetPageWindow;
}

}  // namespace layed
