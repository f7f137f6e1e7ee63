// The connectivity check on a board with two separate GND pours on the
// solder side: the bitmap of 0.1 mm pixels over the board grown by 2.54 mm,
// a click in one pour turning exactly its copper red, a click in the other
// giving the first its pixels back, a click beside the pours reported, and a
// board too large for a bitmap starting nothing; the probes of the flooded
// film at the nets' nodes for unconnects and shortcuts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/data/net_report.h"
#include "layout/data/view_state.h"
#include "layout/verify/net_test_engine.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/checks/artwork_net_test.h"
#include "post/checks/postucnd.h"
#include "post/checks/reference_nets.h"
#include "post/editor/edit_vars.h"
#include "post/editor/tools.h"
#include "post/gerber/postgbra.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/window/artwork_display.h"
#include "tests/layout/verify/net_test_board.h"
#include "tests/post/pour_area.h"
#include "tests/post/window/post_window.h"

namespace {

constexpr int32_t kMm = 100000;
constexpr uint32_t kRed = 0x0000FF;

class ConnectivityCheck : public layps::testing::PostWindow {
 protected:
  // A board `width` mm wide and 60 mm high with GND poured on layer 29 at
  // 10..40 and 60..90 mm along x, 10..30 mm along y, and the pours `more`
  // adds; the artwork of layer 29 shown and the check started with function
  // 8, option 0.
  layps::POSTMAIN& StartCheck(int32_t width, const std::function<void()>& more = {}) {
    MakeOutline(width * kMm, 60 * kMm);
    layps::POSTMAIN& main = Start();
    int32_t net = OM_FindName(DB_NetMap(), "GND");
    if (net <= 0) net = N_CreateNet(0, 1, "GND");
    for (double x0 : {10.0, 60.0})
      layps::testing::AddPourArea(net, 29,
                                  {{x0 * kMm, 10.0 * kMm},
                                   {(x0 + 30.0) * kMm, 10.0 * kMm},
                                   {(x0 + 30.0) * kMm, 30.0 * kMm},
                                   {x0 * kMm, 30.0 * kMm}});
    if (more) more();
    layps::Artworks().push_back(layps::NewArtwork(29, "Solder"));
    rt::User& u = rt::TheUser();
    u.OnShown("POSTGBRA", [](rt::Form&) { rt::TheUser().Click(rt::Default<layps::POSTGBRA>().F_Return); });
    u.ClickMenu(main.M_FSI(1));
    EXPECT_NE(layps::Artworks()[1].copperPourAreas, 0);
    // The reference net is chosen first: GND.
    u.OnShown("POSTSNET", [](rt::Form& f) {
      auto& d = static_cast<layps::POSTSNET&>(f);
      rt::TheUser().Choose(d.F_RefNets, 0);
      rt::TheUser().Click(d.F_Accept);
    });
    main.F_FSI(8).SetValue(true);
    main.F_OST(0).SetValue(true);
    u.ClickAt(main.ViewPicture, 1, 0, 20, 20);
    return main;
  }
  static rt::gdi::Image Bitmap(layps::POSTMAIN& main) {
    return rt::gdi::SurfaceImage(main.ConnectivityBitmap).value();
  }
};

TEST_F(ConnectivityCheck, AClickFloodsExactlyItsPourAndASecondGivesItBack) {
  layps::POSTMAIN& main = StartCheck(100);
  ASSERT_NE(main.ConnectivityBitmap, 0);
  EXPECT_EQ(main.EditState, 80);
  EXPECT_TRUE(layps::ArtworkView().bitmapMode);
  const rt::gdi::Image rendered = Bitmap(main);
  EXPECT_EQ(rendered.width, 1051);
  EXPECT_EQ(rendered.height, 651);

  main.ClickConnectivityPoint(25 * kMm, 20 * kMm);
  const rt::gdi::Image first = Bitmap(main);
  size_t red = 0;
  for (size_t i = 0; i < first.pixels.size(); ++i) {
    if (first.pixels[i] == rendered.pixels[i]) continue;
    EXPECT_EQ(first.pixels[i], kRed) << i;
    EXPECT_EQ(rendered.pixels[i], 0u) << i;  // copper, black on white
    ++red;
  }
  // The 30 x 20 mm pour in 0.1 mm pixels: every pixel inside it red, none
  // beyond a pixel outside it.
  int32_t missed = 0;
  for (int32_t y = 10 * kMm + 20000; y <= 30 * kMm - 20000; y += 10000)
    for (int32_t x = 10 * kMm + 20000; x <= 40 * kMm - 20000; x += 10000)
      missed += static_cast<uint32_t>(G_GetPixel(main.ConnectivityBitmap, x, y)) != kRed ? 1 : 0;
  EXPECT_EQ(missed, 0);
  EXPECT_LE(red, 302u * 202u);
  EXPECT_EQ(static_cast<uint32_t>(G_GetPixel(main.ConnectivityBitmap, 75 * kMm, 20 * kMm)), 0u);

  main.ClickConnectivityPoint(75 * kMm, 20 * kMm);
  const rt::gdi::Image second = Bitmap(main);
  for (size_t i = 0; i < second.pixels.size(); ++i) {
    if (first.pixels[i] == kRed) {
      EXPECT_EQ(second.pixels[i], rendered.pixels[i]) << i;
    }
    if (second.pixels[i] != rendered.pixels[i]) {
      EXPECT_EQ(second.pixels[i], kRed) << i;
    }
  }
  EXPECT_EQ(static_cast<uint32_t>(G_GetPixel(main.ConnectivityBitmap, 75 * kMm, 20 * kMm)), kRed);

  rt::TheUser().AnswerBox(1, "Point not in Copper Pour Area for GND");
  main.ClickConnectivityPoint(50 * kMm, 50 * kMm);
  EXPECT_EQ(Bitmap(main).pixels, second.pixels);

  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(main.ConnectivityBitmap, 0);
  EXPECT_FALSE(layps::ArtworkView().bitmapMode);
}

TEST_F(ConnectivityCheck, ABoardTooLargeForTheBitmapStartsNothing) {
  rt::TheUser().AnswerBox(1, "Board size too large");
  layps::POSTMAIN& main = StartCheck(3300);
  EXPECT_EQ(main.ConnectivityBitmap, 0);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_FALSE(layps::ArtworkView().bitmapMode);
}

// GND's drilled pads G1 and G2 stand in the left and the right pour, which
// nothing joins; VCC's via of airgap 0 stands in the left pour, in a design
// whose default clearance is 0 too, so that the pour touches it. Flooding
// the left pour finds G2 cut off from it, the two pours reported apart, and
// the via shorted; the result window pans the view to a chosen finding.
TEST_F(ConnectivityCheck, TheTestsFindIsolatedPadsSplitPoursAndShortcuts) {
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 200000);
  const int32_t gnd = N_CreateNet(0, 1, "GND");
  const int32_t vcc = N_CreateNet(0, 1, "VCC");
  b.Node(gnd, b.Component("G1", dip, 25 * kMm, 20 * kMm), 1);
  b.Node(gnd, b.Component("G2", dip, 75 * kMm, 20 * kMm), 1);
  const int32_t via = b.Via(35 * kMm, 20 * kMm);
  b.Trace(
      vcc, 2,
      {layedtest::NetTestBoardBuilder::ViaAt(via), layedtest::NetTestBoardBuilder::At(35 * kMm, 50 * kMm)});
  static_cast<int32_t*>(E_SysTable(10))[0] = 0;
  layps::POSTMAIN& main = StartCheck(100);
  ASSERT_NE(main.ConnectivityBitmap, 0);
  ASSERT_EQ(main.ReferenceNet, gnd);

  main.F_OST(1).SetValue(true);
  main.ClickConnectivityPoint(15 * kMm, 15 * kMm);
  const std::vector<layps::NetTestResultEntry>& list = layps::NetTestResultList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "IN");
  EXPECT_EQ(list[1].name, "G2,1");
  EXPECT_EQ(list[1].description, " (PMD) Isolated");
  EXPECT_EQ(list[1].x, 75 * kMm);
  EXPECT_EQ(list[1].y, 20 * kMm);
  EXPECT_EQ(layps::NetTestReportText(),
            "Net: GND\r\n"
            "Splited Copper Pour Areas:\r\n"
            "Copper Pour Area on Layer: Solder Side\r\n\r\nG1,1\r\n"
            "Copper Pour Area on Layer: Solder Side\r\n\r\nG2,1\r\n\r\n");
  // The verdict stays on the message line after the redraw.
  EXPECT_EQ(main.F_MsgLine.Caption(), "GND - faults detected!");
  ASSERT_TRUE(layps::IsNetTestWindowShown());
  layps::POSTUCND& window = rt::Default<layps::POSTUCND>();
  EXPECT_EQ(window.Caption(), "Possible Unconnects in Net: GND");
  EXPECT_TRUE(window.F_Nodes.Visible());
  EXPECT_TRUE(window.F_Results.Visible());

  main.F_OST(1).SetValue(false);
  main.F_OST(2).SetValue(true);
  main.ClickConnectivityPoint(15 * kMm, 15 * kMm);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "EX");
  EXPECT_EQ(list[1].name + list[1].description, "VIA in Net: VCC [X= 1.37795\" Y= 0.7874\"] Shortcuted");
  EXPECT_EQ(main.F_MsgLine.Caption(), "Shortcuts detected");
  EXPECT_EQ(window.Caption(), "Possible Shortcuts with Net: GND");
  EXPECT_FALSE(window.F_Results.Visible());
  // No test mark is left on a node or net.
  for (const int32_t net : {gnd, vcc}) {
    EXPECT_EQ(O_GetStatus(N_Net(net)) & 0x700, 0);
    const int32_t map = N_NodeMap(net);
    int32_t cursor = OM_GetFirst(map);
    for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0))
      EXPECT_EQ(O_GetStatus(N_Node(net, node)) & 0x700, 0);
  }

  // A line of the window pans the view to its finding.
  rt::TheUser().Choose(window.F_Nodes, 0);
  EXPECT_EQ(layed::PanTarget()[0], 35 * kMm);
  EXPECT_EQ(layed::PanTarget()[1], -20 * kMm);
  EXPECT_EQ(layed::View().viewCentreX, 35 * kMm);
  EXPECT_EQ(main.F_Bitm.Text(), "");

  main.F_OST(10).SetValue(true);
  EXPECT_FALSE(layps::IsNetTestWindowShown());
  EXPECT_EQ(layps::NetTestResultList().size(), 0u);

  // Function 8 with option 1 lists findings still held again, then queries
  // the net at the point (G1's pad).
  layps::NetTestResultList() = {{"IN", "", 0, 0}, {"G2,1", " (PMD) Isolated", 75 * kMm, 20 * kMm}};
  main.F_OST(1).SetValue(true);
  int32_t x = 25 * kMm, y = 20 * kMm;
  layps::RunItemTool(0, x, y);
  EXPECT_TRUE(layps::IsNetTestWindowShown());
  EXPECT_EQ(window.Caption(), "Possible Unconnects in Net: GND");
  EXPECT_EQ(main.EditState, 10);
  EXPECT_EQ(layps::EditVars().QueryNetId, gnd);
}

// GND's surface pads stand in the right pour, which a click in the left one
// does not flood: the solder-side one is cut off from the flooded plane on
// this film, the component-side one is not on it at all (joined to nothing,
// it is unconnected).
TEST_F(ConnectivityCheck, OnlyPadsOnTheArtworksLayerAreFoundIsolated) {
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 200000);
  const int32_t smd = b.Package("SMD1", 1, 0, 150000);
  const int32_t gnd = N_CreateNet(0, 1, "GND");
  b.Node(gnd, b.Component("G1", dip, 25 * kMm, 20 * kMm), 1);
  b.Node(gnd, b.Component("S1", smd, 70 * kMm, 20 * kMm), 1);
  b.Node(gnd, b.Component("S2", smd, 80 * kMm, 20 * kMm, true), 1);
  layps::POSTMAIN& main = StartCheck(100);
  ASSERT_EQ(main.ReferenceNet, gnd);
  main.F_OST(1).SetValue(true);
  main.ClickConnectivityPoint(15 * kMm, 15 * kMm);
  std::vector<std::string> lines;
  for (const layps::NetTestResultEntry& e : layps::NetTestResultList())
    lines.push_back(e.name + e.description);
  EXPECT_EQ(lines, (std::vector<std::string>{"IN", "S1,1 (SMD - Component Side) Unconnected",
                                             "S2,1 (SMD - Solder Side) Isolated"}));
}

// The pins of GND that the film cuts out of its pour are unconnected to the
// editor's net test and to the artwork's alike: G2, its pad over the left
// pour's edge and its centre outside it, and G3, its centre in the pour
// but its pad reaching VCC's pour beside it. G1 in the pour is joined.
TEST_F(ConnectivityCheck, PinsTheFilmCutsOutOfThePourAreUnconnected) {
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 200000);
  const int32_t gnd = N_CreateNet(0, 1, "GND");
  const int32_t vcc = N_CreateNet(0, 1, "VCC");
  const int32_t g1 = b.Node(gnd, b.Component("G1", dip, 25 * kMm, 20 * kMm), 1);
  const int32_t g2 = b.Node(gnd, b.Component("G2", dip, 40 * kMm + 50000, 20 * kMm), 1);
  const int32_t g3 = b.Node(gnd, b.Component("G3", dip, 20 * kMm, 29 * kMm + 60000), 1);
  layps::POSTMAIN& main = StartCheck(100, [vcc] {
    layps::testing::AddPourArea(vcc, 29,
                                {{10.0 * kMm, 30.5 * kMm},
                                 {40.0 * kMm, 30.5 * kMm},
                                 {40.0 * kMm, 45.0 * kMm},
                                 {10.0 * kMm, 45.0 * kMm}});
  });
  ASSERT_EQ(main.ReferenceNet, gnd);

  layed::NetTestResult editor;
  layed::TestNetConnectivity(gnd, layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour), editor);
  std::vector<int32_t> unconnected;
  for (const layed::NetTestNodeRecord& n : editor.nodes) unconnected.push_back(n.nodeId);
  EXPECT_EQ(unconnected, (std::vector<int32_t>{g2, g3})) << "G1 is node " << g1;

  main.F_OST(1).SetValue(true);
  main.ClickConnectivityPoint(15 * kMm, 15 * kMm);
  std::vector<std::string> lines;
  for (const layps::NetTestResultEntry& e : layps::NetTestResultList())
    if (e.description.find("Unconnected") != std::string::npos) lines.push_back(e.name + e.description);
  EXPECT_EQ(lines, (std::vector<std::string>{"G2,1 (PMD) Unconnected", "G3,1 (PMD) Unconnected"}));
}

// Two VCC vias in the flooded pour without an airgap, in a design whose
// default clearance is 0 too, each ending a VCC trace on layer 3: the
// through via touches the pour's copper on this film, the buried one
// (layers 3 to 28) has no copper on it.
TEST_F(ConnectivityCheck, AViaNotReachingTheArtworksLayerIsNoShortcut) {
  layedtest::NetTestBoardBuilder b;
  const int32_t dip = b.Package("DIP1", 1, 80000, 200000);
  const int32_t gnd = N_CreateNet(0, 1, "GND");
  const int32_t vcc = N_CreateNet(0, 1, "VCC");
  b.Node(gnd, b.Component("G1", dip, 25 * kMm, 20 * kMm), 1);
  const int32_t through = b.Via(35 * kMm, 20 * kMm);
  const int32_t buried = b.Via(15 * kMm, 25 * kMm);
  ASSERT_NE(V_ChangeViaLayMask(buried, 0x1FFFFFF8), 0);
  using Board = layedtest::NetTestBoardBuilder;
  b.Trace(vcc, 3, {Board::ViaAt(through), Board::At(35 * kMm, 50 * kMm)});
  b.Trace(vcc, 3, {Board::ViaAt(buried), Board::At(5 * kMm, 50 * kMm)});
  static_cast<int32_t*>(E_SysTable(10))[0] = 0;
  layps::POSTMAIN& main = StartCheck(100);
  ASSERT_EQ(main.ReferenceNet, gnd);
  main.F_OST(1).SetValue(false);
  main.F_OST(2).SetValue(true);
  main.ClickConnectivityPoint(15 * kMm, 15 * kMm);
  ASSERT_EQ(static_cast<uint32_t>(G_GetPixel(main.ConnectivityBitmap, 15 * kMm, 25 * kMm)), kRed)
      << "the pour runs on over the buried via";
  std::vector<std::string> lines;
  for (const layps::NetTestResultEntry& e : layps::NetTestResultList())
    lines.push_back(e.name + e.description);
  EXPECT_EQ(lines, (std::vector<std::string>{"EX", "VIA in Net: VCC [X= 1.37795\" Y= 0.7874\"] Shortcuted"}));
}

// GND's trace from P1 changes to layer 29 at a bend point on its way to P2,
// where nothing joins the layers; P2 runs on to P3. The report lists under
// each branch the pads of its own piece of that trace.
TEST_F(ConnectivityCheck, TheReportListsUnderABranchThePadsOfItsPieceOfATrace) {
  layedtest::NetTestBoardBuilder b;
  using Board = layedtest::NetTestBoardBuilder;
  const int32_t dip = b.Package("DIP1", 1, 80000, 200000);
  const int32_t gnd = N_CreateNet(0, 1, "GND");
  const int32_t p1 = b.Node(gnd, b.Component("P1", dip, 20 * kMm, 45 * kMm), 1);
  const int32_t p2 = b.Node(gnd, b.Component("P2", dip, 40 * kMm, 45 * kMm), 1);
  const int32_t p3 = b.Node(gnd, b.Component("P3", dip, 60 * kMm, 45 * kMm), 1);
  const int32_t parted = b.Trace(gnd, 2, {Board::Pin(p1), Board::At(30 * kMm, 50 * kMm), Board::Pin(p2)});
  for (const int32_t record : {2, 3}) ASSERT_NE(T_ChangeRecordLayer(parted, record, 29), 0);
  b.Trace(gnd, 2, {Board::Pin(p2), Board::Pin(p3)});
  layps::POSTMAIN& main = StartCheck(100);
  ASSERT_EQ(main.ReferenceNet, gnd);
  main.F_OST(1).SetValue(true);
  main.ClickConnectivityPoint(15 * kMm, 15 * kMm);
  const std::string& report = layps::NetTestReportText();
  const size_t first = report.find("Branch 1 "), second = report.find("Branch 2 "),
               areas = report.find("Splited Copper Pour Areas:");
  ASSERT_LT(first, second) << report;
  ASSERT_LT(second, areas) << report;
  EXPECT_EQ(report.substr(first, second - first), "Branch 1 \r\nP1,1\r\n\r\n") << report;
  const std::string branch2 = report.substr(second, areas - second);
  EXPECT_EQ(branch2.find("P1,1"), std::string::npos) << report;
  EXPECT_NE(branch2.find("P3,1"), std::string::npos) << report;
}

// A click inside GND's pour outline on clear film (the channel cut around
// a VCC trace across the pour, which runs on to the film around the board)
// is refused as a point beside the pour: flooding the clear film red made
// every pad look cut off and hid the VCC via that touches the pour ("No
// shortcuts detected"). A click on the pour's copper finds the via.
TEST_F(ConnectivityCheck, AClickOnClearFilmInsideThePourIsRefused) {
  layedtest::NetTestBoardBuilder b;
  using Board = layedtest::NetTestBoardBuilder;
  const int32_t gnd = N_CreateNet(0, 1, "GND");
  const int32_t vcc = N_CreateNet(0, 1, "VCC");
  b.Node(gnd, b.Component("G1", b.Package("DIP1", 1, 80000, 200000), 25 * kMm, 15 * kMm), 1);
  const int32_t via = b.Via(35 * kMm, 15 * kMm);
  b.Trace(vcc, 3, {Board::ViaAt(via), Board::At(35 * kMm, 50 * kMm)});
  b.Trace(vcc, 29, {Board::At(5 * kMm, 25 * kMm), Board::At(45 * kMm, 25 * kMm)}, 25400, 50000);
  static_cast<int32_t*>(E_SysTable(10))[0] = 0;
  layps::POSTMAIN& main = StartCheck(100);
  ASSERT_EQ(main.ReferenceNet, gnd);
  const int32_t clearX = 20 * kMm, clearY = 25 * kMm + 40000;
  ASSERT_EQ(static_cast<uint32_t>(G_GetPixel(main.ConnectivityBitmap, clearX, clearY)), 0xFFFFFFu);
  const rt::gdi::Image rendered = Bitmap(main);
  main.F_OST(2).SetValue(true);
  const auto lines = [] {
    std::vector<std::string> l;
    for (const layps::NetTestResultEntry& e : layps::NetTestResultList()) l.push_back(e.name + e.description);
    return l;
  };

  rt::TheUser().AnswerBox(1, "Point not in Copper Pour Area for GND");
  main.ClickConnectivityPoint(clearX, clearY);
  EXPECT_TRUE(Bitmap(main).pixels == rendered.pixels) << "the clear film was flooded";
  EXPECT_EQ(lines(), std::vector<std::string>{});
  EXPECT_FALSE(layps::IsNetTestWindowShown());

  main.ClickConnectivityPoint(15 * kMm, 15 * kMm);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"EX", "VIA in Net: VCC [X= 1.37795\" Y= 0.59055\"] Shortcuted"}));
}

}  // namespace
