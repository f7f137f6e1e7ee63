// The template environments (2 and 4): the drill template's geometry and
// symbols on entry, the view fitted to it, the Template submenu's toggles
// and Gerber > Execute(Template).
#include <algorithm>

#include "frame/help.h"
#include "layout/data/view_state.h"
#include "platform/runtime/basic/basic.h"
#include "post/drill/drill_template.h"
#include "post/gerber/gerber_run.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/window/postmain.h"

namespace layps {

// Switches the window into the drill template environment and connects the template's menu
// entries. Entry prepares geometry and tool symbols, derives the zoom from the template's size and
// ends with a redraw, holding OperationFlag at -1 until just before it. The menu handlers work on
// the settings behind TemplateView(), which entry and the execute command also use.
void POSTMAIN::EnterTemplateEnvironment() {
  OperationFlag = -1;
  SelectSpecialSymbol(1);
  SelectColourSet(2, -1);
  TemplateEnvironment = -1;
  TemplateViewSettings& t = TemplateView();
  t.legendShown = -1;
  t.holesShown = -1;
  M_ViewHoles.SetChecked(true);
  M_ViewLegend.SetChecked(true);
  ComputeTemplateGeometry();
  PrepareToolSymbols(0);
  // The width and height read below come from this second run, made with the tool symbols
  // prepared.
  ComputeTemplateGeometry();
  const double across = t.width / std::max(1.0, double(ViewPicture.ScaleWidth()));
  const double down = t.height / std::max(1.0, double(ViewPicture.ScaleHeight()));
  const double scale = std::max(across, down);
  layed::ViewState& v = layed::View();
  // The larger ratio wins so that both directions fit: 50 across and 40 down give zoom 50, and a
  // ratio below 1 gives 1.
  v.viewZoom = scale >= 1 ? rt::ClampLng(scale) : 1;
  SyncScrollBars(0, 0);
  UpdateZoomDisplay();
  M_TrueSize.SetChecked(true);
  M_LoadBnotes.SetEnabled(false);
  M_SaveBnotes.SetEnabled(false);
  M_LoadTnotes.SetEnabled(true);
  M_SaveTnotes.SetEnabled(true);
  OperationFlag = 0;
  RedrawScreen();
}

void POSTMAIN::RetakeTemplateToolSymbols() {
  if (TemplateEnvironment == 0) return;
  PrepareToolSymbols(0);
  ComputeTemplateGeometry();
  RedrawScreen();
}

void POSTMAIN::ConnectTemplateMenus() {
  TemplateViewSettings& t = TemplateView();
  struct Toggle {
    rt::Menu* menu;
    int32_t* flag;
    int32_t place;
  };
  const Toggle toggles[] = {{&M_ViewHoles, &t.holesShown, 1},
                            {&M_ViewLegend, &t.legendShown, 2},
                            {&M_Panel, &t.panelFrameShown, 3},
                            {&M_TFullBoard, &t.fullBoardOutline, 4},
                            {&M_TAtargets, &t.targetsShown, 5}};
  for (const Toggle& e : toggles) {
    // The handler copies e because the table is local and gone once this method returns; a
    // captured reference would dangle.
    e.menu->Click.connect([this, e] {
      frame::SetMenuHelpContext(6, 3, e.place, 0);
      RemoveRubberBand();
      *e.flag = *e.flag != 0 ? 0 : -1;
      e.menu->SetChecked(*e.flag != 0);
      RedrawScreen();
    });
  }
  M_ExeGbrTmp.Click.connect([] {
    frame::SetMenuHelpContext(7, 5, 0, 0);
    // With legend and holes both switched off the command ends without an output run.
    if (TemplateView().legendShown == 0 && TemplateView().holesShown == 0) return;
    ExecuteGerberTemplate();
  });
}

}  // namespace layps
