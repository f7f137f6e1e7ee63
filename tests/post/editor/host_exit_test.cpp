// The host's "EX", or its release of the class, in the middle of an item
// editor tool that changes the design as the pointer moves: the design the
// host then saves holds what the end button (Esc) would have left, never the
// half-done tool.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "layout/data/items.h"
#include "platform/kernel.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "tests/post/editor/item_editor_fixture.h"
#include "tests/saved_design_lines.h"

namespace {

using layps::testing::kMm;

class HostExit : public layps::testing::ItemEditorItems {
 public:
  using ItemEditorItems::Click;
  using ItemEditorItems::Move;
  using ItemEditorItems::SetQuietly;
  static void UseTool(layps::POSTMAIN& main, int16_t tool) { main.F_FSI(tool).SetValue(true); }
  // A notes text "AB" on the solder side at (40 mm, 40 mm).
  void AddText() const {
    ItemRecord r;
    r.kind = 6;
    r.status = 1;
    r.x = r.y = 40 * kMm;
    r.link = 7;
    r.layerByte = 20 | 0x60;
    r.width = 2540;
    r.shape1 = 5000;
    r.shape2 = 6000;
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, "AB", index);
    ASSERT_EQ(error, 0);
  }

  // The design as the host saves it after the window closed on "EX" (or
  // the host's release of the class) in the middle of the tool `start`
  // began; with `escape` the user pressed Esc before.
  std::vector<std::string> SavedAfterExit(const std::function<void(HostExit&, layps::POSTMAIN&)>& start,
                                          int32_t state, bool escape, bool release = false) {
    layps::POSTMAIN& main = StartOnBoard();
    SetUpNotes(main);
    AddText();
    start(*this, main);
    EXPECT_EQ(main.EditState, state);
    if (escape) {
      main.ViewPicture.SetFocus();
      rt::TheUser().Key(27);
      EXPECT_EQ(main.EditState, 0);
    }
    if (release) {
      cls_->Release();
      cls_ = nullptr;
      EXPECT_FALSE(rt::Exists<layps::POSTMAIN>());
    } else {
      std::string name = "HOST", exit = "QRTLAYPS,EX";
      cls_->NotifyMe(name, exit);
      EXPECT_FALSE(main.Loaded());
    }
    const std::vector<std::string> lines = savedlines::SaveAndRead();
    TearDown();
    cls_ = nullptr;
    SetUp();
    return lines;
  }
};

struct Cut {
  const char* name;
  int32_t state;
  std::function<void(HostExit&, layps::POSTMAIN&)> start;
};

void PrintTo(const Cut& c, std::ostream* out) { *out << c.name; }

class HostExitCut : public HostExit, public ::testing::WithParamInterface<Cut> {};

TEST_P(HostExitCut, TheSavedDesignHoldsWhatEscWouldHaveLeft) {
  const Cut& c = GetParam();
  savedlines::ExpectEveryCloseLeavesWhatEscLeft(
      [&](bool escape, bool release) { return SavedAfterExit(c.start, c.state, escape, release); });
}

// On the first rectangle's right side (20..30 x 20..25 mm).
constexpr int32_t kOnX = 30 * kMm, kOnY = 22 * kMm;

INSTANTIATE_TEST_SUITE_P(Tools, HostExitCut,
                         ::testing::Values(Cut{"ItemCopy", 23,
                                               [](HostExit& t, layps::POSTMAIN& main) {
                                                 t.UseTool(main, 2);
                                                 t.Click(main, kOnX, kOnY);
                                                 t.Move(main, 60 * kMm, 60 * kMm);
                                               }},
                                           Cut{"ItemMove", 25,
                                               [](HostExit& t, layps::POSTMAIN& main) {
                                                 t.UseTool(main, 3);
                                                 t.Click(main, kOnX, kOnY);
                                                 t.Move(main, 70 * kMm, 60 * kMm);
                                               }},
                                           // Moved, then turned by pointing.
                                           Cut{"TextMove", 65,
                                               [](HostExit& t, layps::POSTMAIN& main) {
                                                 t.UseTool(main, 3);
                                                 t.Click(main, 40 * kMm, 40 * kMm);
                                                 t.Move(main, 40 * kMm + kMm / 3, 40 * kMm);
                                                 t.Move(main, 50 * kMm, 45 * kMm);
                                                 t.SetQuietly(main, 1, true);
                                                 t.Move(main, 60 * kMm, 50 * kMm);
                                               }},
                                           Cut{"TextReshape", 26,
                                               [](HostExit& t, layps::POSTMAIN& main) {
                                                 t.UseTool(main, 4);
                                                 t.Click(main, 40 * kMm, 40 * kMm);
                                                 t.Move(main, 46 * kMm, 45 * kMm, 1);
                                               }}),
                         [](const ::testing::TestParamInfo<Cut>& info) { return info.param.name; });

}  // namespace
