// The Copper mode's clicks on pour areas and items: a pour area relinked,
// never to no net; width refused on a pour area; width, net and side kept
// off a tear drop; "No" to a delete question;
// hatching by the view's clicks, checked on the copper.
#include "layout/modes/copper_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frame/input_box.h"
#include "frame/menu_profile.h"
#include "layout/data/item_groups.h"
#include "layout/data/text_blocks.h"
#include "layout/editing/command_state.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/state_steps.h"
#include "layout/modes/edit_modes.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/editing/copper_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

rt::User& U() { return rt::TheUser(); }

class CopperMode : public layedtest::CopperTest {
 protected:
  void Click(int32_t function, int32_t x, int32_t y) {
    frame::ToolboxModes()[layed::kCopperMode].SelectedFunction = function;
    layed::CopperModeClick(x, y);
  }
};

TEST_F(CopperMode, APourAreaIsRelinkedButNeverToNoNet) {
  Run({{0, 0}, {40000, 0}, {40000, 40000}}, 0x49, 3);
  U().AnswerBox(1, "Copper Pour Areas must have net assignemnt ");
  Click(layed::kCopperLink, 20000, 0);
  EXPECT_TRUE(U().Boxes().size() >= 1);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(Read(k).link, 3);

  layed::Options().selectedNet = {"SIG", 8};
  Click(layed::kCopperLink, 20000, 0);
  ASSERT_EQ(Count(), 3);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(Read(k).link, 8);
  EXPECT_EQ(Read(1).status & 0x10, 0x10);
  EXPECT_EQ(Read(3).status & 0x20, 0x20);
}

TEST_F(CopperMode, WidthIsRefusedOnAPourAreaAndNoKeepsAnItem) {
  Run({{0, 0}, {40000, 0}, {40000, 40000}}, 0x49, 3);
  U().AnswerBox(1, "Function not aplicable to Copper Pour Area");
  Click(layed::kCopperWidth, 20000, 0);
  EXPECT_EQ(Read(1).width, 0);

  const int32_t line = Add(KRN_ITEM_LINE, 100000, 100000, 50000, 0);
  Click(layed::kCopperWidth, 120000, 100000);
  EXPECT_EQ(Read(line).width, kWidth);
  yes_ = false;
  Click(layed::kCopperDelete, 120000, 100000);
  EXPECT_EQ(Count(), 4);
  yes_ = true;
  Click(layed::kCopperDelete, 120000, 100000);
  EXPECT_EQ(Count(), 3);
  // One line of the area takes the whole run.
  Click(layed::kCopperDelete, 40000, 20000);
  EXPECT_EQ(Count(), 0);
}

// A tear drop's width field is the tag of the via it belongs to, its link
// the via's net and its layer its trace's: a width, a net or the other side
// given by a click or a box must leave it, so that the drop still goes with
// its via and never lies off its trace's copper; its gap still takes the
// current one.
TEST_F(CopperMode, ChangesLeaveATearDropTiedToItsVia) {
  constexpr int32_t kNet = 3, kTag = -7;
  layed::Options().selectedNet = {"SIG", 8};
  const struct {
    int32_t function, operation;
  } changes[] = {{layed::kCopperWidth, 1}, {layed::kCopperLink, 4}, {layed::kCopperLayer, 2}};
  for (const auto& change : changes) {
    for (const bool box : {false, true}) {
      SCOPED_TRACE(testing::Message() << "function " << change.function << (box ? " by box" : " by click"));
      const int32_t drop = Add(KRN_ITEM_TRIANGLE, 0, 0, 40000, 10000, 5);
      ItemRecord r = Read(drop);
      r.shape3 = 40000;
      r.shape4 = -10000;
      r.style = KRN_ITEM_FILLED;
      r.link = kNet;
      r.width = kTag;
      layed::WriteSymbolItem(Symbol(), drop, r);
      O_Mask(OA_Object(Items(), drop), 1, 1);  // drawn, as a box takes it
      if (box) {
        Box(-10000, -20000, 60000, 40000);
        layed::ModifyItemsInRectangle(Symbol(), change.operation, false);
      } else {
        Click(change.function, 20000, 0);
      }
      EXPECT_EQ(Read(drop).width, kTag);
      EXPECT_EQ(Read(drop).link, kNet);
      EXPECT_EQ(Read(drop).layerByte & 31, 2);
      options_ = {1};
      Click(layed::kCopperWidth, 20000, 0);
      options_.clear();
      EXPECT_EQ(Read(drop).gap, kGap);
      layed::DeleteLinkedItems(Symbol(), kNet, kTag);
      EXPECT_EQ(Count(), 0);
      while (Count() > 0) OA_Delete(Items(), 1);
    }
  }
}

// Hatching by the view's clicks: the hatch function's box, option 0 and
// the pitch typed into the input box.
class HatchRoad : public CopperMode {
 protected:
  static constexpr int32_t kGnd = 4, kSig = 8, kClearance = 20000;
  void SetUp() override {
    CopperMode::SetUp();
    layed::InstallEditModes();
    layed::Command().EditMode = layed::kCopperMode;
    frame::Startup().displayUnit = 1;
    frame::Tables().snapStep = 10000;
    layed::Options().selectedNet = {"GND", kGnd};
  }
  // The pointer moved in the view, and a click there: the command in
  // progress takes it, and a click it hands back goes to the mode.
  void MoveTo(int32_t x, int32_t y) { layed::DrawDragFeedback(0, x, y); }
  void ViewClick(int32_t x, int32_t y) {
    layed::CommandFlags& c = layed::Command();
    if (c.CommandState >= 1 && c.CommandState <= 99) {
      layed::StepCommandState(x, y);
      if (c.RedispatchClick != 0) layed::DispatchModeClick(x, y);
    } else {
      layed::DispatchModeClick(x, y);
    }
  }
  // The items wholly inside the box from (x1, y1) to (x2, y2) hatched
  // diagonally at `pitch` mm.
  void HatchBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& pitch) {
    frame::ToolboxModes()[layed::kCopperMode].SelectedFunction = layed::kCopperHatch;
    options_ = {2};
    ViewClick(x1, y1);
    MoveTo(x2, y2);
    ViewClick(x2, y2);
    HatchTheSet(x2, y2, pitch);
  }
  // The item at the point joins the set, which is hatched.
  void HatchItemAt(int32_t x, int32_t y, const std::string& pitch) {
    frame::ToolboxModes()[layed::kCopperMode].SelectedFunction = layed::kCopperHatch;
    options_.clear();
    ViewClick(x, y);
    HatchTheSet(x, y, pitch);
  }
  // Option 0 and a click hatch the set at `pitch` mm.
  void HatchTheSet(int32_t x, int32_t y, const std::string& pitch) {
    ASSERT_EQ(layed::Command().CommandState, 79);
    U().OnShown("QrtInpBG", [pitch](rt::Form& f) {
      auto& box = static_cast<frame::QrtInpBG&>(f);
      U().SetText(box.InpText, pitch);
      U().Click(box.InpOK);
    });
    options_.insert(0);
    ViewClick(x, y);
    EXPECT_EQ(layed::Command().CommandState, 0);
    options_.clear();
  }
  int32_t AddOnNet(int32_t kind, int32_t x, int32_t y, int32_t s1, int32_t s2, int32_t net,
                   int32_t layer = 2) {
    const int32_t k = Add(kind, x, y, s1, s2, 1, layer);
    I_ChangeItemLink(OA_Object(Items(), k), net);
    return k;
  }
  // Every point of every hatch line passes `inside`.
  static void ExpectLinesInside(const std::vector<ItemRecord>& lines,
                                const std::function<bool(double, double)>& inside) {
    for (const ItemRecord& r : lines) {
      const double length = std::hypot(r.shape1, r.shape2);
      for (double t = 0; t <= length; t += 1000)
        ASSERT_TRUE(inside(r.x + r.shape1 * t / length, r.y + r.shape2 * t / length))
            << "a hatch line from (" << r.x << ", " << r.y << ") by (" << r.shape1 << ", " << r.shape2 << ")";
    }
  }
  // Each diagonal family reaches every point of the grid over the box
  // (x1, y1, x2, y2) that passes `covered` within half the pitch.
  static void ExpectCovered(const std::vector<ItemRecord>& lines, std::array<double, 4> box, double pitch,
                            const std::function<bool(double, double)>& covered) {
    for (const bool rising : {true, false})
      for (double x = box[0]; x <= box[2]; x += 5000)
        for (double y = box[1]; y <= box[3]; y += 5000) {
          if (!covered(x, y)) continue;
          double nearest = 1e18;
          for (const ItemRecord& h : lines) {
            if (((h.shape1 > 0) == (h.shape2 > 0)) != rising) continue;
            const double dx = h.shape1, dy = h.shape2, l2 = dx * dx + dy * dy;
            const double t = std::clamp(((x - h.x) * dx + (y - h.y) * dy) / l2, 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(h.x + t * dx - x, h.y + t * dy - y));
          }
          ASSERT_LE(nearest, pitch / 2 + 2) << "(" << x << ", " << y << (rising ? "), rising" : "), falling");
        }
  }
};

// Two hatched squares of GND either side of a SIG line, hatched again at
// a finer pitch by a box round both (the old hatch lines inside it too):
// every hatch line stays inside its square, and nothing comes near SIG.
TEST_F(HatchRoad, HatchingAgainByBoxLaysNoLineOutsideTheOutlines) {
  const std::vector<std::array<int32_t, 2>> squares = {{0, 0}, {400000, 0}};
  constexpr int32_t kSide = 300000;
  for (const auto& [x, y] : squares) AddOnNet(KRN_ITEM_RECTANGLE, x, y, kSide, kSide, kGnd);
  AddOnNet(KRN_ITEM_LINE, 350000, -100000, 0, 500000, kSig);
  HatchBox(-50000, -50000, 750000, 350000, "0.3");
  ASSERT_FALSE(WithFlag(2).empty());
  HatchBox(-50000, -50000, 750000, 350000, "0.2");
  const std::vector<ItemRecord> lines = WithFlag(2);
  // Within a square, by `margin`.
  const auto in = [&](double px, double py, double margin) {
    return std::any_of(squares.begin(), squares.end(), [&](const std::array<int32_t, 2>& s) {
      return px >= s[0] - margin && px <= s[0] + kSide + margin && py >= s[1] - margin &&
             py <= s[1] + kSide + margin;
    });
  };
  ExpectLinesInside(lines, [&](double x, double y) { return in(x, y, 1); });
  // Each family reaches every point inside within half the new pitch.
  ExpectCovered(lines, {0, 0, 700000, 300000}, 20000, [&](double x, double y) { return in(x, y, -20000); });
  const saved_design::Report report = saved_design::CheckSavedDesign(kClearance);
  EXPECT_TRUE(report.violations.empty()) << report.Describe();
}

// A GND square on the component side (layer 2) hatched while the other
// side is current, or while SIG is the selected net, with a SIG line across
// it on the solder side (layer 29): the hatch lies on the square's layer, of
// its net, and touches no other net's copper.
TEST_F(HatchRoad, HatchLinesTakeTheLayerAndNetOfTheirOutline) {
  struct Case {
    const char* what;
    int32_t side;  // of the current layer: 0 layer 2, 1 layer 29
    int32_t selected;
  };
  for (const Case& c : {Case{"solder side current", 1, kGnd}, Case{"SIG selected", 0, kSig}}) {
    SCOPED_TRACE(c.what);
    while (Count() > 0) OA_Delete(Items(), 1);
    AddOnNet(KRN_ITEM_RECTANGLE, 0, 0, 300000, 300000, kGnd);
    AddOnNet(KRN_ITEM_LINE, 150000, -100000, 0, 500000, kSig, 29);
    layed::View().layerSide = c.side;
    layed::Options().selectedNet = {c.selected == kGnd ? "GND" : "SIG", c.selected};
    HatchItemAt(0, 150000, "0.3");
    std::set<std::pair<int32_t, int32_t>> layersAndNets;
    for (const ItemRecord& h : WithFlag(2)) layersAndNets.insert({h.layerByte, h.link});
    EXPECT_EQ(layersAndNets, (std::set<std::pair<int32_t, int32_t>>{{98, kGnd}}));
    const saved_design::Report report = saved_design::CheckSavedDesign(kClearance);
    EXPECT_TRUE(report.violations.empty()) << report.Describe();
  }
}

// Lines in the box that close no outline (a SIG stub beside a GND square,
// a GND line across it) are no outlines: they shift no pairing, so the
// hatch lies in the square, covers it, and touches no SIG copper.
TEST_F(HatchRoad, OpenLinesInTheBoxAreNoOutlines) {
  constexpr int32_t kSide = 300000;
  AddOnNet(KRN_ITEM_RECTANGLE, 0, 0, kSide, kSide, kGnd);
  AddOnNet(KRN_ITEM_LINE, -100000, -20000, 0, 340000, kSig);
  AddOnNet(KRN_ITEM_LINE, 60000, 40000, 180000, 220000, kGnd);
  HatchBox(-150000, -50000, 350000, 350000, "0.2");
  const std::vector<ItemRecord> lines = WithFlag(2);
  const auto in = [&](double x, double y, double margin) {
    return x >= -margin && x <= kSide + margin && y >= -margin && y <= kSide + margin;
  };
  ExpectLinesInside(lines, [&](double x, double y) { return in(x, y, 1); });
  ExpectCovered(lines, {0, 0, kSide, kSide}, 20000, [&](double x, double y) { return in(x, y, -20000); });
  const saved_design::Report report = saved_design::CheckSavedDesign(kClearance);
  EXPECT_TRUE(report.violations.empty()) << report.Describe();
}

// Outlines of GND and VCC in one box, nested or overlapping, squares of
// four lines and a circle, and a VCC line across a GND square along the
// rising hatch: the hatch lines take the net of the innermost outline
// around them, keep the clearance from VCC's copper (drawn wide) and GND's,
// and still cover what lies a little beyond that.
TEST_F(HatchRoad, OutlinesOfTwoNetsNestedOrOverlappingKeepClearOfEachOther) {
  constexpr int32_t kVcc = 5, kVccWidth = 50000;
  struct Outline {
    int32_t kind, x, y, size;  // a square of lines, a circle about (x, y), or (0) a rising line
  };
  struct Case {
    const char* what;
    Outline gnd, vcc;
    std::set<int32_t> nets;
  };
  const Case cases[] = {
      {"a square in a square",
       {KRN_ITEM_LINE, 0, 0, 600000},
       {KRN_ITEM_LINE, 200000, 250000, 200000},
       {kGnd}},
      {"a circle in a square",
       {KRN_ITEM_LINE, 0, 0, 600000},
       {KRN_ITEM_CIRCLE, 300000, 300000, 150000},
       {kGnd}},
      {"overlapping squares",
       {KRN_ITEM_LINE, 0, 0, 400000},
       {KRN_ITEM_LINE, 250000, 200000, 350000},
       {kGnd, kVcc}},
      {"a line across a square", {KRN_ITEM_LINE, 0, 0, 600000}, {0, 200000, 150000, 250000}, {kGnd}},
  };
  // How far inside the outline a point lies (negative outside).
  const auto depth = [](const Outline& o, double x, double y) {
    if (o.kind == KRN_ITEM_CIRCLE) return o.size - std::hypot(x - o.x, y - o.y);
    if (o.kind == 0) {
      const double t = std::clamp((x - o.x + y - o.y) / (2.0 * o.size), 0.0, 1.0);
      return -std::hypot(o.x + t * o.size - x, o.y + t * o.size - y);
    }
    return std::min({x - o.x, o.x + o.size - x, y - o.y, o.y + o.size - y});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (Count() > 0) OA_Delete(Items(), 1);
    for (const auto& [o, net] : {std::pair{c.gnd, kGnd}, std::pair{c.vcc, kVcc}}) {
      std::vector<int32_t> items;
      if (o.kind == KRN_ITEM_CIRCLE) {
        items.push_back(AddOnNet(KRN_ITEM_CIRCLE, o.x, o.y, o.size, 0, net));
      } else if (o.kind == 0) {
        items.push_back(AddOnNet(KRN_ITEM_LINE, o.x, o.y, o.size, o.size, net));
      } else {
        for (const auto& [x, y, dx, dy] : {std::array{o.x, o.y, o.size, 0},
                                           {o.x + o.size, o.y, 0, o.size},
                                           {o.x + o.size, o.y + o.size, -o.size, 0},
                                           {o.x, o.y + o.size, 0, -o.size}})
          items.push_back(AddOnNet(KRN_ITEM_LINE, x, y, dx, dy, net));
      }
      for (const int32_t k : items) {
        ItemRecord r = Read(k);
        r.width = net == kVcc ? kVccWidth : 0;
        layed::WriteSymbolItem(Symbol(), k, r);
        O_Mask(OA_Object(Items(), k), 1, 1);  // drawn, as a box takes it
      }
    }
    const int32_t outlines = Count();
    HatchBox(-50000, -50000, 650000, 650000, "0.2");
    const std::vector<ItemRecord> lines = WithFlag(2);
    std::set<int32_t> nets;
    for (const ItemRecord& h : lines) nets.insert(h.link);
    EXPECT_EQ(nets, c.nets);
    // Overlapping outlines cross each other; the hatch lines touch nothing.
    const auto outline = [outlines](const std::string& name) {
      return name.rfind("copper item ", 0) == 0 && std::stoi(name.substr(12)) <= outlines;
    };
    for (const saved_design::Violation& v : saved_design::CheckSavedDesign(kClearance).violations)
      EXPECT_TRUE(outline(v.first) && outline(v.second))
          << v.first << " and " << v.second << ": " << v.distance;
    // Inside one outline by 20000, and outside the other farther than its
    // copper, the clearance and a line's half width by 20000.
    const double beyond = kVccWidth / 2.0 + kClearance + kWidth / 2.0 + 20000;
    ExpectCovered(lines, {0, 0, 650000, 650000}, 20000, [&](double x, double y) {
      const double g = depth(c.gnd, x, y), v = depth(c.vcc, x, y);
      return (g >= 20000 && v <= -beyond) || (v >= 20000 && g <= -beyond);
    });
  }
}

}  // namespace
