#include "layout/dialogs/laysnet.h"

#include <string>

#include "frame/dialog_routines.h"
#include "layout/data/net_report.h"
#include "layout/data/nets.h"

namespace layed {

std::array<int32_t, 2>& PanPoint() {
  static std::array<int32_t, 2> point{kNoPanPoint, 0};
  return point;
}

LAYSNET::LAYSNET() : rt::Form("LAYSNET") {
  SetCaption("Qarto32 - Net in Schematics");
  Move(0, 0, 7200, 5400);
  F_TxtBuffer.SetMultiLine(true);
  F_TxtBuffer.SetLocked(true);
  F_TxtBuffer.Move(120, 120, 4200, 4200);
  F_Nodes.Move(4440, 120, 2520, 4200);
  F_Pan.Move(120, 4440, 3000, 315);
  F_Close.Move(5760, 4440, 1200, 375);
  F_Close.SetCaption("Close");
  F_Pan.SetCaption("Pan to Node on Close");
  Load.connect([this] { Form_Load(); });
  F_Close.Click.connect([this] { F_Close_Click(); });
}

void LAYSNET::Form_Load() {
  F_TxtBuffer.SetText(NetData().netText);
  const NetReport& r = Report();
  for (size_t i = 1; i < r.reportNodes.size(); ++i) F_Nodes.AddItem(std::to_string(i));
}

void LAYSNET::F_Close_Click() {
  PanPoint()[0] = kNoPanPoint;
  const NetReport& r = Report();
  const int32_t chosen = F_Nodes.ListIndex() + 1;
  if (F_Pan.Value() != 0 && chosen >= 1 && chosen < static_cast<int32_t>(r.reportNodes.size())) {
    const ReportNodeEntry& node = r.reportNodes[static_cast<size_t>(chosen)];
    PanPoint() = {node.x, -node.y};
  }
  Hide();
}

void ShowNetPageWindow() {
  LAYSNET form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
