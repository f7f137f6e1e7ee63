// The NC-drill set-up, its Execute and the pick-and-place output on the
// bundled example through the post-processor's window and menus; gerbv reads
// the drill file back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/drill/drill_database.h"
#include "post/drill/postdrle.h"
#include "post/drill/postdrlp.h"
#include "post/drill/postpick.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "qrt_paths.h"
#include "tests/post/drill/gerbv_check.h"
#include "tests/post/kept_process_state.h"

namespace layps {
namespace {

// Drives the whole path from menu click to files on disk against a real kernel database, then
// checks the drill file independently. SetUp resets the kernel, loads the design and starts the
// application object. The test registers a handler for each form before the menu click that leads
// to it, so the handlers do the operator's work. It then rebuilds the hole list from kernel
// records and compares it with DrillDatabase and with gerbv's reading.
class ExampleDrill : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    const std::string program = rt::testing::Fixture::TempRoot() + "/program";
    std::filesystem::create_directories(program);
    std::ofstream(program + "/PSTFSI.MEN", std::ios::binary) << "ENDMENU\r\n";
    ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
    cls_ = new clsQrtlayps();
    cls_->SetSeverPath(program);
    int16_t mode = 2;
    ASSERT_TRUE(cls_->Load(mode));
  }
  void TearDown() override {
    // Runs while fixture_ is still alive, since members are destroyed only after TearDown.
    cls_->Release();
    KRN_ResetForTests();
  }
  static std::string C(const std::string& name) { return rt::testing::Fixture::DriveC() + "/" + name; }
  // Must stay declared before fixture_: members are destroyed in reverse order.
  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
  host::ComClass* cls_ = nullptr;
};

TEST_F(ExampleDrill, SetupExecuteAndPickPlace) {
  POSTMAIN& w = rt::Default<POSTMAIN>();
  rt::User& u = rt::TheUser();
  u.OnShown("POSTDRLE", [&u](rt::Form& f) {
    POSTDRLE& d = static_cast<POSTDRLE&>(f);
    u.AnswerFile(C("EXAMPLE.NCD"));
    u.Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "NC-Drill Output Completed");
    u.Click(d.F_Return);
  });
  u.OnShown("POSTDRLP", [&u](rt::Form& f) { u.Click(static_cast<POSTDRLP&>(f).F_Exec); });
  u.ClickMenu(w.M_DrlSetup);
  EXPECT_TRUE(w.M_FSI(2).Enabled());
  EXPECT_TRUE(w.M_FSI(4).Enabled());
  // Also catches a drill form that never appeared, as the expectation inside its handler would
  // then not run at all.
  ASSERT_TRUE(std::filesystem::exists(C("EXAMPLE.DJR")));

  u.OnShown("POSTPICK", [&u](rt::Form& f) {
    POSTPICK& d = static_cast<POSTPICK&>(f);
    u.AnswerFile(C("EXAMPLE.PCK"));
    u.Click(d.F_Continue);
    u.Click(d.F_Cancel);
  });
  u.ClickMenu(w.M_PickGeneric);
  // file_size throws on a missing file, so an output that was never written fails here too.
  EXPECT_GT(std::filesystem::file_size(C("EXAMPLE.PCK")), 0u);

  // Every drilled pin and through via of the design, read from the kernel,
  // is one hole of gerbv's reading, at its place on the film and with its
  // tool's diameter.
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const auto& frame = layed::Board().boardFrame;
  std::vector<testing::DrillHit> expected;
  // Moves the origin to the board frame's lower left corner and turns units into inches: 1270000
  // units right of frame[0] gives 0.5.
  auto hole = [&](int32_t x, int32_t y, int32_t diameter) {
    expected.push_back({(x - frame[0]) / 2540000.0, (y - frame[1]) / 2540000.0, diameter / 2540000.0});
  };
  const int32_t components = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(components);
  for (int32_t c = OM_SearchMask(components, cursor, 0, 0); c != 0;
       c = OM_SearchMask(components, cursor, 0, 0)) {
    LayoutComponentRecord comp;
    if (c < 0 || L_ReadComponent(c, comp) == 0) continue;
    for (int32_t k = 1; k <= OA_GetCount(S_SymbolEntryArray(comp.packageId)); ++k) {
      SymbolEntryRecord pin;
      PadStackRecord pad;
      // The entry's pad stack index counts within its own package's map, unlike a via's, which is
      // looked up in the design's map. A zero diameter is a surface pad.
      if (L_ReadEntry(c, k, pin) != 0 &&
          S_ReadPadStack(OM_Object(S_SymbolPadStackMap(comp.packageId), pin.padStackIndex), pad) != 0 &&
          pad.holeDiameter > 0)
        hole(pin.x, pin.y, pad.holeDiameter);
    }
  }
  const int32_t vias = DB_ViaMap();
  cursor = OM_GetFirst(vias);
  for (int32_t v = OM_SearchMask(vias, cursor, 0, 0); v != 0; v = OM_SearchMask(vias, cursor, 0, 0)) {
    ViaRecord via;
    PadStackRecord pad;
    // Comparing with the full mask keeps out buried vias, which share only some of its layers.
    if (v > 0 && V_ReadVia(v, via) != 0 && (via.layerMask & KRN_VIA_THROUGH_MASK) == KRN_VIA_THROUGH_MASK &&
        S_ReadPadStack(OM_Object(DB_PadStackMap(), via.padStack), pad) != 0 && pad.holeDiameter > 0)
      hole(via.x, via.y, pad.holeDiameter);
  }
  ASSERT_FALSE(expected.empty());
  // Slot 0 of holes is not a hole, hence the one extra.
  EXPECT_EQ(expected.size() + 1, DrillDatabase().holes.size());
  testing::ExpectGerbvReadsHoles(C("EXAMPLE.NCD"), expected, rt::testing::Fixture::TempRoot());
}

}  // namespace
}  // namespace layps
