// The handlers of the temporary backup, the error display, the via
// sandwiches and burying, and of the Auto menu.
#include "layout/window/laymain.h"

namespace layed {

void LAYMAIN::ConnectToolHandlers() {
  M_Tsave.Click.connect([this] { M_Tsave_Click(); });
  M_Tload.Click.connect([this] { M_Tload_Click(); });
  M_Derr.On(&rt::Menu::Click, [this](int16_t i) { M_Derr_Click(i); });
  M_BVmap.Click.connect([this] { M_BVmap_Click(); });
  M_Bvias.Click.connect([this] { M_Bvias_Click(); });
  M_Uvias.Click.connect([this] { M_Uvias_Click(); });
  ConnectAutoHandlers();
  ConnectPatternMenus();
  ConnectMapHandlers();
}

}  // namespace layed
