// The net across schematic pages on designs whose net SIG has nodes on five
// and on three pages (a wire on each): the groups of "More Pages", the
// thumbnails' arrangement, the typed zoom, the pan point left on closing
// and the current page put back.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "frame/startup_defaults.h"
#include "layout/data/editor_links.h"
#include "layout/data/net_report.h"
#include "layout/data/nets.h"
#include "layout/dialogs/layinet.h"
#include "layout/dialogs/laysnet.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "qrt_paths.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layedtest::U;

// The id of net SIG, used directly in both designs without a lookup by name, so a fixture must
// keep SIG as net 2.
constexpr int32_t kSig = 2;

// Drives the window from inside its own showing: Show loads a design and reports the net, the
// handler acts on the window, and what remains after closing, such as the pan target, is checked
// once Show returns.
class NetPagesWindow : public layedtest::EditorTools {
 protected:
  void TearDown() override {
    // The links and the report outlive a test, so they are emptied here before the base class
    // takes the editor down.
    layed::Links() = {};
    layed::Report() = {};
    EditorTools::TearDown();
  }
  // Opens the window over SIG of the fixture; `act` runs while it is shown.
  void Show(const std::string& fixture, const std::function<void(layed::LAYSNET&)>& act) {
    // The editor starts first and the fixture is then loaded into it, so the frame's current
    // hierarchy has to be taken again from the loaded design.
    Start(JobDir());
    ASSERT_NE(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + fixture).c_str()), 0) << DB_GetLastError();
    frame::Design().currentHierarchy = DB_CurHier();
    // Millimetres, on which the numbers in the typed zoom test depend.
    frame::Startup().displayUnit = 1;
    layed::Report() = {};
    layed::LinkNetDialogs();
    // Registered before the report below, because the window is shown and answered within that
    // call. `act` is held by reference and lives as long as Show runs.
    U().OnShown("LAYSNET", [&act](rt::Form& f) {
      auto& w = static_cast<layed::LAYSNET&>(f);
      act(w);
      // A handler may have closed the window itself, as the pan test does; only one still open is
      // closed here.
      if (w.Visible()) U().Click(w.F_Close);
    });
    NetRecord net;
    // A fatal assertion leaves Show alone; the calling test goes on after it.
    ASSERT_NE(N_ReadNet(kSig, net), 0);
    layed::ReportNetAcrossPages(kSig, net, 0, 0);
  }
  static std::pair<int32_t, int32_t> Shown(layed::LAYSNET& w) { return {w.FirstShown(), w.LastShown()}; }
  static int32_t VisibleThumbnails(layed::LAYSNET& w) {
    int32_t n = 0;
    for (int32_t t = 0; t < 4; ++t) n += w.ViewPicture(t).Visible() ? 1 : 0;
    return n;
  }
  static void TypeZoom(layed::LAYSNET& w, const std::string& text) {
    U().SetText(w.ZoomCombo, text);
    U().Type(w.ZoomCombo, "{ENTER}");
  }
};

TEST_F(NetPagesWindow, MorePagesShowsGroupsOfFourInTurn) {
  Show("tests/fixtures/layout/net_pages5.json", [](layed::LAYSNET& w) {
    EXPECT_EQ(w.Caption(), "Net : SIG in Schematics. Pages(  5 )");
    // One entry for the groups and one for each of the five pages, so the entry at index n is page
    // n.
    ASSERT_EQ(w.F_PageName.ListCount(), 6);
    EXPECT_EQ(w.F_PageName.List(0), "More Pages");
    EXPECT_EQ(w.F_PageName.List(5), "P5");
    EXPECT_EQ(Shown(w), std::pair(1, 4));
    EXPECT_EQ(VisibleThumbnails(w), 4);
    // Thumbnails count from 0 and pages from 1, so the last thumbnail of the first group carries
    // P4.
    EXPECT_EQ(w.F_PgNam(3).Caption(), "P4");
    // Each choice of entry 0 moves on one group: five pages give 1 to 4, then 5 alone, then 1 to 4
    // again.
    U().Choose(w.F_PageName, 0);
    EXPECT_EQ(Shown(w), std::pair(5, 5));
    EXPECT_EQ(VisibleThumbnails(w), 1);
    EXPECT_EQ(w.F_PgNam(0).Caption(), "P5");
    U().Choose(w.F_PageName, 0);
    EXPECT_EQ(Shown(w), std::pair(1, 4));
    // A page chosen alone; its lines only.
    U().Choose(w.F_PageName, 3);
    EXPECT_EQ(Shown(w), std::pair(3, 3));
    EXPECT_EQ(w.F_PageList.List(0), "Page: P3");
    // Each fitted page keeps its own zoom, the fifth too.
    for (int32_t p = 1; p <= 5; ++p) EXPECT_GT(w.PageZoom(p), 2540) << p;
  });
}

TEST_F(NetPagesWindow, ThreePagesLayOutTwoOverOne) {
  Show("tests/fixtures/layout/net_pages3.json", [](layed::LAYSNET& w) {
    // Three pages fit in one group, so entry 0 has no further group to offer and its text differs
    // from the five-page design.
    EXPECT_EQ(w.F_PageName.List(0), "All Pages");
    EXPECT_EQ(w.Grid(), (std::array<int32_t, 2>{2, 2}));
    ASSERT_EQ(VisibleThumbnails(w), 3);
    EXPECT_EQ(w.ViewPicture(0).Top(), w.ViewPicture(1).Top());
    EXPECT_LT(w.ViewPicture(0).Left(), w.ViewPicture(1).Left());
    EXPECT_GT(w.ViewPicture(2).Top(), w.ViewPicture(0).Top());
    // The grid has four cells for three pages; the third takes the whole lower row, as wide as
    // both upper thumbnails together.
    EXPECT_EQ(w.ViewPicture(2).Width(), w.ViewPicture(0).Width() + w.ViewPicture(1).Width());
  });
}

TEST_F(NetPagesWindow, TypedZoomsAreHeldToTheirLimitsAndZeroKeepsTheZoom) {
  Show("tests/fixtures/layout/net_pages3.json", [](layed::LAYSNET& w) {
    // The fitted zoom is read from the window, so the zero case does not depend on a fixed number.
    const int32_t fitted = w.PageZoom(1);
    TypeZoom(w, "0");
    EXPECT_EQ(w.PageZoom(1), fitted);
    TypeZoom(w, "0.0001");
    // One millimetre is 100,000 units: 0.0001 would be 10 and is raised to 100. With all pages
    // shown the entry reaches page 3 as well as page 1.
    EXPECT_EQ(w.PageZoom(1), 100);
    EXPECT_EQ(w.PageZoom(3), 100);
    TypeZoom(w, "100");
    // 100 mm would be 10,000,000 units and is held to 2,540,000.
    EXPECT_EQ(w.PageZoom(2), 2540000);
    TypeZoom(w, "0,5");
    // A comma serves as the decimal point, so 0,5 is half a millimetre, or 50,000 units.
    EXPECT_EQ(w.PageZoom(1), 50000);
  });
}

TEST_F(NetPagesWindow, ClosingPansToTheChosenLayoutPinAndPutsThePageBack) {
  int32_t before = 0;
  // Chooses the first line containing `part`. If there is none the test fails but still runs on,
  // so the handler gets to close the window.
  const auto pick = [](layed::LAYSNET& w, const std::string& part) {
    for (int32_t i = 0; i < w.F_PageList.ListCount(); ++i) {
      if (w.F_PageList.List(i).find(part) == std::string::npos) continue;
      U().Choose(w.F_PageList, i);
      return;
    }
    ADD_FAILURE() << "no line with " << part;
  };
  Show("tests/fixtures/layout/net_pages5.json", [&](layed::LAYSNET& w) {
    // Read while the window is up, and compared after it has closed with the page current then.
    before = DB_CurPage();
    pick(w, "(lay: U1,1)");
    U().Click(w.F_Pan);
    U().Click(w.F_Close);
  });
  SymbolEntryRecord pin;
  ASSERT_NE(L_ReadEntry(1, 1, pin), 0);
  // The target takes the pin's x and its y with the sign turned. The line U1,1 has to be entry 1
  // of layout component 1 for this to match.
  EXPECT_EQ(layed::PanTarget(), (std::array<int32_t, 2>{pin.x, -pin.y}));
  EXPECT_EQ(DB_CurPage(), before);
  // A line of the schematic only, or no line: no pan.
  for (const char* line : {"(sch: U3/1,A)", "Page: P2"}) {
    layed::Report() = {};
    // The window is reported again without Show, which would load the design anew; the design and
    // the links from the first showing still serve.
    U().OnShown("LAYSNET", [&](rt::Form& f) {
      auto& w = static_cast<layed::LAYSNET&>(f);
      pick(w, line);
      U().Click(w.F_Pan);
      U().Click(w.F_Close);
    });
    NetRecord net;
    ASSERT_NE(N_ReadNet(kSig, net), 0);
    layed::ReportNetAcrossPages(kSig, net, 0, 0);
    EXPECT_EQ(layed::PanTarget()[0], layed::kNoPanPoint) << line;
  }
  // Names the design does not hold: the page stays centred, no pan.
  std::vector<std::string*> texts{&layed::NetData().netText};
  // The net text and the page texts are edited together, so the window meets the same unknown
  // names in both.
  for (std::string& text : layed::Report().reportPageTexts) texts.push_back(&text);
  for (std::string* text : texts) {
    for (const auto& [from, to] :
         {std::pair{"(sch: U1/1,A)", "(sch: U9/1,A)"}, {"(lay: U1,1)", "(lay: U9,1)"}})
      if (const size_t at = text->find(from); at != std::string::npos)
        text->replace(at, std::string(from).size(), to);
  }
  std::array<int32_t, 2> centre{};
  U().OnShown("LAYSNET", [&](rt::Form& f) {
    auto& w = static_cast<layed::LAYSNET&>(f);
    // Taken before the line is picked, since picking is what could move the page.
    centre = w.PageCentre(1);
    pick(w, "(lay: U9,1)");
    EXPECT_EQ(w.PageCentre(1), centre);
    U().Click(w.F_Pan);
    U().Click(w.F_Close);
  });
  NetRecord net;
  ASSERT_NE(N_ReadNet(kSig, net), 0);
  // The report is not emptied before this call as it was in the loop above; that would throw away
  // the edited page texts.
  layed::ReportNetAcrossPages(kSig, net, 0, 0);
  EXPECT_EQ(layed::PanTarget()[0], layed::kNoPanPoint);
}

}  // namespace
