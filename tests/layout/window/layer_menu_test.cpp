// The Layer menu popped up at the cursor by an edit mode, on the bundled
// example: what it offers and where the item goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/startup_defaults.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/traces_fixture.h"

namespace layedtest {
namespace {

using layed::LAYMAIN;
using LayerPopup = TracesTest;

rt::User& U() { return rt::TheUser(); }

// The entry of the popup's offer, with its state.
std::string Offered(const std::string& offer, const std::string& entry) {
  const size_t at = offer.find(entry);
  return at == std::string::npos ? std::string() : offer.substr(at, offer.find(',', at) - at);
}

// Top Silk, current on the component side for a text, makes Comp Side no
// way for a copper item to leave the copper layers: it is greyed with the
// layers that are not copper, and a copper layer of the list is taken.
TEST_F(LayerPopup, ACopperItemIsOfferedNoSideWhoseLayerIsNotCopper) {
  LAYMAIN& main = Start();
  U().ClickMenu(main.M_SelLayC(0));
  ASSERT_EQ(frame::Startup().currentLayers[0], KRN_LAYER_TOP_SILK);
  U().ClickMenu(main.M_FSI(9));
  ItemRecord line;
  line.kind = KRN_ITEM_LINE;
  line.status = 1;
  line.x = kLeft;
  line.y = kLow;
  line.shape1 = kRight - kLeft;  // the end, from the start
  line.width = kWidth;
  line.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + KRN_LAYER_COMPONENT_SIDE);
  const int32_t symbol = layed::Board().copperSymbol;
  int32_t error = 1, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol, line, "", index);
  ASSERT_EQ(error, 0);

  Function(7);
  Option(0);  // a layer from the menu
  U().AnswerPopup("M_SelLayC", 5);
  Click(kMiddle, kLow);
  ASSERT_FALSE(U().Popups().empty());
  const std::string offer = U().Popups().back().question;
  EXPECT_NE(Offered(offer, "M_LayComp").find("greyed"), std::string::npos) << offer;
  EXPECT_EQ(Offered(offer, "M_LaySold").find("greyed"), std::string::npos) << offer;
  ItemRecord moved;
  ASSERT_NE(I_ReadItem(OA_Object(S_SymbolItemArray(symbol), index), moved), 0);
  EXPECT_EQ(moved.layerByte & 31, 5);
  EXPECT_TRUE(main.M_LayComp.Enabled());
}

}  // namespace
}  // namespace layedtest
