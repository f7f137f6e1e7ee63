// The post-processor's text block dialog and item property window through
// its openers: the pitch typed in its unit, Accept and Cancel on its own
// buffer, and the property window's formats, layer offset, re-highlights
// and last option pressed on Cancel.
#include "post/checks/item_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/dialogs/layitext.h"
#include "layout/dialogs/layitmed.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

// Drives the text block dialog and the item property window through their opener functions,
// simulating typing, choices and clicks, then checks what reached the shared text block or the
// stored item. The dialog is operated from a handler registered before it opens, while the
// property window stays open and is operated directly by the test. Lengths are held as integers at
// 100,000 to the millimetre.
rt::User& U() { return rt::TheUser(); }

class PostItemDialogs : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    InitOutputCodeTables();
    InitUnitConstants();
    frame::InitStartupDefaults();
    frame::InitDefaultSettings();
    frame::LoadSystemTables();
    frame::LoadLayerTable();
    // Set after the defaults are loaded so that they cannot replace it; the expected texts below
    // are in mm.
    OutputSettings().dimension.DimUnit = 1;
    // The text block outlives a single test, so it is reset to its default pitch of 30480 and an
    // empty buffer.
    PostTextBlock() = {};
  }
  // Also runs when the window was never loaded or is already unloaded, so the unload has to accept
  // both.
  void TearDown() override {
    UnloadItemPropertyWindow();
    PostDesign::TearDown();
  }
};

TEST_F(PostItemDialogs, TheTextBlockDialogKeepsItsOwnBufferAndPitch) {
  struct Case {
    const char* pitch;
    int32_t expected;
    bool accept;
    const char* text;
    bool result;
  };
  // 12.7 mm becomes 12.7 * 100,000 = 1270000. 25.41 is not taken, so the pitch stays 30480, and
  // accepting an empty text returns false just as Cancel does.
  const Case cases[] = {
      {"12.7", 1270000, true, "A\r\nB", true},
      {"25.41", 30480, true, "", false},
      {"0", 30480, false, "X", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    PostTextBlock() = {};
    // Registered before the opener is called, since the results are checked as soon as that call
    // returns.
    U().OnShown("POSTITXT", [&c](rt::Form& f) {
      auto& d = static_cast<layed::LAYITEXT&>(f);
      EXPECT_EQ(d.F_Pitch.Text(), "0.305mm");
      U().SetText(d.F_Pitch, c.pitch);
      U().Type(d.F_Pitch, "{ENTER}");
      d.F_TxtBuffer.SetText(c.text);
      U().Click(c.accept ? d.F_Accept : d.F_Cancel);
    });
    EXPECT_EQ(ShowTextBlockDialog(), c.result);
    EXPECT_EQ(PostTextBlock().linePitch, c.expected);
    EXPECT_EQ(PostTextBlock().buffer, c.accept ? c.text : "");
  }
}

TEST_F(PostItemDialogs, ThePropertyWindowOverTheBinding) {
  int32_t symbol = S_CreateSymbol(0, "ITEMS");
  ASSERT_NE(symbol, 0);
  ItemRecord r;
  r.kind = KRN_ITEM_LINE;
  r.status = 1;
  r.x = r.y = 1000000;
  // 96 is 0x60, the upper bits of the byte; the low bits hold the layer, here 3.
  r.layerByte = 96 + 3;
  r.width = 15240;
  r.shape1 = 200000;
  // The error starts at 1, so the check for 0 passes only if the call clears it.
  int32_t index = 0, error = 1;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol, r, "", index);
  ASSERT_EQ(error, 0);
  std::string text;
  layed::ReadCurrentItem(error, symbol, index, text);
  bool refresh = true;
  int32_t pressed = 0;
  std::vector<std::string> mailbox;
  bool unitMenu = true;
  // The binding holds pointers and references to this test's locals, so they must stay alive while
  // the window uses them.
  PostItemEditBinding binding;
  binding.ownerSymbol = &symbol;
  binding.itemIndex = &index;
  binding.refreshOnActivate = &refresh;
  binding.environment = [] { return 5; };
  binding.bitmapMailbox = [&mailbox](const std::string& word) { mailbox.push_back(word); };
  binding.enableUnitMenu = [&unitMenu](bool enabled) { unitMenu = enabled; };
  binding.pressLastOption = [&pressed] { ++pressed; };
  LoadItemPropertyWindow(binding);
  auto& w = rt::Default<layed::POSTITMED>();
  ASSERT_TRUE(w.Visible());
  EXPECT_FALSE(unitMenu);
  EXPECT_FALSE(refresh);
  EXPECT_EQ(w.Caption(), "Properties in mm");
  EXPECT_EQ(w.F_GD.TextMatrix(5, 0), "LWidth");
  EXPECT_EQ(w.F_GD.TextMatrix(5, 1), "0.1524");
  U().GridClick(w.F_GD, 6, 1);
  ASSERT_EQ(w.F_GD.TextMatrix(6, 0), "Layer");
  // The choice is written to the stored item at once: the low bits change from 3 to 2 and 0x60 is
  // kept, so 99 becomes 98. Cancel then has to put 99 back.
  U().Choose(w.F_Tsize, 0);
  ItemRecord stored;
  ASSERT_NE(I_ReadItem(S_SymbolItem(symbol, index), stored), 0);
  EXPECT_EQ(stored.layerByte, 2 | 0x60);
  U().Click(w.F_Cncl);
  ASSERT_NE(I_ReadItem(S_SymbolItem(symbol, index), stored), 0);
  EXPECT_EQ(stored.layerByte, 96 + 3);
  EXPECT_EQ(pressed, 1);
  // Compares order as well as number: the blank comes before the B in both rounds.
  EXPECT_EQ(mailbox, (std::vector<std::string>{" ", "B", " ", "B"}));
  UnloadItemPropertyWindow();
  EXPECT_TRUE(unitMenu);
}

}  // namespace
}  // namespace layps
