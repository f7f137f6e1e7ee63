// The Board Outline mode on the bundled example (a 10,000,000 by 8,000,000
// rectangle from the origin): the circular outline from a typed diameter,
// the board size dialog in its two modes, and a rounded outline corner.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/input_box.h"
#include "frame/startup_defaults.h"
#include "layout/dialogs/layboard.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/data/kernel_refusals.h"
#include "tests/layout/modes/traces_fixture.h"

namespace layedtest {
namespace {

// Drives the Board Outline mode through the simulated user and checks the outline by reading its
// records back from the kernel. StartOutline comes first in each test, since it opens the editor
// and selects the unit and mode. A dialog's handler has to be registered before the board click
// that opens the dialog, because the click runs it. Tests that expect no change take a snapshot
// with Outline and compare it later with Same.
rt::User& U() { return rt::TheUser(); }

class OutlineMode : public layedtest::TracesTest {
 protected:
  // The editor in millimetres in the Board Outline mode.
  void StartOutline() {
    Start();
    if (frame::Startup().displayUnit != 1) U().ClickMenu(Main().M_Mm);
    U().ClickMenu(Main().M_FSI(6));
  }
  // Function 0 with option 0, the diameter typed (Cancel for nullptr).
  void TypeDiameter(const char* typed) {
    // The handler stores the prompt before it answers, so a test can check the text once the click
    // has returned, on Cancel as well.
    U().OnShown("QrtInpBG", [this, typed](rt::Form& f) {
      auto& box = static_cast<frame::QrtInpBG&>(f);
      prompt_ = box.InpPrompt.Text();
      if (typed == nullptr) {
        U().Click(box.InpCancel);
        return;
      }
      U().SetText(box.InpText, typed);
      U().Click(box.InpOK);
    });
    Function(0);
    // Option acts like a click on the button, so it is sent only while the option is off; a second
    // call in the same test would otherwise switch it off again.
    if (!Main().F_OST(0).Value()) Option(0);
    Click(2000000, 2000000);
  }
  static std::vector<TraceVertexRecord> Outline() {
    std::vector<TraceVertexRecord> records;
    // Record numbers start at 1 and RecordCount is itself a valid number, hence the inclusive
    // bound.
    for (int32_t i = 1; i <= RecordCount(-1); ++i) records.push_back(Record(-1, i));
    return records;
  }
  static bool Same(const std::vector<TraceVertexRecord>& a, const std::vector<TraceVertexRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].flags != b[i].flags || a[i].ref != b[i].ref || a[i].x != b[i].x || a[i].y != b[i].y)
        return false;
    return true;
  }

  std::string prompt_;
};

TEST_F(OutlineMode, CircleFromATypedDiameter) {
  struct Case {
    const char* typed;
    int32_t radius;
  };
  // At 100,000 units per millimetre, "100" gives a radius of 50 mm or 5,000,000 units. "50,8"
  // gives 25.4 mm or 2,540,000 and shows that a decimal comma is accepted.
  const Case cases[] = {{"100", 5000000}, {"50,8", 2540000}};
  StartOutline();
  for (const Case& c : cases) {
    TypeDiameter(c.typed);
    EXPECT_EQ(prompt_, "Type in Board Diameter (mm)");
    const std::vector<TraceVertexRecord> o = Outline();
    ASSERT_EQ(o.size(), 9u) << c.typed;
    const int32_t r = c.radius;
    // Bend points sit at the even indexes with an arc between each pair, 5 + 4 = 9 records. They
    // run bottom, left, top, right and bottom again around the origin, wherever the board was
    // clicked.
    const int32_t points[5][2] = {{0, -r}, {-r, 0}, {0, r}, {r, 0}, {0, -r}};
    for (int k = 0; k < 5; ++k) {
      const TraceVertexRecord& p = o[static_cast<size_t>(2 * k)];
      EXPECT_EQ(p.Kind(), KRN_REC_BEND) << k;
      EXPECT_EQ(p.x, points[k][0]) << c.typed << " " << k;
      EXPECT_EQ(p.y, points[k][1]) << c.typed << " " << k;
      // The closing bend point has no arc after it; going on would read index 9 of nine records.
      if (k == 4) break;
      const TraceVertexRecord& a = o[static_cast<size_t>(2 * k + 1)];
      EXPECT_EQ(a.flags & 0x30, 0x30) << k;
      EXPECT_EQ(a.Radius(), r) << k;
      // The centre is stored relative to the arc's start. With radius 5,000,000 the arc from
      // (-5,000,000, 0) has the offset (5,000,000, 0), which leads back to the origin.
      EXPECT_EQ(a.CentreDx(), -points[k][0]) << k;
      EXPECT_EQ(a.CentreDy(), -points[k][1]) << k;
    }
    EXPECT_EQ(o[8].ref, o[0].ref);
  }
}

TEST_F(OutlineMode, RefusedDiametersKeepTheOldOutline) {
  struct Case {
    const char* typed;  // nullptr: Cancel
    bool beeps;
  };
  // "4400.00002" works out to a radius of 220,000,001 units and "0.000001" to a diameter of a
  // tenth of a unit. Cancel leaves the outline alone too, but without a beep.
  const Case cases[] = {
      {nullptr, false}, {"4400.00002", true}, {"0", true}, {"abc", true}, {"0.000001", true}};
  StartOutline();
  const std::vector<TraceVertexRecord> before = Outline();
  const int32_t bends = Count(DB_BendPointMap());
  for (const Case& c : cases) {
    const size_t beeps = Beeps();
    TypeDiameter(c.typed);
    EXPECT_TRUE(Same(Outline(), before)) << (c.typed ? c.typed : "Cancel");
    EXPECT_EQ(Beeps(), beeps + (c.beeps ? 1 : 0)) << (c.typed ? c.typed : "Cancel");
  }
  EXPECT_EQ(Count(DB_BendPointMap()), bends);
}

TEST_F(OutlineMode, FailedCircleKeepsTheOldOutlineAndReportsIt) {
  StartOutline();
  const std::vector<TraceVertexRecord> before = Outline();
  const int32_t bends = Count(DB_BendPointMap()), traces = Count(DB_TraceMap());
  // The refusal comes when part of the circle already exists, so the counts below also prove that
  // the points made before it were removed.
  layedtest::Refuse().bendPointCall = 3;
  U().AnswerBox(1);
  TypeDiameter("100");
  layedtest::Refuse() = {};
  EXPECT_TRUE(Same(Outline(), before));
  EXPECT_EQ(Count(DB_BendPointMap()), bends);
  EXPECT_EQ(Count(DB_TraceMap()), traces);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_NE(BoxTexts().back().find("Can't create Board Outline: "), std::string::npos) << BoxTexts().back();
}

TEST_F(OutlineMode, BoardDialogOpensInTheFunctionsMode) {
  StartOutline();
  for (const int16_t function : {0, 1}) {
    // Reset for each function, so a dialog that fails to open leaves -1 and cannot pass on the
    // previous result.
    int32_t shownMode = -1;
    U().OnShown("LAYBOARD", [&shownMode](rt::Form& f) {
      shownMode = layed::BoardDialogMode();
      f.Hide();
    });
    Function(function);
    Click(2000000, 2000000);
    EXPECT_EQ(shownMode, function);
  }
}

TEST_F(OutlineMode, CornerArcRoundsAnOutlineCorner) {
  StartOutline();
  Function(2);
  Click(10000000, 8000000, 1);
  // A closed rectangle has five bend points. Rounding replaces one by bend, arc, bend, so 5 - 1 +
  // 3 = 7, with the arc as the fourth record.
  ASSERT_EQ(RecordCount(-1), 7);
  const TraceVertexRecord arc = Record(-1, 4);
  EXPECT_TRUE(arc.IsArc());
  EXPECT_EQ(arc.Radius(), 157480);
}

}  // namespace
}  // namespace layedtest
