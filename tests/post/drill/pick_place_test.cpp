// The pick-and-place list: number forms, references, the sort, the fixture
// board's file, the dialog's stored choices and a file that cannot be
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "frame/app_registry.h"
#include "frame/settings.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/drill/pick_place_writer.h"
#include "post/drill/postpick.h"
#include "post/print/print_scale.h"
#include "post/services/design_context.h"
#include "post/services/host_services.h"
#include "qrt_paths.h"
#include "tests/frame/test_main_window.h"
#include "tests/post/drill/drill_test_board.h"

namespace layps {
namespace {

namespace fs = std::filesystem;

class PickPlace : public testing::DrillBoard {
 protected:
  void SetUp() override {
    DrillBoard::SetUp();
    frame::Registry() = frame::AppRegistry{};
    frame::Settings().iniFilePath = rt::testing::Fixture::DriveC() + "/QARTO32.INI";
    scope_.main().Show(0);
  }
  void TearDown() override {
    rt::Release<POSTPICK>();
    DrillBoard::TearDown();
  }
  static std::string C(const std::string& name) { return rt::testing::Fixture::DriveC() + "/" + name; }
  void RunDialog(const std::function<void(POSTPICK&)>& run) {
    rt::TheUser().OnShown("POSTPICK", [&](rt::Form& f) {
      POSTPICK& d = static_cast<POSTPICK&>(f);
      run(d);
      if (d.Visible()) rt::TheUser().Click(d.F_Cancel);
    });
    ShowDialogModal(rt::Default<POSTPICK>());
  }
  frame_test::MainWindowScope scope_;
};

TEST_F(PickPlace, NumberForms) {
  struct Case {
    int32_t units, unit;
    const char* text;
  };
  const Case cases[] = {{254000, 0, "0.1000"},  {12345, 0, "0.00486"},  {12345, 1, "0.123"},
                        {2540000, 0, "1.0000"}, {2540000, 1, "25.400"}, {-254000, 0, "-0.1000"}};
  for (const Case& c : cases) EXPECT_EQ(FormatPickPlaceLength(c.units, c.unit), c.text) << c.units;
  EXPECT_EQ(FormatPickPlaceRotation(90), " 90");
  EXPECT_EQ(FormatPickPlaceRotation(45.5), " 45.5");
  EXPECT_EQ(FormatPickPlaceRotation(-90), "-90");
}

TEST_F(PickPlace, ReferencesOfBothSides) {
  PickPlaceBoardFrame() = PickPlaceFrame{1000, 2000, 11000, 9000};
  struct Case {
    int32_t reference, side, x, y, outX, outY;
  };
  const Case cases[] = {{0, 0, 1500, 2500, 500, 500},
                        {0, 1, 1000, 2500, 10000, 500},  // at x1 on the solder side: the board width
                        {1, 0, 1500, 2500, 1500, 2500},
                        {1, 1, 1000, 2500, -1000, 2500}};
  for (const Case& c : cases) {
    OutputSettings().pickPlace.CXYRefe = c.reference;
    int32_t x = c.x, y = c.y;
    ToOutputReference(x, y, c.side);
    EXPECT_EQ(x, c.outX);
    EXPECT_EQ(y, c.outY);
  }
}

// Parts turned every way on both sides, in both units and from both
// references: each line's position and rotation, taken as the placing
// machine takes them (the solder side as seen from below), put every pin of
// the part where the design has it, within a unit of the last decimal.
TEST_F(PickPlace, PositionsAndRotationsPutEveryPinWhereTheDesignHasIt) {
  MakeOutline(1000000, 2000000, 11000000, 9000000);
  PickPlaceBoardFrame() = PickPlaceFrame{1000000, 2000000, 11000000, 9000000};
  MakePackage(1, "ROW4", 4, 80000);
  const int32_t rotations[] = {0, 90000, 180000, 270000, 30000, 359999};
  int32_t id = 0;
  for (int32_t side = 0; side < 2; ++side)
    for (const int32_t rotation : rotations) {
      ++id;
      const std::string name = "P" + std::to_string(id);
      ASSERT_NE(L_CreateComponent(id, name.c_str(), 1 | (side != 0 ? KRN_COMP_SOLDER_SIDE : 0), 0, 1, 0,
                                  1500000 * id, 2500000 + 500000 * id, rotation),
                0);
    }
  PickPlaceSettings& s = OutputSettings().pickPlace;
  s = PickPlaceSettings{};
  s.CmpName = s.CmpCRot = s.CmpPone = 1;
  for (const int32_t unit : {0, 1}) {
    for (const int32_t reference : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "unit " << unit << " reference " << reference);
      s.CXYUnit = unit;
      s.CXYRefe = reference;
      const double perUnit = unit == 0 ? 2540000.0 : 100000.0;
      const double tolerance = (unit == 0 ? 1e-5 : 1e-3) * perUnit + 10;
      const std::vector<PickPlaceComponentEntry> list = ExtractPickPlaceComponents();
      int32_t checked = 0;
      for (int32_t side = 0; side < 2; ++side) {
        for (const std::string& line : Lines(ComponentBlockText(list, side))) {
          std::smatch m;
          if (!std::regex_match(line, m, std::regex(R"( \d+,(P\d+),([- .0-9]+),(-?[.0-9]+),(-?[.0-9]+))")))
            continue;
          const int32_t component = std::stoi(m[1].str().substr(1));
          const double turn = std::stod(m[2]) * std::numbers::pi / 180;
          const double x = std::stod(m[3]) * perUnit, y = std::stod(m[4]) * perUnit;
          for (int32_t k = 1; k <= 4; ++k) {
            SymbolEntryRecord pin;
            ASSERT_NE(L_ReadEntry(component, k, pin), 0);
            // The package's pin k lies (k - 1) * 2.54 mm along its x axis.
            const double q = (k - 1) * 254000.0;
            double px = x + q * std::cos(turn), py = y + q * std::sin(turn);
            if (side == 1)
              px = reference == 0 ? 11000000 - px : -px;
            else if (reference == 0)
              px += 1000000;
            if (reference == 0) py += 2000000;
            EXPECT_NEAR(px, pin.x, tolerance) << line << " pin " << k;
            EXPECT_NEAR(py, pin.y, tolerance) << line << " pin " << k;
          }
          ++checked;
        }
      }
      EXPECT_EQ(checked, 12);
    }
  }
}

TEST_F(PickPlace, SortsByCharacterCodeKeepingTies) {
  MakePackage(1, "P", 1, 0);
  const char* names[] = {"C2", "C10", "B1"};
  for (int32_t i = 0; i < 3; ++i) ASSERT_NE(L_CreateComponent(i + 1, names[i], 1, 0, 1, 0, 0, 0, 0), 0);
  struct Case {
    int32_t key;
    std::vector<std::string> order;
  };
  // By name in character order; by part name all equal ("*P"): the
  // kernel's order stays.
  for (const Case& c : {Case{1, {"B1", "C10", "C2"}}, Case{0, {"C2", "C10", "B1"}}}) {
    OutputSettings().pickPlace.NameSrt = c.key;
    const std::vector<PickPlaceComponentEntry> list = ExtractPickPlaceComponents();
    std::vector<std::string> order;
    for (size_t i = 1; i < list.size(); ++i) order.push_back(list[i].name);
    EXPECT_EQ(order, c.order) << c.key;
  }
}

// Long runs of equal part names, as a real board has, keep the kernel's
// order in the written file: a list long enough that an unstable sort would
// mix them. Sorted by name (names are unique) the same board comes in
// character order.
TEST_F(PickPlace, EqualKeysKeepTheKernelsOrder) {
  const char* packages[] = {"SO8", "0603", "SO8", "*", "0805", "0603"};
  for (int32_t p = 0; p < 6; ++p) MakePackage(p + 1, packages[p], 1, 0);
  const char* kinds[] = {"U", "R", "C", "R"};
  std::vector<std::string> names;
  for (int32_t i = 0; i < 90; ++i) {
    names.push_back(kinds[(i * 7 / 5) % 4] + std::to_string(i));
    ASSERT_NE(L_CreateComponent(i + 1, names.back().c_str(), 1, 0, (i * 5) % 6 + 1, 0, 0, 0, 0), 0);
  }
  std::vector<std::string> kernelOrder;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id > 0; id = OM_SearchMask(map, cursor, 0, 0))
    kernelOrder.push_back(names[static_cast<size_t>(id) - 1]);
  auto partOf = [&names, &packages](const std::string& name) {
    const size_t i = static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    return "*" + std::string(packages[i * 5 % 6]);
  };
  struct Case {
    int32_t nameSort;
    std::vector<std::string> keys;  // ascending by character code; empty: the names themselves
  };
  for (const Case& c : {Case{0, {"**", "*0603", "*0805", "*SO8"}}, Case{1, {}}}) {
    OutputSettings().pickPlace.NameSrt = c.nameSort;
    std::vector<std::string> expected;
    for (const std::string& k : c.keys)
      for (const std::string& name : kernelOrder)
        if (partOf(name) == k) expected.push_back(name);
    if (c.keys.empty()) {
      expected = names;
      std::sort(expected.begin(), expected.end());
    }
    const std::string file = C("ORDER" + std::to_string(c.nameSort) + ".PCK");
    RunDialog([&](POSTPICK& d) {
      d.F_Nsort(static_cast<int16_t>(c.nameSort)).SetValue(true);
      d.F_Desc(0).SetValue(1);  // the name column
      rt::TheUser().AnswerFile(file);
      rt::TheUser().Click(d.F_Continue);
    });
    // The names of the top side's block of components, the second field.
    const std::vector<std::string> lines = Lines(ReadFile(file));
    auto line = std::find(lines.begin(), lines.end(), "@COMPONENTS");
    ASSERT_NE(line, lines.end());
    line = std::find(line, lines.end(), "@TOP");
    ASSERT_NE(line, lines.end());
    std::vector<std::string> order;
    for (++line; line != lines.end() && *line != "@ENDTOP"; ++line) {
      const size_t comma = line->find(',');
      order.push_back(line->substr(comma + 1, line->find(',', comma + 1) - comma - 1));
    }
    EXPECT_EQ(order, expected) << c.nameSort;
  }
}

// Texts of the design keep the columns: a comma or a quote in a name is
// quoted (quotes doubled), a line end becomes a blank.
TEST_F(PickPlace, TextsStayInTheirColumns) {
  MakePackage(1, "RES,0603", 2, 0);
  ASSERT_NE(L_CreateComponent(1, "R\r\n7", 1, 0, 1, 0, 0, 0, 0), 0);
  PickPlaceBoardFrame() = PickPlaceFrame{};
  const std::vector<PickPlaceComponentEntry> list = ExtractPickPlaceComponents();
  EXPECT_EQ(ComponentBlockText(list, 0),
            "@TOP\r\n 1,R  7,\"*RES,0603\",none, 0,0.0000,0.0000,0.1000,0.0000,0.0500,0.0000\r\n@ENDTOP\r\n");
  EXPECT_EQ(PickPlaceHeaderText("REV \"A\"\r\n").substr(0, 22), "@BOARD,\"REV \"\"A\"\"  \"\r\n");
}

TEST_F(PickPlace, FixtureBoardFileAndStoredChoices) {
  MakeBoard();
  RunDialog([](POSTPICK& d) {
    // The stored defaults show as set boxes.
    EXPECT_EQ(d.F_Desc(0).Value(), 1);
    EXPECT_EQ(d.F_Cont(1).Value(), 0);
    EXPECT_TRUE(d.F_Cref(0).Value());
    rt::TheUser().AnswerFile(C("BOARD.PCK"));
    rt::TheUser().Click(d.F_Continue);
    EXPECT_EQ(d.F_Action.Caption(), "P&&P Generation Completed");
  });
  EXPECT_EQ(ReadFile(C("BOARD.PCK")), ReadFile(QRT_SOURCE_DIR "/tests/fixtures/post/drill/BOARD.PCK"));
  // Close wrote the flags as 1, not -1.
  EXPECT_EQ(OutputSettings().pickPlace.CmpName, 1);
  const std::string ini = ReadFile(C("QARTO32.INI"));
  EXPECT_NE(ini.find("CmpName= 1"), std::string::npos);
  EXPECT_EQ(ini.find("=-1"), std::string::npos);
}

// The list places each part's user reference point to read it; what it
// measures afterwards with the board's own coordinates must find them
// unmoved: the board notes bound the layout printout the same before and
// after a list whose last part marks a user reference.
TEST_F(PickPlace, LeavesNoPartsPlacementBehind) {
  MakeBoard();
  ItemRecord line;
  line.kind = KRN_ITEM_LINE;
  line.status = 8;  // the package's user reference point
  line.width = 25400;
  line.shape1 = 100000;
  ASSERT_NE(OA_Add(S_SymbolItemArray(1), I_MakeItem(line)), 0);
  const SpecialSymbolIds kept = SpecialSymbols();
  EnsureSpecialSymbols();
  line.status = 1;
  line.x = 12000000;
  line.y = 9000000;
  ASSERT_NE(OA_Add(S_SymbolItemArray(SpecialSymbols().boardNotes), I_MakeItem(line)), 0);
  PrintJobRecord job;
  job.notes = 1;
  const std::optional<PrintArea> before = GetLayoutPrintArea(job);
  ASSERT_TRUE(before);
  ASSERT_GT(before->x2, 12000000);
  RunDialog([](POSTPICK& d) {
    rt::TheUser().AnswerFile(C("BOARD.PCK"));
    rt::TheUser().Click(d.F_Continue);
  });
  ASSERT_TRUE(fs::exists(C("BOARD.PCK")));
  const std::optional<PrintArea> after = GetLayoutPrintArea(job);
  ASSERT_TRUE(after);
  EXPECT_EQ(std::tie(after->x1, after->y1, after->x2, after->y2),
            std::tie(before->x1, before->y1, before->x2, before->y2));
  SpecialSymbols() = kept;
}

TEST_F(PickPlace, UnwritableFileLeavesNothing) {
  MakeBoard();
  rt::testing::Fixture::FailFileOpen("*.PCK", 75);
  RunDialog([](POSTPICK& d) {
    rt::TheUser().AnswerFile(C("BOARD.PCK"));
    rt::TheUser().Click(d.F_Continue);
  });
  EXPECT_TRUE(BoxShown("Can't create/write to file: "));
  EXPECT_FALSE(fs::exists(C("BOARD.PCK")));
  // A cancelled file dialog writes nothing either.
  RunDialog([](POSTPICK& d) {
    rt::TheUser().CancelFile();
    rt::TheUser().Click(d.F_Continue);
  });
  EXPECT_FALSE(fs::exists(C("BOARD.PCK")));
}

}  // namespace
}  // namespace layps
