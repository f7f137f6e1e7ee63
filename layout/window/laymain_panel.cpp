// The settings panel's lists and the message line, as far as start-up and
// the view need them.
#include <string>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

void LAYMAIN::FillSizeLists() {
  F_Tsizes.Clear();
  for (const int32_t width : frame::Tables().lineWidthList) F_Tsizes.AddItem(frame::FormatLength(width));
  F_Tsizes.SetText(frame::FormatLength(TraceWidth));
  F_Isizes.Clear();
  for (const int32_t radius : frame::Defaults().arcRadiusList) F_Isizes.AddItem(frame::FormatLength(radius));
  F_Isizes.SetText(frame::FormatLength(ArcRadius));
}

// The function's options are shown by the toolbox, which is not built yet.
void LAYMAIN::SetupFunctionOptions(int32_t, int32_t) {}

}  // namespace layed
