// The settings panel's lists and the message line, as far as start-up and
// the view need them.
#include <string>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

void LAYMAIN::SetMessageLine(const std::string& text) {
  F_MsgLine.SetCaption(" " + text);
  F_MsgLine.Refresh();
}

void LAYMAIN::FillSizeLists() {
  F_Tsizes.Clear();
  for (const int32_t width : frame::Tables().lineWidthList) F_Tsizes.AddItem(frame::FormatLength(width));
  F_Tsizes.SetText(frame::FormatLength(TraceWidth));
  F_Isizes.Clear();
  for (const int32_t radius : frame::Defaults().arcRadiusList) F_Isizes.AddItem(frame::FormatLength(radius));
  F_Isizes.SetText(frame::FormatLength(ArcRadius));
}

void LAYMAIN::FillNetList() {
  F_NetList.Clear();
  int32_t cursor = 0;
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0); net > 0;
       net = OM_SearchMask(DB_NetMap(), cursor, 0, 0))
    F_NetList.AddItem(rt::RTrim(O_GetName(N_Net(net))));
}

// The function's options are shown by the toolbox, which is not built yet.
void LAYMAIN::SetupFunctionOptions(int32_t, int32_t) {}

}  // namespace layed
