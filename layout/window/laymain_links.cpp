/*
 * Fills the callback slots through which the design-data, dialog and checking code reaches the
 * main window. LinkDataServices sets the general slots first, then has the dialogs and the
 * information window linked, and ends with LinkClearanceCheck, which copies one of the slots set
 * before it. Most callbacks hold a pointer to the window, so they may be called only while it
 * exists. Command words travel through the text of F_FrmCmd to FrmCmd_Change, which acts on them.
 */
#include "frame/dialog_routines.h"
#include "layout/data/editor_links.h"
#include "layout/dialogs/layboard.h"
#include "layout/dialogs/layinet.h"
#include "layout/dialogs/layitext.h"
#include "layout/dialogs/layitmed.h"
#include "layout/editing/command_state.h"
#include "layout/editing/item_edit.h"
#include "layout/modes/outline_mode.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/layinfob.h"
#include "layout/window/laymain.h"

namespace layed {

// The design-data routines ask this window for the command state, the
// yes/no question at the last mouse position and the trace settings.
void LAYMAIN::LinkDataServices() {
  EditorLinks& links = Links();
  links.commandState = [] { return Command().CommandState; };
  // The answer is left in ConfirmAnswer instead of being returned, so it is read straight after
  // the question; any value but 0 means yes.
  links.confirmYesNo = [this](const std::string& question) {
    ConfirmYESNO(question, Rx, Ry);
    return ConfirmAnswer != 0;
  };
  // This and the next two read the member at each call, so a later change of width, gap or radius
  // is seen without linking again.
  links.traceWidth = [this] { return TraceWidth; };
  links.traceGap = [this] { return TraceGap; };
  links.arcRadius = [this] { return ArcRadius; };
  links.bitmapMailbox = [this](const std::string& word) { F_Bitm.SetText(word); };
  links.enableUnitMenu = [this](bool enabled) { M_UnitMenu.SetEnabled(enabled); };
  links.showItemEditDialog = [] {
    ItemEditing& e = ItemEditData();
    ShowItemEditDialog(LayoutItemEditorParams(&e.ItemEditTarget.symbol, &e.CurrentItem, &e.ItemEditPending));
  };
  links.unloadItemEditDialog = UnloadItemEditDialog;
  links.sendFrameCommand = [this](const std::string& word) {
    // Emptying the text first makes the same word count as a change when it is sent twice running;
    // the empty text itself matches no command.
    F_FrmCmd.SetText("");
    F_FrmCmd.SetText(word);
  };
  BoardDialog() = [](int32_t dialogMode) {
    BoardDialogMode() = dialogMode;
    frame::ShowModalDialog(rt::Default<LAYBOARD>());
  };
  LinkNetDialogs();
  LinkTextDialog();
  LinkInformationWindow();
  LinkClearanceCheck();
}

// The clearance check's run and dialogs reach the error menu, the message
// line, the mailbox and the view through these.
void LAYMAIN::LinkClearanceCheck() {
  CheckWindowLink& link = CheckLink();
  link.errorTypeTicked = [this](int32_t type) { return M_Derr(type).Checked(); };
  link.tickErrorType = [this](int32_t type, bool ticked) { M_Derr(type).SetChecked(ticked); };
  // Each error the clearance check accepts ticks its type in the error menu.
  ErrorMenuTick() = [this](int32_t type) { M_Derr(static_cast<int16_t>(type)).SetChecked(true); };
  link.showMessage = [this](const std::string& text) {
    F_MsgLine.SetCaption(text);
    F_MsgLine.Refresh();
  };
  // This copies the function as it is now, so sendFrameCommand must be set before this method
  // runs.
  link.sendCommand = Links().sendFrameCommand;
  link.drawAllTexts = [this](int32_t bits) { DrawAllTexts(bits); };
  link.enableView = [this](bool enabled) { ViewPicture.SetEnabled(enabled); };
  link.enableWindow = [this](bool enabled) { SetEnabled(enabled); };
  link.invalidateViewCopy = [this] { ViewCopyValid = 0; };
  link.currentNet = [](std::string& name) {
    name = Current().CurrentNetName;
    return Current().CurrentNet;
  };
  link.setNetTestHighlight = [](bool shown) { Command().NetFromNetTest = shown ? -1 : 0; };
  link.unroutesOff = [this] { M_UnroutesOff_Click(); };
  link.position = [this](int32_t& left, int32_t& top) {
    left = static_cast<int32_t>(Left());
    top = static_cast<int32_t>(Top());
  };
}

}  // namespace layed
