// The Block Edit mode in the editor's window on the bundled example: a block
// of U3 and C6 with a trace, a via and a text written to a block file and
// placed again turned; block moves, deletions by kind, locks, copies through
// the job folder, and a bad block file refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/input_box.h"
#include "frame/menu_profile.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/board.h"
#include "layout/data/component_list_exchange.h"
#include "layout/data/editor_options.h"
#include "layout/data/items.h"
#include "layout/dialogs/laybtext.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/modes/block_file_format.h"
#include "layout/modes/component_list.h"
#include "layout/modes/tear_drops.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "qrt_paths.h"
#include "tests/layout/modes/half_circle_trace.h"
#include "tests/layout/window/editor_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

using layed::Command;
using layed::LAYMAIN;

rt::User& U() { return rt::TheUser(); }

constexpr int32_t kVcc = 3, kC6Pin1Node = 29, kU3Pin8Node = 32;
constexpr int32_t kWidth = 20000;
// A box around U3 (4,000,000, 1,600,000) and C6 (4,000,000, 2,400,000).
constexpr int32_t kBoxLeft = 3429000, kBoxLow = 1016000, kBoxRight = 4572000, kBoxHigh = 2921000;

class BlockMode : public layedtest::EditorTest {
 protected:
  // VCC traces from C6 pin 1 on the component side to via `upper` and from
  // via `lower` on the solder side to U3 pin 8, then the block about them
  // copied 2,540,000 to the right: the two traces.
  std::pair<int32_t, int32_t> CopyTracesMeetingAtVias(int32_t upper, int32_t lower) {
    const int32_t toVia = T_CreateTrace(0, 1, kVcc), fromVia = T_CreateTrace(0, 1, kVcc);
    EXPECT_NE(T_InsertRecord(toVia, -1, KRN_REC_NODE | 1, kC6Pin1Node, 2, kWidth), 0);
    EXPECT_NE(T_InsertRecord(toVia, -1, KRN_REC_VIA | 1, upper, 2, kWidth), 0);
    EXPECT_NE(T_InsertRecord(fromVia, -1, KRN_REC_VIA | 1, lower, 29, kWidth), 0);
    EXPECT_NE(T_InsertRecord(fromVia, -1, KRN_REC_NODE | 1, kU3Pin8Node, 29, kWidth), 0);
    Function(8);
    Box(kBoxLeft, kBoxLow, kBoxRight, kBoxHigh);
    EXPECT_EQ(Command().CommandState, 58);
    const std::array<int32_t, 2> a = Command().AnchorPoint;
    Click(a[0] + 2540000, a[1]);
    EXPECT_EQ(Command().CommandState, 0);
    return {toVia, fromVia};
  }
  // The editor on the example in the Block Edit mode, the job folder in the
  // test's own folder.
  LAYMAIN& Start(const std::string& design = std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB") {
    frame::ToolboxModes() = {};
    layed::Current() = {};
    job_ = rt::testing::Fixture::TempRoot() + "/job";
    std::filesystem::create_directories(job_);
    const std::string root = QRT_SOURCE_DIR;
    WriteSettings(
        "[Qarto32]\r\nJobDir=" + job_ + "\r\nLibDir=" + root +
        "/examples/lib\r\n[DEVLIBS]\r\n1=EXPARTS.QDL\r\n2=EXPARTS2.QDL\r\n[SCHLIBS]\r\n1=EXSCH.QSL\r\n"
        "[LAYLIBS]\r\n1=EXPACK.PACKAGE\r\n[ShortCutsLay]\r\n1=1,0\r\n");
    EXPECT_NE(DB_LoadDataBase(design.c_str()), 0) << DB_GetLastError();
    std::ifstream in(std::string(QRT_SOURCE_DIR) + "/examples/program/LAYFSI.MEN", std::ios::binary);
    profile_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    cls_ = std::make_unique<layedtest::Class>(sink_);
    StartNormal(*cls_, profile_.c_str());
    LAYMAIN& main = rt::Default<LAYMAIN>();
    U().Choose(main.ZoomMode, "Board");
    U().ClickMenu(main.M_FSI(5));
    return main;
  }
  LAYMAIN& Main() { return rt::Default<LAYMAIN>(); }
  void Function(int16_t f) { U().Click(Main().F_FSI(f)); }
  void Option(int16_t o) { U().Click(Main().F_OST(o)); }
  void Move(int32_t bx, int32_t by) {
    float x = 0, y = 0;
    Pixel(bx, by, x, y);
    U().MouseMove(Main().ViewPicture, 0, 0, x, y);
    U().MouseMove(Main().ViewPicture, 0, 0, x, y);
  }
  void Click(int32_t bx, int32_t by) {
    Move(bx, by);
    ClickHere(bx, by);
  }
  // A click where the pointer already is, without a move before it.
  void ClickHere(int32_t bx, int32_t by) {
    float x = 0, y = 0;
    Pixel(bx, by, x, y);
    U().ClickAt(Main().ViewPicture, 1, 0, x, y);
  }
  // A box from the first corner to the second.
  void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Click(x1, y1);
    Click(x2, y2);
  }
  void Pixel(int32_t bx, int32_t by, float& x, float& y) {
    rt::PictureBox& pic = Main().ViewPicture;
    Main().OpenViewContext();
    const auto d = rt::gdi::ToDevice(pic.hDC(), bx, by);
    Main().CloseViewContext();
    ASSERT_TRUE(d.has_value());
    x = static_cast<float>(
        pic.TwipsToUnitsX(d->x * static_cast<double>(rt::Screen().TwipsPerPixelX()), true));
    y = static_cast<float>(
        pic.TwipsToUnitsY(d->y * static_cast<double>(rt::Screen().TwipsPerPixelY()), true));
  }

  // A VCC trace from C6 pin 1 by a bend and a via to U3 pin 8, and a text,
  // inside the box.
  void PlantTraceViaAndText() {
    trace_ = T_CreateTrace(0, 1, kVcc);
    bend_ = T_CreateBendPoint(0, 1, 3905000, 2000000);
    via_ = V_CreateVia(0, 1 | 2, 4270000, 2000000, 1, KRN_VIA_THROUGH_MASK);
    ASSERT_NE(T_InsertRecord(trace_, -1, KRN_REC_NODE | 1, kC6Pin1Node, 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(trace_, -1, KRN_REC_BEND | 1, bend_, 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(trace_, -1, KRN_REC_VIA | 1, via_, 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(trace_, -1, KRN_REC_NODE | 1, kU3Pin8Node, 2, kWidth), 0);
    PlantText("BLK, 1", 3600000, 2700000);
  }
  // A free layout text on layer 2.
  static void PlantText(const std::string& what, int32_t x, int32_t y) {
    ItemRecord text;
    text.kind = KRN_ITEM_TEXT;
    text.status = 1;
    text.layerByte = 2;
    text.x = x;
    text.y = y;
    text.shape1 = text.shape2 = 12700;
    int32_t error = 0, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, text, what, index);
    ASSERT_EQ(error, 0);
  }

  static int32_t Component(const char* name) { return OM_FindName(DB_LayCompMap(), name); }
  static LayoutComponentRecord Read(const char* name) {
    LayoutComponentRecord r;
    EXPECT_NE(L_ReadComponent(Component(name), r), 0) << name;
    return r;
  }
  static std::pair<int32_t, int32_t> Pin(const char* name, int32_t entry) {
    SymbolEntryRecord e;
    EXPECT_NE(L_ReadEntry(Component(name), entry, e), 0) << name;
    return {e.x, e.y};
  }
  // The net of a component's pin, by name; "" when it has none.
  static std::string PinNet(const char* name, int32_t entry) {
    int32_t net = 0;
    N_SetNodeView(1);
    if (N_FindCompEntry(Component(name), entry, net) == 0) return "";
    NetRecord n;
    return N_ReadNet(net, n) != 0 ? frame::ReadCString(n.name) : "";
  }
  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
  }
  static int32_t Count(int32_t map) {
    int32_t n = 0;
    int32_t cursor = OM_GetFirst(map);
    while (OM_SearchMask(map, cursor, 0, 0) != 0) ++n;
    return n;
  }
  // Free layout texts with the text.
  static int32_t Texts(const std::string& wanted) {
    int32_t n = 0;
    const int32_t texts = DB_LayoutTextArray();
    for (int32_t k = 1; k <= OA_GetCount(texts); ++k) {
      ItemRecord r;
      if (I_ReadItem(T_LayoutText(k), r) >= 1 && frame::ReadCString(r.text) == wanted) ++n;
    }
    return n;
  }

  // Writes `text` to `file` and places it by function 10 at (2,540,000,
  // 7,620,000), answering the placing question with 1; the command ends.
  void PlaceBlockFile(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    U().Boxes().Clear();
    Function(10);
    U().AnswerFile(file);
    Click(2540000, 7620000);
    ASSERT_EQ(Command().CommandState, 58);
    U().AnswerBox(1);
    Click(2540000, 7620000);
    EXPECT_EQ(Command().CommandState, 0);
  }
  // The trace, via and text planted, with tear drops on C6.1 and U3.8, and
  // with `onVias` on the via toward both its segments too.
  void PlantTearDrops(bool onVias = false) {
    Start();
    PlantTraceViaAndText();
    layed::TearDropOptions() = frame::kDefaultTearDrop;
    layed::TearDropOptions().onSmdPads = 1;
    if (onVias) layed::TearDropOptions().onVias = 1;
    layed::PlaceTearDrops(2, 0, 0);
    std::vector<int32_t> pads{kC6Pin1Node, kU3Pin8Node};
    if (onVias) pads.insert(pads.begin(), {-via_, -via_});
    ASSERT_EQ(TearDropPads(), pads);
  }
  // The pads the board's tear drops are tagged with, in order.
  static std::vector<int32_t> TearDropPads() {
    std::vector<int32_t> pads;
    const int32_t items = S_SymbolItemArray(layed::Board().copperSymbol);
    for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, k), r) != 0 && (r.status & 4) != 0) pads.push_back(r.width);
    }
    std::sort(pads.begin(), pads.end());
    return pads;
  }

  std::unique_ptr<layedtest::Class> cls_;
  std::string profile_;
  std::string job_;
  int32_t trace_ = 0, bend_ = 0, via_ = 0;
};

TEST_F(BlockMode, ASavedBlockHoldsItsObjectsAndComesBackTurnedWithNewNamesAndNets) {
  Start();
  PlantTraceViaAndText();
  const std::string file = job_ + "/U3.ELB";
  Function(9);
  U().AnswerFile(file);
  Box(kBoxLeft, kBoxLow, kBoxRight, kBoxHigh);
  EXPECT_EQ(Command().CommandState, 0);
  const std::array<int32_t, 2> a = Command().AnchorPoint;
  const std::vector<std::string> lines = Lines(file);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "090,-1143000,-1905000\r");
  EXPECT_EQ(lines[1], "\r");
  const auto number = [](int32_t v) { return layed::BlockNumber(v); };
  EXPECT_EQ(lines[2], "600,#18,U3,LM358,none, 1, 0," + number(4000000 - a[0]) + "," + number(1600000 - a[1]) +
                          ", 0,-150000, 550000, 12700, 12700, 9525\r");
  EXPECT_EQ(lines.back(), "999\r");
  std::vector<std::string> types;
  for (size_t i = 0; i < lines.size(); i += 2) {
    types.push_back(lines[i].substr(0, 3));
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lines[i + 1], "\r") << i;
    }
  }
  // U3's nets GND, VCC, CMP, SENSE_IN, FB1, AMP1 and REF with their nodes
  // on U3 and C6.
  EXPECT_EQ(types, (std::vector<std::string>{"090", "600", "600", "300", "301", "301", "300", "301", "301",
                                             "300", "301", "300", "301", "300", "301", "300", "301", "301",
                                             "300", "301", "700", "701", "701", "701", "701", "800", "999"}));
  // The via keeps its pad stack, layers and automatic setting in three
  // trailing fields; the text its comma.
  const auto line = [&](const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(line("701, 9,"), "701, 9, 2, 20000, 0," + number(4270000 - a[0]) + "," + number(2000000 - a[1]) +
                                 ", 1," + number(KRN_VIA_THROUGH_MASK) + ", 0\r");
  EXPECT_EQ(line("300,#3,"), "300,#3,VCC, 6\r");
  const std::string text = line("800,");
  EXPECT_EQ(text.substr(text.size() - 7), "BLK, 1\r");

  // Placed a quarter turned at P, clicked a little off the grid and not
  // moved before the placing click: U5 and C9 at their turned places about
  // the grid point, the trace on their pins, the clashing nets anew.
  const int32_t px = 6096000, py = 7112000;
  const int32_t grid = frame::Tables().snapStep, off = grid / 4;
  ASSERT_EQ(px % grid, 0);
  ASSERT_EQ(py % grid, 0);
  Function(10);
  U().AnswerFile(file);
  Click(px + off, py - off);
  ASSERT_EQ(Command().CommandState, 58);
  EXPECT_EQ(Main().F_MsgLine.Caption(), " Vector: X= 0.0000 Y= 0.0000\" rot=0.0\xB0");
  Option(0);
  ClickHere(px + off, py - off);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
  const LayoutComponentRecord u5 = Read("U5"), c9 = Read("C9");
  EXPECT_EQ(std::pair(u5.x, u5.y), std::pair(px - (1600000 - a[1]), py + (4000000 - a[0])));
  EXPECT_EQ(u5.rotation, 90000);
  EXPECT_EQ(std::pair(c9.x, c9.y), std::pair(px - (2400000 - a[1]), py + (4000000 - a[0])));
  EXPECT_EQ(PinNet("U3", 8), "VCC");
  const std::string vcc = PinNet("U5", 8);
  EXPECT_EQ(vcc.substr(0, 2), "UN");
  EXPECT_EQ(PinNet("C9", 1), vcc);
  EXPECT_NE(PinNet("C9", 2), vcc);
  EXPECT_EQ(PinNet("C9", 2).substr(0, 2), "UN");
  EXPECT_EQ(Texts("BLK, 1"), 2);
  // The new trace runs from C9 pin 1 to U5 pin 8 on that net.
  int32_t copy = 0;
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0); t != 0;
       t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0))
    if (t != trace_ && t > 0) copy = t;
  ASSERT_NE(copy, 0);
  TraceRecord header;
  ASSERT_EQ(T_ReadTrace(copy, header), 1);
  ASSERT_EQ(header.recordCount, 4);
  TraceVertexRecord first, last;
  T_ReadRecord(copy, 1, first);
  T_ReadRecord(copy, 4, last);
  EXPECT_EQ(first.Kind(), KRN_REC_NODE);
  EXPECT_EQ(last.Kind(), KRN_REC_NODE);
  EXPECT_EQ(std::pair(first.x, first.y), Pin("C9", 1));
  EXPECT_EQ(std::pair(last.x, last.y), Pin("U5", 8));

  // With option 8 the block's nodes join the nets of those names.
  Function(10);
  U().AnswerFile(file);
  Click(px + 2540000, py);
  Option(8);
  Click(px + 2540000, py);
  EXPECT_EQ(PinNet("U6", 8), "VCC");
  EXPECT_EQ(PinNet("C10", 1), "VCC");
  EXPECT_EQ(PinNet("C10", 2), "GND");
}

// A box around R3 (7,000,000, 3,400,000) and Q2 (8,400,000, 3,400,000).
constexpr int32_t kRowLeft = 6604000, kRowLow = 3048000, kRowRight = 8890000, kRowHigh = 3810000;

TEST_F(BlockMode, AMoveTurnsTheBlockAboutItsCentreButLeavesALockedComponentAndMovesASharedViaOnce) {
  Start();
  // R3 on the solder side, Q2 locked; two traces share a via between them.
  const int32_t r3 = Component("R3"), q2 = Component("Q2");
  ASSERT_NE(L_ChangeCompDispAttr(r3, 0, 1), 0);
  O_Mask(L_Component(q2), 32, 32);
  const int32_t via = V_CreateVia(0, 1 | 2, 7620000, 3556000, 1, KRN_VIA_THROUGH_MASK);
  for (const int32_t x : {7239000, 8001000}) {
    const int32_t t = T_CreateTrace(0, 1, 0);
    ASSERT_NE(T_InsertRecord(t, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, 3556000), 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(t, -1, KRN_REC_VIA | 1, via, 2, kWidth), 0);
  }
  Function(1);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  ASSERT_EQ(Command().CommandState, 52);
  const std::array<int32_t, 2> a = Command().AnchorPoint;
  Option(0);
  // The vector in the display unit.
  Move(a[0] + 2540000, a[1] - 1270000);
  EXPECT_EQ(Main().F_MsgLine.Caption(), " Vector: X= 1.0000 Y= -0.5000\" rot=90.0\xB0");
  Click(a[0] + 254000, a[1] - 127000);
  EXPECT_EQ(Command().CommandState, 0);
  // Turned a quarter about the centre, then moved by the vector.
  const auto turned = [&](int32_t x, int32_t y) {
    return std::pair(a[0] - (y - a[1]) + 254000, a[1] + (x - a[0]) - 127000);
  };
  const LayoutComponentRecord moved = Read("R3"), locked = Read("Q2");
  EXPECT_EQ(std::pair(moved.x, moved.y), turned(7000000, 3400000));
  EXPECT_EQ(moved.rotation, 270000) << "the solder side turns the other way";
  EXPECT_EQ(std::pair(locked.x, locked.y), std::pair(8400000, 3400000));
  ViaRecord v;
  ASSERT_NE(V_ReadVia(via, v), 0);
  EXPECT_EQ(std::pair(v.x, v.y), turned(7620000, 3556000));
}

// Turned by its option and placed where the pointer stands, without a move
// in between: the block turns in place about its centre.
TEST_F(BlockMode, ATurnWithoutAMoveTurnsTheBlockInPlace) {
  Start();
  Function(1);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  ASSERT_EQ(Command().CommandState, 52);
  const std::array<int32_t, 2> a = Command().AnchorPoint;
  Option(0);
  Click(a[0], a[1]);
  EXPECT_EQ(Command().CommandState, 0);
  const LayoutComponentRecord r3 = Read("R3");
  EXPECT_EQ(std::pair(r3.x, r3.y), std::pair(a[0] - (3400000 - a[1]), a[1] + (7000000 - a[0])));
  EXPECT_EQ(r3.rotation, 90000);
}

// The board outline's no-datum-marks setting is the design's own: the
// commands that mark traces 256 and clear the mark over every trace (a side
// change that asks for traces at the component, a block's selection and
// move) neither take the outline for a trace nor drop the setting, the save
// keeps it, and the view draws the outline without datum marks. The
// example's C4 has surface pads and no traces, so it turns over.
TEST_F(BlockMode, TheOutlinesNoDatumMarksSettingOutlivesTheCommandsAndTheSave) {
  for (const bool noDatumMarks : {true, false}) {
    SCOPED_TRACE(noDatumMarks);
    const std::string dir = rt::testing::Fixture::TempRoot();
    nlohmann::json example;
    std::ifstream(std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB") >> example;
    for (auto& t : example["traces"])
      if (t["id"] == -1 && noDatumMarks) t["status"] = t["status"].get<int32_t>() | 0x100;
    std::ofstream(dir + "/OUTLINE.QDB") << example.dump(1);
    Start(dir + "/OUTLINE.QDB");

    U().ClickMenu(Main().M_FSI(1));
    Function(4);
    const int32_t c4 = Component("C4");
    Click(2905000, 5200000);
    ASSERT_EQ(Command().CommandState, layed::kMoveComponentState);
    Option(2);
    Click(2905000, 5200000);
    EXPECT_EQ(Command().CommandState, 0);
    EXPECT_NE(O_GetStatus(L_Component(c4)) & 2, 0);

    U().ClickMenu(Main().M_FSI(5));
    Function(1);
    Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
    ASSERT_EQ(Command().CommandState, 52);
    const std::array<int32_t, 2> a = Command().AnchorPoint;
    Click(a[0] + 254000, a[1]);
    EXPECT_EQ(Command().CommandState, 0);
    EXPECT_EQ(Read("Q2").x, 8400000 + 254000);

    ASSERT_EQ(DB_SaveDataBase((dir + "/SAVED.QDB").c_str()), 1) << DB_GetLastError();
    nlohmann::json saved;
    std::ifstream(dir + "/SAVED.QDB") >> saved;
    for (const auto& t : saved["traces"]) {
      if (t["id"] == -1) {
        EXPECT_EQ((t["status"].get<int32_t>() & 0x100) != 0, noDatumMarks);
      }
    }

    // The square about the outline's first vertex (0, 0) has its left side
    // at x = -78,740, off the board.
    Main().RedrawView();
    const rt::gdi::Image image = rt::gdi::SurfaceImage(Main().ViewPicture.hDC()).value();
    Main().OpenViewContext();
    const auto d = rt::gdi::ToDevice(Main().ViewPicture.hDC(), -78740, 0);
    Main().CloseViewContext();
    ASSERT_TRUE(d.has_value());
    ASSERT_TRUE(d->x >= 1 && d->y >= 1 && d->x + 1 < image.width && d->y + 1 < image.height);
    bool marked = false;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        marked = marked || image.At(d->x + dx, d->y + dy) != image.At(2, 2);
    EXPECT_EQ(marked, !noDatumMarks);
    TearDown();
    SetUp();
  }
}

// Vias made at a layer change, saved so (256 of their status) and opened
// again, are no vias a command has marked: a block deletion of free vias
// takes the free one, a block move carries the one on a trace, and the save
// keeps that one's setting.
TEST_F(BlockMode, AutomaticViasAreTakenAndKeptAsAnyOther) {
  const std::string dir = rt::testing::Fixture::TempRoot();
  ASSERT_NE(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB").c_str()), 0);
  constexpr int32_t kAutomatic = 256 | 2 | 1;
  const int32_t trace = T_CreateTrace(0, 1, 0);
  const int32_t onTrace = V_CreateVia(0, kAutomatic, 6985000, 3683000, 1, KRN_VIA_THROUGH_MASK);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 6731000, 3683000), 2, kWidth),
            0);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA | 1, onTrace, 2, kWidth), 0);
  const int32_t freeVia = V_CreateVia(0, kAutomatic, 7874000, 3683000, 1, KRN_VIA_THROUGH_MASK);
  ASSERT_EQ(DB_SaveDataBase((dir + "/AUTOMATIC.QDB").c_str()), 1) << DB_GetLastError();
  Start(dir + "/AUTOMATIC.QDB");

  Function(4);
  Option(4);
  U().AnswerBox(6);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(V_Via(freeVia), 0);
  ASSERT_NE(V_Via(onTrace), 0);

  Function(1);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  ASSERT_EQ(Command().CommandState, 52);
  const std::array<int32_t, 2> a = Command().AnchorPoint;
  Click(a[0] + 254000, a[1]);
  EXPECT_EQ(Command().CommandState, 0);
  ViaRecord v;
  ASSERT_EQ(V_ReadVia(onTrace, v), 1);
  EXPECT_EQ(v.x, 6985000 + 254000);

  ASSERT_EQ(DB_SaveDataBase((dir + "/SAVED.QDB").c_str()), 1) << DB_GetLastError();
  nlohmann::json saved;
  std::ifstream(dir + "/SAVED.QDB") >> saved;
  ASSERT_EQ(saved["vias"].size(), 1u);
  EXPECT_EQ(saved["vias"][0]["id"], onTrace);
  EXPECT_EQ(saved["vias"][0]["status"].get<int32_t>() & 256, 256);
}

// A block copy, which goes through the block file, keeps each via's
// automatic setting: the copies of an automatic via on the block's traces
// and of a free one have it, the copy of an ordinary via has not.
TEST_F(BlockMode, ACopiedViaKeepsItsAutomaticSetting) {
  Start();
  constexpr int32_t kAutomatic = 256 | 2 | 1;
  const int32_t automatic = V_CreateVia(0, kAutomatic, 4270000, 2000000, 1, KRN_VIA_THROUGH_MASK);
  const int32_t ordinary = V_CreateVia(0, 2 | 1, 4270000, 1800000, 1, KRN_VIA_THROUGH_MASK);
  const int32_t free = V_CreateVia(0, kAutomatic, 3800000, 2700000, 1, KRN_VIA_THROUGH_MASK);
  CopyTracesMeetingAtVias(automatic, ordinary);
  const std::set<int32_t> made{automatic, ordinary, free};
  std::map<std::pair<int32_t, int32_t>, int32_t> copies;
  int32_t cursor = OM_GetFirst(DB_ViaMap());
  for (int32_t id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0); id != 0;
       id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) {
    ViaRecord v;
    if (made.count(id) == 0 && V_ReadVia(id, v) == 1) copies[{v.x - 2540000, v.y}] = v.status & 256;
  }
  EXPECT_EQ(copies, (std::map<std::pair<int32_t, int32_t>, int32_t>{
                        {{4270000, 2000000}, 256}, {{4270000, 1800000}, 0}, {{3800000, 2700000}, 256}}));
}

// Two VCC traces of the block meet at one via, from C6 pin 1 and to U3
// pin 8: the copy drills one via there too, shared by both copied traces.
TEST_F(BlockMode, AViaSharedByTwoTracesOfTheBlockIsCopiedOnce) {
  Start();
  const int32_t via = V_CreateVia(0, 1 | 2, 4270000, 2000000, 1, KRN_VIA_THROUGH_MASK);
  constexpr int32_t dx = 2540000;
  const auto [toVia, fromVia] = CopyTracesMeetingAtVias(via, via);
  ASSERT_EQ(Count(DB_ViaMap()), 2);
  // Both copies end on the one new via.
  std::vector<int32_t> ends;
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0); t != 0;
       t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) {
    TraceVertexRecord r;
    for (int32_t i = T_SearchRecordMaskRef(t, 1, KRN_REC_VIA, 0, r); i > 0 && t != toVia && t != fromVia;
         i = T_SearchRecordMaskRef(t, i + 1, KRN_REC_VIA, 0, r)) {
      EXPECT_EQ(std::pair(r.x, r.y), std::pair(4270000 + dx, 2000000));
      ends.push_back(r.ref);
    }
  }
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0], ends[1]);
  EXPECT_NE(ends[0], via);
}

// A block written, deleted and placed back where it was on its own nets:
// its VCC trace ends on a via that a VCC trace outside the block kept; the
// placed trace takes that via again instead of drilling a second one there.
TEST_F(BlockMode, ABlockPlacedBackOnItsNetsTakesTheViaATraceOutsideItKept) {
  Start();
  const int32_t via = V_CreateVia(0, 1 | 2, 4270000, 2000000, 1, KRN_VIA_THROUGH_MASK);
  const int32_t inside = T_CreateTrace(0, 1, kVcc), outside = T_CreateTrace(0, 1, kVcc);
  ASSERT_NE(T_InsertRecord(inside, -1, KRN_REC_NODE | 1, kC6Pin1Node, 2, kWidth), 0);
  ASSERT_NE(T_InsertRecord(inside, -1, KRN_REC_VIA | 1, via, 2, kWidth), 0);
  ASSERT_NE(T_InsertRecord(outside, -1, KRN_REC_VIA | 1, via, 29, kWidth), 0);
  ASSERT_NE(
      T_InsertRecord(outside, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 5334000, 2000000), 29, kWidth),
      0);
  const std::string file = job_ + "/BACK.ELB";
  Function(9);
  U().AnswerFile(file);
  Box(kBoxLeft, kBoxLow, kBoxRight, kBoxHigh);
  const std::array<int32_t, 2> a = Command().AnchorPoint;
  Function(4);
  Option(0);
  Option(1);
  U().AnswerBox(6);
  Box(kBoxLeft, kBoxLow, kBoxRight, kBoxHigh);
  ASSERT_EQ(T_Trace(inside), 0);
  ASSERT_EQ(Count(DB_ViaMap()), 1);

  Function(10);
  U().AnswerFile(file);
  Click(a[0], a[1]);
  Option(8);
  Click(a[0], a[1]);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Count(DB_ViaMap()), 1);
  const saved_design::Report report = saved_design::CheckSavedDesign(1000);
  EXPECT_TRUE(report.holes.empty()) << report.holes.front().first << " / " << report.holes.front().second;
}

// Two stacked vias at one place, a blind one from the component side to
// layer 3 and one from layer 3 to the solder side, each ending a VCC trace:
// the copy keeps two vias there, each of its own span.
TEST_F(BlockMode, StackedViasOfTwoSpansAtOnePlaceAreCopiedApart) {
  Start();
  constexpr int32_t kUpper = (1 << 2) | (1 << 3), kLower = (1 << 3) | (1 << 29);
  const int32_t upper = V_CreateVia(0, 1 | 2, 4270000, 2000000, 1, kUpper);
  const int32_t lower = V_CreateVia(0, 1 | 2, 4270000, 2000000, 1, kLower);
  CopyTracesMeetingAtVias(upper, lower);
  std::vector<int32_t> spans;
  int32_t cursor = OM_GetFirst(DB_ViaMap());
  for (int32_t id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0); id != 0;
       id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) {
    ViaRecord v;
    if (id != upper && id != lower && V_ReadVia(id, v) != 0) spans.push_back(v.layerMask);
  }
  std::sort(spans.begin(), spans.end());
  EXPECT_EQ(spans, (std::vector<int32_t>{kUpper, kLower}));
}

// A name text made larger and bolder than its package's keeps its size and
// stroke in the copy.
TEST_F(BlockMode, ACopiedComponentsNameTextKeepsItsSize) {
  Start();
  const auto nameText = [](int32_t component) {
    const int32_t k = OA_SearchMask(L_CompTextArray(component), 1, 2);
    EXPECT_GT(k, 0);
    return L_CompText(component, k);
  };
  const int32_t c6Text = nameText(Component("C6"));
  ItemRecord before;
  ASSERT_GE(I_ReadItem(c6Text, before), 1);
  ASSERT_NE(I_ChangeTextSize(c6Text, before.shape1 * 2, before.shape2 * 3), 0);
  ASSERT_NE(I_ChangeItemAttr(c6Text, before.status, before.layerByte, before.style, before.width + 2540), 0);
  Function(8);
  Box(kBoxLeft, kBoxLow, kBoxRight, kBoxHigh);
  ASSERT_EQ(Command().CommandState, 58);
  const std::array<int32_t, 2> a = Command().AnchorPoint;
  Click(a[0] + 2540000, a[1]);
  EXPECT_EQ(Command().CommandState, 0);
  ASSERT_NE(Component("C9"), 0);
  ItemRecord copied;
  ASSERT_GE(I_ReadItem(nameText(Component("C9")), copied), 1);
  EXPECT_EQ(std::pair(copied.shape1, copied.shape2), std::pair(before.shape1 * 2, before.shape2 * 3));
  EXPECT_EQ(copied.width, before.width + 2540);
  EXPECT_EQ(std::pair(copied.x, copied.y), std::pair(before.x, before.y));
}

struct DeleteCase {
  const char* what;
  std::vector<int16_t> options;
  bool component, wholeTrace, partTrace, text, freeVia;
};

class BlockDelete : public BlockMode, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(BlockDelete, DeletesOnlyTheKindsOfItsOptions) {
  const DeleteCase& c = GetParam();
  Start();
  // In the box: R3 and Q2, a whole trace, a text and a free via; a trace
  // leaving the box has its first two bends in it.
  const int32_t whole = T_CreateTrace(0, 1, 0), part = T_CreateTrace(0, 1, 0);
  for (const int32_t x : {6731000, 6985000})
    ASSERT_NE(T_InsertRecord(whole, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, 3683000), 2, kWidth), 0);
  for (const auto& [x, y] : {std::pair{6731000, 3175000}, {7366000, 3175000}, {7366000, 2540000}})
    ASSERT_NE(T_InsertRecord(part, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, y), 2, kWidth), 0);
  const int32_t freeVia = V_CreateVia(0, 1 | 2, 7874000, 3683000, 1, KRN_VIA_THROUGH_MASK);
  PlantText("DEL", 8128000, 3175000);
  Function(4);
  for (const int16_t o : c.options) Option(o);
  U().AnswerBox(6);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Component("R3") != 0, c.component);
  TraceRecord header;
  EXPECT_EQ(T_ReadTrace(whole, header) == 1, c.wholeTrace);
  EXPECT_EQ(T_ReadTrace(part, header) == 1 && header.recordCount == 3, c.partTrace);
  EXPECT_EQ(Texts("DEL") == 1, c.text);
  ViaRecord v;
  EXPECT_EQ(V_ReadVia(freeVia, v) != 0, c.freeVia);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BlockDelete,
                         ::testing::Values(DeleteCase{"components", {0}, false, true, true, true, true},
                                           DeleteCase{"whole traces", {1}, true, false, true, true, true},
                                           DeleteCase{"texts", {3}, true, true, true, false, true},
                                           DeleteCase{"free vias", {4}, true, true, true, true, false},
                                           DeleteCase{"both traces", {1, 2}, true, false, false, true, true},
                                           DeleteCase{"no option", {}, true, true, true, true, true}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

// Tear drops on C6.1 toward the bend and on U3.8 toward the via of the
// trace: a block deletion takes the drops of the segments it removes and
// keeps the others (deleting the bend leaves C6.1's segment running to the
// via, which no drop was made for).
TEST_F(BlockMode, DeletedTraceSegmentsTakeTheirTearDropsWithThem) {
  struct Case {
    const char* what;
    int16_t option;
    std::array<int32_t, 4> box;
    std::vector<int32_t> kept;  // the pads whose drops stay
  };
  const std::vector<Case> cases = {
      {"whole traces", 1, {kBoxLeft, kBoxLow, kBoxRight, kBoxHigh}, {}},
      {"the bend of a trace", 2, {3810000, 1905000, 4000000, 2095000}, {kU3Pin8Node}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(PlantTearDrops());
    Function(4);
    Option(c.option);
    U().AnswerBox(6);
    Box(c.box[0], c.box[1], c.box[2], c.box[3]);
    EXPECT_EQ(Command().CommandState, 0);
    TraceRecord header;
    EXPECT_EQ(T_ReadTrace(trace_, header) == 1, c.option == 2);
    EXPECT_EQ(TearDropPads(), c.kept);
    TearDown();
    SetUp();
  }
}

// Tear drops on C6.1 toward the bend and on U3.8 toward the via of the
// trace: a block move, group move or component list that moves C6 takes
// the drops of the segments it stretches or carries off and keeps those of
// the segments left as they were (U3.8's toward the via stays unless the
// block takes U3 and the via too).
TEST_F(BlockMode, MovedComponentsAndTracesTakeTheirTearDropsWithThem) {
  enum How { kBlock, kGroup, kList };
  struct Case {
    const char* what;
    How how;
    std::array<int32_t, 4> box;
    std::vector<int32_t> kept;  // the pads whose drops stay
  };
  const std::array<int32_t, 4> aroundC6 = {3800000, 2300000, 4200000, 2500000};
  const std::vector<Case> cases = {
      {"block of the trace and both components", kBlock, {kBoxLeft, kBoxLow, kBoxRight, kBoxHigh}, {}},
      {"block of C6", kBlock, aroundC6, {kU3Pin8Node}},
      {"group of C6", kGroup, {}, {kU3Pin8Node}},
      {"list of C6", kList, aroundC6, {kU3Pin8Node}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(PlantTearDrops());
    const LayoutComponentRecord c6 = Read("C6");
    switch (c.how) {
      case kBlock: {
        Function(1);
        Box(c.box[0], c.box[1], c.box[2], c.box[3]);
        ASSERT_EQ(Command().CommandState, 52);
        const std::array<int32_t, 2> a = Command().AnchorPoint;
        Click(a[0] + 254000, a[1]);
        break;
      }
      case kGroup: {
        const std::pair<int32_t, int32_t> pin = Pin("C6", 2);
        Function(3);
        Click(pin.first, pin.second);
        ASSERT_EQ(Command().CommandState, 15);
        Option(0);
        Click(pin.first, pin.second);
        ASSERT_EQ(layed::Current().ComponentSelectionStep, 3);
        Click(pin.first + 254000, pin.second);
        break;
      }
      case kList: {
        layed::ComponentListExchange& list = layed::ComponentList();
        list.coordinateMode = layed::kListAbsolute;
        list.show = [&list, &c6] {
          list.entries = {{"C6", c6.x + 254000, c6.y, c6.rotation, 0, 0}};
          list.accepted = true;
        };
        Function(2);
        Box(c.box[0], c.box[1], c.box[2], c.box[3]);
        list = layed::ComponentListExchange{};
        break;
      }
    }
    EXPECT_EQ(Command().CommandState, 0);
    EXPECT_NE(std::pair(Read("C6").x, Read("C6").y), std::pair(c6.x, c6.y)) << "C6 moved";
    EXPECT_EQ(TearDropPads(), c.kept);
    TearDown();
    SetUp();
  }
}

// A deleted component leaves the traces at its pins as free ends; the tear
// drops of its pins go with the pads they widened (C6.1's), by a block
// deletion of components and by the Components mode's deletion alike.
TEST_F(BlockMode, DeletedComponentsTakeTheirPinsTearDropsWithThem) {
  for (const bool block : {true, false}) {
    SCOPED_TRACE(block ? "block deletion" : "Components mode deletion");
    ASSERT_NO_FATAL_FAILURE(PlantTearDrops());
    if (block) {
      Function(4);
      Option(0);
      U().AnswerBox(6);
      Box(3800000, 2300000, 4200000, 2500000);
    } else {
      U().ClickMenu(Main().M_FSI(1));
      Function(5);
      U().AnswerPopup("M_Yes", -1, "Delete C6?");
      const LayoutComponentRecord c6 = Read("C6");
      Click(c6.x, c6.y);
    }
    EXPECT_EQ(Command().CommandState, 0);
    EXPECT_EQ(Component("C6"), 0);
    TraceRecord header;
    EXPECT_EQ(T_ReadTrace(trace_, header), 1);
    EXPECT_EQ(TearDropPads(), std::vector<int32_t>{kU3Pin8Node});
    TearDown();
    SetUp();
  }
}

// The Traces mode's "Clear All Traces" takes the board's tear drops with the
// traces and vias they widened: left, the pads' drops pointed along copper
// that is gone and the via's lay in empty board.
TEST_F(BlockMode, ClearingAllTracesTakesEveryTearDrop) {
  ASSERT_NO_FATAL_FAILURE(PlantTearDrops(true));
  U().ClickMenu(Main().M_FSI(2));
  Function(8);
  if (!Main().F_OST(6).Value()) Option(6);
  U().AnswerBox(6);
  Click(2540000, 7620000);
  TraceRecord header;
  EXPECT_EQ(T_ReadTrace(trace_, header), 0);
  EXPECT_EQ(Count(DB_ViaMap()), 0);
  EXPECT_EQ(TearDropPads(), std::vector<int32_t>{});
}

// A via dragged in the Traces mode takes away its own tear drops and U3.8's
// toward it (the segments they lay along have moved); C6.1's, toward the
// bend, stays.
TEST_F(BlockMode, ADraggedViaTakesTheTearDropsAlongItsSegments) {
  ASSERT_NO_FATAL_FAILURE(PlantTearDrops(true));
  U().ClickMenu(Main().M_FSI(2));
  Function(9);
  for (const int16_t o : {0, 3})
    if (Main().F_OST(o).Value()) Option(o);
  Click(4270000, 2000000);
  ASSERT_EQ(Command().CommandState, 38);
  Click(4270000, 2254000);
  EXPECT_EQ(Command().CommandState, 0);
  ViaRecord v;
  ASSERT_NE(V_ReadVia(via_, v), 0);
  EXPECT_NE(std::pair(v.x, v.y), std::pair(4270000, 2000000)) << "moved";
  EXPECT_EQ(TearDropPads(), std::vector<int32_t>{kC6Pin1Node});
}

// A via given the current via type in the Traces mode (via function with
// option 3) loses the tear drops made for its old, wider pad, whose bases
// would jut out sideways past its new one; the pins' drops toward it stay.
TEST_F(BlockMode, AViaOfAnotherTypeLosesTheTearDropsOfItsOldPad) {
  Start();
  PlantTraceViaAndText();
  ASSERT_NE(V_ChangeViaPadStack(via_, 7), 0);
  layed::TearDropOptions() = frame::kDefaultTearDrop;
  layed::TearDropOptions().onSmdPads = 1;
  layed::TearDropOptions().onVias = 1;
  layed::PlaceTearDrops(2, 0, 0);
  ASSERT_EQ(TearDropPads(), (std::vector<int32_t>{-via_, -via_, kC6Pin1Node, kU3Pin8Node}));
  layed::Vias().viaPadStack = 1;
  U().ClickMenu(Main().M_FSI(2));
  Function(9);
  for (const int16_t o : {0, 3})
    if (Main().F_OST(o).Value() != (o == 3)) Option(o);
  Click(4270000, 2000000);
  EXPECT_EQ(Command().CommandState, 0);
  ViaRecord v;
  ASSERT_NE(V_ReadVia(via_, v), 0);
  EXPECT_EQ(v.padStack, 1);
  EXPECT_EQ(TearDropPads(), (std::vector<int32_t>{kC6Pin1Node, kU3Pin8Node}));
}

// A block that takes only one end of an arc (the other end is a pin of a
// component outside it): the arc is fitted to its new ends, keeping its
// sweep and direction, so that both ends stay on its circle; the view draws
// to the ends and the film to the circle, which parted there.
struct PartArcCase {
  const char* what;
  bool pinFirst;
  bool turned;
  bool clockwise;
};

class BlockPartArc : public BlockMode, public ::testing::WithParamInterface<PartArcCase> {};

TEST_P(BlockPartArc, KeepsBothEndsOnTheCircle) {
  const PartArcCase& c = GetParam();
  Start();
  // R5's pin 1 (outside the row box) and a bend point inside it, joined by
  // a half circle.
  int32_t net = 0;
  N_SetNodeView(1);
  const int32_t node = N_FindCompEntry(Component("R5"), 1, net);
  ASSERT_NE(node, 0);
  const auto [px, py] = Pin("R5", 1);
  const int32_t bx = px + 508000, by = 3429000;
  const int32_t trace = T_CreateTrace(0, 1, net);
  const int32_t bend = T_CreateBendPoint(0, 1, bx, by);
  const auto vertex = [&](bool pin) {
    return pin ? T_InsertRecord(trace, -1, KRN_REC_NODE | 1, node, 2, kWidth)
               : T_InsertRecord(trace, -1, KRN_REC_BEND | 1, bend, 2, kWidth);
  };
  ASSERT_NE(vertex(c.pinFirst), 0);
  const int32_t ax = c.pinFirst ? px : bx, ay = c.pinFirst ? py : by;
  const int32_t ex = c.pinFirst ? bx : px, ey = c.pinFirst ? by : py;
  const int32_t dx = (ex - ax) / 2, dy = (ey - ay) / 2;
  const auto radius = static_cast<int32_t>(std::lround(std::hypot(dx, dy)));
  ASSERT_NE(T_InsertArcRecord(trace, -1, c.clockwise ? KRN_REC_CLOCKWISE : 0, dx, dy, radius), 0);
  ASSERT_NE(vertex(!c.pinFirst), 0);

  Function(1);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  ASSERT_EQ(Command().CommandState, 52);
  const std::array<int32_t, 2> a = Command().AnchorPoint;
  if (c.turned) Option(0);
  Click(a[0] + 254000, a[1] - 127000);
  ASSERT_EQ(Command().CommandState, 0);

  layedtest::HalfCircleTrace t;
  ASSERT_TRUE(layedtest::ReadHalfCircleTrace(trace, t));
  const TraceVertexRecord &start = t.start, &arc = t.arc, &end = t.end;
  EXPECT_EQ(arc.flags & KRN_REC_CLOCKWISE, c.clockwise ? KRN_REC_CLOCKWISE : 0);
  // The pin stayed, the bend point moved.
  const TraceVertexRecord& pin = c.pinFirst ? start : end;
  EXPECT_EQ(std::pair(pin.x, pin.y), std::pair(px, py));
  layedtest::ExpectStillAHalfCircle(t);
}

INSTANTIATE_TEST_SUITE_P(Ends, BlockPartArc,
                         ::testing::Values(PartArcCase{"pin_first", true, false, false},
                                           PartArcCase{"pin_last", false, false, true},
                                           PartArcCase{"pin_first_turned", true, true, true},
                                           PartArcCase{"pin_last_turned", false, true, false}),
                         [](const ::testing::TestParamInfo<PartArcCase>& info) { return info.param.what; });

TEST_F(BlockMode, LockAndUnlockByBoxNameEachComponent) {
  Start();
  Function(5);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  EXPECT_NE(Read("R3").status & 32, 0);
  EXPECT_NE(Read("Q2").status & 32, 0);
  EXPECT_EQ(Read("R2").status & 32, 0);
  // The end of the command leaves the last component's lock to be read.
  EXPECT_EQ(Main().F_MsgLine.Caption(), " Q2 Locked");
  Function(6);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  EXPECT_EQ(Read("R3").status & 32, 0);
  EXPECT_EQ(Main().F_MsgLine.Caption(), " Q2 Unlocked");
}

// Markers 0 and 1 placed beforehand move the block by exactly their
// difference wherever the click lands; marker 0 alone centres it there.
TEST_F(BlockMode, MarkersGiveTheMoveVectorWhateverThePointerDoes) {
  Start();
  auto& markers = layed::Options().markers;
  markers[0] = {0, -1, 2540000, 2540000};
  markers[1] = {0, -1, 2794000, 2413000};
  const LayoutComponentRecord r3 = Read("R3");
  Function(1);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  ASSERT_EQ(Command().CommandState, 52);
  Click(1270000, 6350000);
  EXPECT_EQ(Command().CommandState, 0);
  const LayoutComponentRecord moved = Read("R3");
  EXPECT_EQ(std::pair(moved.x, moved.y), std::pair(r3.x + 254000, r3.y - 127000));

  markers[1] = {};
  Function(1);
  Box(kRowLeft + 254000, kRowLow - 127000, kRowRight + 254000, kRowHigh - 127000);
  ASSERT_EQ(Command().CommandState, 52);
  const std::array<int32_t, 2> centre = Command().AnchorPoint;
  Click(1270000, 6350000);
  const LayoutComponentRecord centred = Read("R3");
  EXPECT_EQ(std::pair(centred.x, centred.y),
            std::pair(moved.x + 2540000 - centre[0], moved.y + 2540000 - centre[1]));
  markers = {};
}

TEST_F(BlockMode, ACopyGoesThroughTheJobFolderAndAnEmptyBoxWritesNothing) {
  Start();
  Function(8);
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  ASSERT_EQ(Command().CommandState, 58);
  const std::string copyFile = job_ + "/$LBCOPY$.$$$";
  EXPECT_TRUE(std::filesystem::exists(copyFile));
  Click(2540000, 7620000);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_NE(Component("R14"), 0);
  EXPECT_NE(Component("Q3"), 0);
  // An empty box: no file, no placement.
  std::filesystem::remove(copyFile);
  Function(8);
  Box(9652000, 7366000, 9906000, 7620000);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_FALSE(std::filesystem::exists(copyFile));
  // Cancel in the save dialog writes nothing.
  Function(9);
  U().CancelFile();
  Box(kRowLeft, kRowLow, kRowRight, kRowHigh);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_TRUE(std::filesystem::is_empty(job_));
}

// A bad block file is refused whole, naming its line: a field that is no
// number, and a via on no copper layer (which would otherwise go into the
// buried-via spans and the drill output as a hole through nothing).
TEST_F(BlockMode, ABadBlockFileIsRefusedNamingFileAndLineAndChangesNothing) {
  Start();
  const struct {
    const char* what;
    std::string text;
    int32_t line;
  } cases[] = {
      {"a field not a number",
       "090, 1000, 1000\r\n\r\n600,#1,R1,RES-0805,none, 1, 0, 0, 0, 0, 0, 0\r\n\r\n500, 12,x\r\n\r\n999\r\n",
       5},
      {"a free via on layer 0 alone", "090, 1000, 1000\r\n\r\n500, 0, 0, 1, 1, 0\r\n\r\n999\r\n", 3},
      {"a trace via on layer 31 alone",
       "090, 1000, 1000\r\n\r\n700,#3,VCC\r\n\r\n701, 5, 2, 20000, 0, 0, 0\r\n\r\n"
       "701, 9, 2, 20000, 0, 100000, 0, 1,-2147483648, 0\r\n\r\n999\r\n",
       7},
  };
  const std::string file = job_ + "/BAD.ELB";
  const auto counts = [] {
    return std::array<int32_t, 3>{Count(DB_LayCompMap()), Count(DB_ViaMap()), Count(DB_TraceMap())};
  };
  const std::array<int32_t, 3> before = counts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(PlaceBlockFile(file, c.text));
    ASSERT_FALSE(U().Boxes().empty());
    const std::string message = U().Boxes().back().prompt;
    EXPECT_NE(message.find("BAD.ELB, line " + std::to_string(c.line) + ":"), std::string::npos) << message;
    EXPECT_EQ(counts(), before);
  }
}

// A block file the design cannot take whole, found out only while it is
// placed (a part the libraries lack, a pin the package lacks or given on
// two nets), is stopped with its message and takes back all it made: the
// components, nets, traces, vias and texts placed before the stop.
TEST_F(BlockMode, ABlockStoppedWhilePlacedLeavesTheDesignAsItWas) {
  Start();
  // R1 with a net and its trace to a via, a free via and a text, then the
  // record that stops the load.
  const std::string made =
      "090, 1000, 1000\r\n\r\n600,#1,R1,RES-0805,none, 1, 0, 0, 0, 0, 0, 0\r\n\r\n"
      "300,#7,BLKNET, 4\r\n\r\n301,#1, 1\r\n\r\n700,#7,BLKNET\r\n\r\n"
      "701, 3, 2, 20000, 0,#1, 1, 0, 0\r\n\r\n701, 9, 2, 20000, 0, 200000, 0\r\n\r\n"
      "500, 0, 400000\r\n\r\n800, 1, 0, 2, 0, 0, 0, 0, 12700, 12700, 0, 300000,BLKTEXT\r\n\r\n";
  const struct {
    const char* what;
    std::string stop;
  } cases[] = {
      {"a part the libraries lack", "600,#2,R2,NO-SUCH-PART,none, 1, 0, 300000, 0, 0, 0, 0\r\n\r\n"},
      {"a pin the package lacks", "300,#8,BLKNET2, 4\r\n\r\n301,#1, 99\r\n\r\n"},
      {"a pin given on two nets", "300,#8,BLKNET2, 4\r\n\r\n301,#1, 1\r\n\r\n"},
  };
  const std::string file = job_ + "/STOPS.ELB";
  const auto counts = [] {
    return std::array<int32_t, 6>{Count(DB_LayCompMap()),   Count(DB_NetMap()),
                                  Count(DB_TraceMap()),     Count(DB_ViaMap()),
                                  Count(DB_BendPointMap()), OA_GetCount(DB_LayoutTextArray())};
  };
  const std::array<int32_t, 6> before = counts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(PlaceBlockFile(file, made + c.stop + "999\r\n"));
    EXPECT_FALSE(U().Boxes().empty());
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(Texts("BLKTEXT"), 0);
    EXPECT_EQ(OM_FindName(DB_NetMap(), "BLKNET"), 0);
  }
}

TEST_F(BlockMode, AGroupMovesByThePointMinusItsPickedPinWithoutDroppedOrLockedMembers) {
  Start();
  O_Mask(L_Component(Component("Q1")), 32, 32);
  const LayoutComponentRecord r2 = Read("R2"), r3 = Read("R3"), q1 = Read("Q1");
  const std::pair<int32_t, int32_t> base = Pin("R2", 1);
  Function(3);
  for (const char* name : {"R2", "R3", "R3", "Q1"}) {
    const std::pair<int32_t, int32_t> p = Pin(name, 1);
    Click(p.first, p.second);
  }
  ASSERT_EQ(Command().CommandState, 15);
  EXPECT_EQ(U().Beeps().size(), 1u) << "the locked Q1 is refused";
  Option(0);
  Click(base.first, base.second);
  ASSERT_EQ(layed::Current().ComponentSelectionStep, 3);
  // A point on the snap grid: the pin moves onto it.
  const int32_t tx = 6985000, ty = 4699000;
  Click(tx, ty);
  EXPECT_EQ(Command().CommandState, 0);
  const LayoutComponentRecord moved = Read("R2");
  EXPECT_EQ(std::pair(moved.x, moved.y), std::pair(r2.x + tx - base.first, r2.y + ty - base.second));
  EXPECT_EQ(std::pair(Read("R3").x, Read("R3").y), std::pair(r3.x, r3.y));
  EXPECT_EQ(std::pair(Read("Q1").x, Read("Q1").y), std::pair(q1.x, q1.y));
}

TEST_F(BlockMode, APositionSwapKeepsEachSideAndRotation) {
  Start();
  const int32_t r2 = Component("R2");
  ASSERT_NE(L_ChangeCompDispAttr(r2, 90000, 1), 0);
  const LayoutComponentRecord before1 = Read("R1"), before2 = Read("R2");
  U().ClickMenu(Main().M_FSI(1));
  Function(4);
  Option(4);
  const std::pair<int32_t, int32_t> p1 = Pin("R1", 1), p2 = Pin("R2", 1);
  Click(p1.first, p1.second);
  ASSERT_EQ(Command().CommandState, 17);
  Click(p2.first, p2.second);
  EXPECT_EQ(Command().CommandState, 0);
  const LayoutComponentRecord after1 = Read("R1"), after2 = Read("R2");
  EXPECT_EQ(std::tuple(after1.x, after1.y, after1.rotation, after1.status & 2),
            std::tuple(before2.x, before2.y, 0, 0));
  EXPECT_EQ(std::tuple(after2.x, after2.y, after2.rotation, after2.status & 2),
            std::tuple(before1.x, before1.y, 90000, 2));
}

TEST_F(BlockMode, TwoPinsOfTwoComponentsSwapTheirNets) {
  Start();
  const std::string a = PinNet("R1", 1), b = PinNet("R3", 1);
  ASSERT_NE(a, b);
  U().ClickMenu(Main().M_FSI(2));
  Function(1);
  Option(1);
  const std::pair<int32_t, int32_t> p1 = Pin("R1", 1), p3 = Pin("R3", 1);
  Click(p1.first, p1.second);
  ASSERT_EQ(Command().CommandState, 98);
  Click(p3.first, p3.second);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(PinNet("R1", 1), b);
  EXPECT_EQ(PinNet("R3", 1), a);
}

TEST_F(BlockMode, ComponentListsMakeComponentsAtTheDatumAndListABoxInTheChosenMode) {
  Start();
  if (frame::Startup().displayUnit != 1) U().ClickMenu(Main().M_Mm);
  layed::ComponentListExchange& list = layed::ComponentList();
  const std::array<int32_t, 2> datum = {layed::Board().boardFrame[0], layed::Board().boardFrame[1]};
  // The dialog's entries of "U9,s,SOIC8".
  list.show = [&list] {
    list.entries = {{"U9", 0, 0, 0, layed::kListPackage, OM_FindName(DB_SymbMap(), "SOIC8")}};
    list.accepted = true;
  };
  layed::CreateComponentsFromList();
  const LayoutComponentRecord u9 = Read("U9");
  EXPECT_EQ(std::tuple(u9.x, u9.y, u9.rotation, u9.status & 2), std::tuple(datum[0], datum[1], 0, 0));

  // R2 at the datum plus (254,000, 0), turned 90 degrees, listed from the
  // datum; the edited entry moves it.
  const int32_t r2 = Component("R2");
  ASSERT_NE(O_ChangePosition(L_Component(r2), datum[0] + 254000, datum[1]), 0);
  ASSERT_NE(L_ChangeCompDispAttr(r2, 90000, 0), 0);
  std::string listed;
  list.coordinateMode = layed::kListBoardDatum;
  list.show = [&] {
    listed = list.text;
    list.entries = {{"R2", datum[0] + 508000, datum[1] + 127000, 180000, 0, 0}};
    list.accepted = true;
  };
  Function(2);
  Box(datum[0] + 127000, datum[1] + 127000, datum[0] + 381000, datum[1]);
  EXPECT_EQ(listed, "R2,2.540,0.000, 90,B\r\n@END\r\n");
  const LayoutComponentRecord moved = Read("R2");
  EXPECT_EQ(std::tuple(moved.x, moved.y, moved.rotation),
            std::tuple(datum[0] + 508000, datum[1] + 127000, 180000));
  list = layed::ComponentListExchange{};
}

// The list shows each place to the last database unit: accepted untouched,
// in either unit and any mode, it leaves every component where it was, also
// one off both units' grids.
TEST_F(BlockMode, AnUntouchedComponentListLeavesEveryComponentInPlace) {
  Start();
  const auto places = [] {
    std::vector<std::tuple<std::string, int32_t, int32_t, int32_t>> all;
    const int32_t map = DB_LayCompMap();
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
      LayoutComponentRecord r;
      if (id > 0 && L_ReadComponent(id, r) != 0)
        all.emplace_back(frame::ReadCString(r.name), r.x, r.y, r.rotation);
    }
    return all;
  };
  layed::UpdateBoardFrame();
  const std::array<int32_t, 4> frame = layed::Board().boardFrame;
  const int32_t r2 = OM_FindName(DB_LayCompMap(), "R2");
  ASSERT_NE(O_ChangePosition(L_Component(r2), frame[0] + 1234567, frame[1] + 2345671), 0);
  const auto before = places();
  ASSERT_EQ(before.size(), 29u);
  layed::ComponentListExchange& list = layed::ComponentList();
  for (const bool mm : {false, true}) {
    U().ClickMenu(mm ? Main().M_Mm : Main().M_Inches);
    for (const int32_t mode : {layed::kListAbsolute, layed::kListBoardDatum, layed::kListReference}) {
      SCOPED_TRACE(std::to_string(mode) + (mm ? " mm" : " inch"));
      list.coordinateMode = mode;
      bool shown = false;
      U().OnShown("LAYBTEXT", [&shown](rt::Form& f) {
        shown = true;
        U().Click(static_cast<layed::LAYBTEXT&>(f).F_Accept);
      });
      Function(2);
      Box(frame[0] + 1000, frame[1] + 1000, frame[2] - 1000, frame[3] - 1000);
      EXPECT_TRUE(shown);
      EXPECT_EQ(places(), before);
    }
  }
}

}  // namespace

// Names as a design from elsewhere may carry them: one of 19 characters
// beside one of its first 15. The line of the long name, edited, moves that
// component and no other.
TEST_F(BlockMode, AnEditedListLineMovesTheComponentOfItsLongName) {
  Start();
  if (frame::Startup().displayUnit != 1) U().ClickMenu(Main().M_Mm);
  const std::string longName = "R2_FILTER_NETWORK_A", cutName = longName.substr(0, 15);
  ASSERT_NE(O_Rename(L_Component(Component("R2")), longName.c_str()), 0);
  ASSERT_NE(O_Rename(L_Component(Component("R3")), cutName.c_str()), 0);
  const LayoutComponentRecord cut = Read(cutName.c_str());
  layed::ComponentList().coordinateMode = layed::kListAbsolute;
  U().OnShown("LAYBTEXT", [&](rt::Form& f) {
    auto& form = static_cast<layed::LAYBTEXT&>(f);
    std::string text = form.F_TxtBuffer.Text();
    const size_t at = text.find(longName + ",");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, text.find("\r\n", at) - at, longName + ",10,20,90,A");
    form.F_TxtBuffer.SetText(text);
    U().Click(form.F_Accept);
  });
  layed::UpdateBoardFrame();
  const std::array<int32_t, 4> frame = layed::Board().boardFrame;
  Function(2);
  Box(frame[0] + 1000, frame[1] + 1000, frame[2] - 1000, frame[3] - 1000);
  const LayoutComponentRecord moved = Read(longName.c_str()), kept = Read(cutName.c_str());
  EXPECT_EQ(std::tuple(moved.x, moved.y, moved.rotation), std::tuple(1000000, 2000000, 90000));
  EXPECT_EQ(std::tuple(kept.x, kept.y, kept.rotation), std::tuple(cut.x, cut.y, cut.rotation));
}

// The Ref.Point mode measures from the reference point set in the view
// (Shift+R, typed 1,2 from the board datum in millimetres): the list shows
// R2 from there, and a line edited without a mode letter places it from
// there too.
TEST_F(BlockMode, TheRefPointModeMeasuresFromTheViewsReferencePoint) {
  Start();
  if (frame::Startup().displayUnit != 1) U().ClickMenu(Main().M_Mm);
  layed::UpdateBoardFrame();
  const std::array<int32_t, 2> datum = {layed::Board().boardFrame[0], layed::Board().boardFrame[1]};
  U().OnShown("QrtInpBG", [](rt::Form& f) {
    auto& box = static_cast<frame::QrtInpBG&>(f);
    U().SetText(box.InpText, "1,2,D");
    U().Click(box.InpOK);
  });
  Main().ViewPicture.SetFocus();
  U().Key('R', 1);
  ASSERT_NE(layed::Options().markers[layed::kReferenceMarker].set, 0);
  const int32_t r2 = Component("R2");
  ASSERT_NE(O_ChangePosition(L_Component(r2), datum[0] + 254000, datum[1] + 127000), 0);
  ASSERT_NE(L_ChangeCompDispAttr(r2, 90000, 0), 0);
  layed::ComponentList().coordinateMode = layed::kListReference;
  std::string listed;
  U().OnShown("LAYBTEXT", [&listed](rt::Form& f) {
    auto& form = static_cast<layed::LAYBTEXT&>(f);
    const std::string shown = form.F_TxtBuffer.Text();
    listed = shown.substr(0, shown.find("@END"));
    form.F_TxtBuffer.SetText("R2,1,1,0\r\n" + shown.substr(shown.find("@END")));
    U().Click(form.F_Accept);
  });
  Function(2);
  Box(datum[0] + 127000, datum[1] + 254000, datum[0] + 381000, datum[1]);
  EXPECT_EQ(listed, "R2,1.540,-0.730, 90,R\r\n");
  const LayoutComponentRecord moved = Read("R2");
  EXPECT_EQ(std::tuple(moved.x, moved.y, moved.rotation),
            std::tuple(datum[0] + 200000, datum[1] + 300000, 0));
  layed::Options().markers[layed::kReferenceMarker] = {};
}
