// The board size dialog: the default board from the settings' exchange text,
// a typed rectangle, corners added by steps, incomplete outlines, the gap
// limit, and a refused kernel call that keeps the old outline.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "frame/system_tables.h"
#include "layout/window/laymain.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "tests/layout/dialogs/board_fixture.h"

namespace layedtest {
namespace {

constexpr const char* kIncomplete = "Board outline definition incomplete";

// "LayDefBord" at start-up on a design without an outline.
TEST_F(EditorTest, DefaultBoardFromTheSettingsIsCentredOnTheOrigin) {
  struct Case {
    const char* value;
    std::array<int32_t, 4> box;  // x1, y1, x2, y2
  };
  const Case cases[] = {
      {"1,123.45,67.8,MM", {-6173000, -3390000, 6172000, 3390000}},
      {"1,123.45,67.8,mm", {-6173000, -3390000, 6172000, 3390000}},
      {"1,2,1,inch", {-2540000, -1270000, 2540000, 1270000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    KRN_ResetForTests();
    WriteSettings(std::string("[ShortCutsLay]\r\n1=1,0\r\n[FORMATS]\r\nLayDefBord=") + c.value + "\r\n");
    Class cls(sink_);
    StartNormal(cls);
    const std::vector<TraceVertexRecord> outline = BoardDialogTest::Outline();
    ASSERT_EQ(outline.size(), 5u);
    EXPECT_EQ(outline.front().x, c.box[0]);
    EXPECT_EQ(outline.front().y, c.box[1]);
    EXPECT_EQ(outline[2].x, c.box[2]);
    EXPECT_EQ(outline[2].y, c.box[3]);
    for (const TraceVertexRecord& r : outline) {
      EXPECT_EQ(r.width, 25400);
      EXPECT_EQ(r.gap, 20320);
    }
    EXPECT_EQ(outline.back().ref, outline.front().ref);
    cls.Release();
  }
}

using BoardSizeDialog = BoardDialogTest;

TEST_F(BoardSizeDialog, RectangleHalvesRoundToEvenAndItsCornerSitsOnAThousand) {
  Show(0, [](layed::LAYBOARD& f) {
    Millimetres(f);
    Enter(f.F_Xvalue, "12.34567");
    Enter(f.F_Yvalue, "10");
    U().Click(f.F_Confirm);
    U().Click(f.F_Accept);
  });
  EXPECT_FALSE(stayedOpen_);
  const std::vector<TraceVertexRecord> outline = Outline();
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_EQ(OutlineBox()[0], -617000);
  EXPECT_EQ(OutlineBox()[2] - OutlineBox()[0], 1234568);
}

TEST_F(BoardSizeDialog, CornersMakeAnOutlineOrMessageSeven) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> steps;  // millimetres
    size_t records;                                          // 0: message 7 and the old outline stays
  };
  const Case cases[] = {
      {"triangle", {{"10", "0"}, {"0", "10"}}, 4},
      {"one corner", {{"10", "0"}}, 0},
      {"corners on one horizontal line", {{"10", "0"}, {"10", "0"}}, 0},
      {"corners on one slanted line", {{"10", "10"}, {"5", "5"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    U().Boxes().Clear();
    Show(1, [&c](layed::LAYBOARD& f) {
      Millimetres(f);
      for (const auto& [dx, dy] : c.steps) {
        Enter(f.F_Xvalue, dx);
        Enter(f.F_Yvalue, dy);
        U().Click(f.F_Confirm);
      }
      U().Click(f.F_Accept);
    });
    if (c.records == 0) {
      EXPECT_EQ(LastBox(), kIncomplete);
      EXPECT_TRUE(stayedOpen_);
      EXPECT_TRUE(SameOutline(Outline(), before_));
    } else {
      EXPECT_TRUE(U().Boxes().empty());
      EXPECT_EQ(Outline().size(), c.records);
      before_ = Outline();
    }
  }
}

TEST_F(BoardSizeDialog, GapBeyondTheLimitBeepsAndKeepsTheOldGap) {
  struct Case {
    const char* typed;  // millimetres
    bool beeps;
    int32_t gap;
  };
  // Text that is no length (a letter O for the zero) is no gap of 0, which
  // would let copper reach the board's edge.
  const Case cases[] = {
      {"5.08001", true, 20320}, {"5.08", false, 508000}, {"0", false, 0}, {"O.5", true, 20320}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const size_t beeps = U().Beeps().size();
    Show(0, [&c](layed::LAYBOARD& f) {
      Millimetres(f);
      Enter(f.F_Tgap, c.typed);
      Enter(f.F_Xvalue, "20");
      Enter(f.F_Yvalue, "20");
      U().Click(f.F_Confirm);
      U().Click(f.F_Accept);
    });
    EXPECT_EQ(U().Beeps().size() > beeps, c.beeps);
    for (const TraceVertexRecord& r : Outline()) EXPECT_EQ(r.gap, c.gap);
  }
}

// With the editor in millimetres the fields show three decimals: a value
// typed with more, a list width such as 8 mil (0.203) and a gap left as it
// is are written as they are, not as they are shown.
TEST_F(BoardSizeDialog, ValuesShownRoundedAreWrittenAsTyped) {
  U().ClickMenu(rt::Default<layed::LAYMAIN>().M_Mm);
  const auto& widths = frame::Tables().lineWidthList;
  for (size_t i = 0; i < widths.size(); ++i) {
    SCOPED_TRACE(i);
    Show(0, [i](layed::LAYBOARD& f) {
      Millimetres(f);
      Enter(f.F_Xvalue, "12.34567");
      Enter(f.F_Yvalue, "10");
      Enter(f.F_Tgap, f.F_Tgap.Text());
      U().Choose(f.F_Tsizes, static_cast<int32_t>(i));
      U().Click(f.F_Confirm);
      U().Click(f.F_Accept);
    });
    EXPECT_EQ(OutlineBox()[2] - OutlineBox()[0], 1234568);
    for (const TraceVertexRecord& r : Outline()) {
      EXPECT_EQ(r.width, widths[i]);
      EXPECT_EQ(r.gap, frame::Tables().defaultGaps[0]);
    }
  }
}

// A refused trace, bend point or record keeps the old outline whole and the
// dialog open; accepting again then replaces it.
TEST_F(BoardSizeDialog, RefusedKernelCallKeepsTheOldOutline) {
  for (const int32_t refused : {1, 3, 6}) {
    SCOPED_TRACE(refused);
    U().Boxes().Clear();
    bool retried = false;
    Show(0, [&](layed::LAYBOARD& f) {
      Millimetres(f);
      Enter(f.F_Xvalue, "30");
      Enter(f.F_Yvalue, "20");
      U().Click(f.F_Confirm);
      KRN_FailCreation(refused);
      U().Click(f.F_Accept);
      KRN_FailCreation(0);
      EXPECT_TRUE(f.Visible());
      EXPECT_EQ(LastBox(), "Can't create Board Outline: ");
      EXPECT_TRUE(SameOutline(Outline(), before_));
      U().Click(f.F_Accept);
      retried = !f.Visible();
    });
    EXPECT_TRUE(retried);
    EXPECT_EQ(OutlineBox()[2] - OutlineBox()[0], 3000000);
    before_ = Outline();
  }
}

}  // namespace
}  // namespace layedtest
