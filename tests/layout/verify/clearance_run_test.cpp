// The clearance check run on small boards in the editor: the result lines
// without a test or a layer, the cancel question in pass 0, a malformed
// exchange file, a missing engine and a record that cannot be written each
// ending their pass with nothing left in the design; the copper items
// without the pour outlines and the outlines alone, every item unchanged;
// pours as the film has them against other nets' copper; a block window
// beside more than a hundred faults; a tiny one on a fault of thousands of
// places; and a windowed check that finds a via of a hidden layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "frame/message_box.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/via_padstacks.h"
#include "layout/editing/command_state.h"
#include "layout/editing/state_steps.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/clearance_check.h"
#include "layout/verify/clearance_setup.h"
#include "layout/verify/error_markers.h"
#include "layout/verify/lay_check.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/basic/basic.h"
#include "tests/layout/verify/check_editor_fixture.h"
#include "tests/platform/kernel/design_builders.h"
#include "tests/text_strokes.h"

namespace layedtest {
namespace {

struct Marker {
  int32_t type, layer, x, y;
};

// Package 60 ("PKG") of one pin on a pad stack drilled `hole` with a pad
// disc of `radius` on each of `layers`.
int32_t OnePinPackage(std::initializer_list<uint8_t> layers, int32_t radius, int32_t hole = 0) {
  constexpr int32_t kPackage = 60;
  EXPECT_EQ(S_CreateSymbol(kPackage, "PKG"), kPackage);
  O_Mask(S_Symbol(kPackage), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
  const int32_t stack = S_MakePadStack();
  if (hole != 0) S_ChangePadStackHole(stack, hole, 0);
  for (const uint8_t layer : layers) AddPadDisc(stack, KRN_LAYOUT_LAYER_BYTE + layer, radius);
  OM_Add(S_SymbolPadStackMap(kPackage), stack, 1);
  EXPECT_EQ(S_InsertEntry(kPackage, 0, 0, 0), 1);
  S_ChangeEntryPA(kPackage, 1, 1, 0, 0);
  return kPackage;
}

class ClearanceRun : public CheckEditor {
 protected:
  void SetUp() override {
    CheckEditor::SetUp();
    layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
    s.LayerSelected[2] = s.LayerSelected[29] = 1;
    s.PadToPadTest = s.PadToTraceTest = s.TraceToTraceTest = 1;
    s.PadToPadGap = s.PadToTraceGap = s.TraceToTraceGap = 20320;
    layed::StoreCheckSettings(s);
    shown_ = layed::CheckLink().showMessage;
    layed::CheckLink().showMessage = [this](const std::string& text) {
      messages_.push_back(text);
      shown_(text);
    };
  }
  void TearDown() override {
    layed::CheckLink().showMessage = shown_;
    layed::SetCheckEngineLibraryPath("");
    KRN_SetFileObjectLimit(0);
    CheckEditor::TearDown();
  }
  static int32_t Trace(int32_t net, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t trace = T_CreateTrace(0, 0, net);
    for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y2}})
      T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), layer, 25400);
    return trace;
  }
  // Two free vias of type 1 whose round pads are 5,000 apart: a pad-to-pad
  // error on each layer, midway between them at y 1,000,000. Returns its x.
  static int32_t TwoCloseVias() {
    PadStackRecord record;
    int32_t airGap = 0;
    layed::ReadViaPadStack(1, record, airGap);
    const int32_t size = layed::ViaLayerTable()[2 + 31];
    EXPECT_GT(size, 0);
    EXPECT_EQ(layed::ViaLayerTable()[29 + 31], size);
    EXPECT_NE(V_CreateVia(0, 0, 1000000, 1000000, 1, 0x7FFFFFFE), 0);
    EXPECT_NE(V_CreateVia(0, 0, 1000000 + size + 5000, 1000000, 1, 0x7FFFFFFE), 0);
    return 1000000 + size / 2 + 2500;
  }
  // A copper item of the board, or with `text` a free layout text.
  static void AddItem(const ItemRecord& r, const char* text = nullptr) {
    layed::EnsureBoardSymbols();
    int32_t error = 0, index = 0;
    if (text != nullptr)
      layed::CreateItemInOwner(error, 3, 0, r, text, index);
    else
      layed::CreateItemInOwner(error, 0, layed::Board().copperSymbol, r, "", index);
    ASSERT_EQ(error, 0);
  }
  // A pour area of the net on the layer through the corners, its outline
  // 25,400 wide.
  static void Pour(int32_t net, int32_t layer, std::vector<std::pair<int32_t, int32_t>> corners) {
    layed::EnsureBoardSymbols();
    std::vector<layed::PolygonVertexRecord> points;
    corners.push_back(corners.front());
    for (const auto& [x, y] : corners) points.push_back({0, double(x), double(y)});
    ItemRecord r;
    r.kind = KRN_ITEM_LINE;
    r.status = 0x49;
    r.link = net;
    r.width = kPourOutlineWidth;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    int32_t error = 1, first = 0, last = 0;
    layed::CreatePolylineItems(error, layed::Board().copperSymbol, r, points, first, last);
    ASSERT_EQ(error, 0);
  }
  static void PourBox(int32_t net, int32_t layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Pour(net, layer, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  }
  static constexpr int32_t kPourOutlineWidth = 25400;
  // Via type 1's pads open pours by `gap`.
  static void OpenPoursByViaPads(int32_t gap) {
    PadStackRecord record;
    int32_t airGap = 0, error = 0;
    layed::ReadViaPadStack(1, record, airGap);
    layed::WriteViaPadStack(error, 1, record, gap);
    ASSERT_EQ(error, 0);
  }
  // The pad size of via type 1 on layer 2.
  static int32_t ViaSize() {
    PadStackRecord record;
    int32_t airGap = 0;
    layed::ReadViaPadStack(1, record, airGap);
    return layed::ViaLayerTable()[2 + 31];
  }
  static std::vector<Marker> Markers() {
    std::vector<Marker> m;
    layed::ForEachErrorMarker(0, [&m](const ItemRecord& r) {
      m.push_back({r.link, r.layerByte & 31, r.x, r.y});
    });
    return m;
  }
  // No file object or mark of the run is left.
  static void ExpectNothingLeft() {
    for (const char* prefix : {"@PADFILE", "@TRACEFILE", "@ERRFILE", "@WINFILE"}) {
      int32_t cursor = OM_GetFirst(DB_FileMap());
      EXPECT_EQ(OM_SearchNamePrefix(DB_FileMap(), cursor, prefix), 0) << prefix;
    }
    for (const int32_t map : {DB_ViaMap(), DB_TraceMap(), DB_LayCompMap()})
      for (const int32_t mark : {0x1000, 0x2000, 0x4000}) EXPECT_EQ(OM_FindMask(map, mark, mark), 0) << mark;
    EXPECT_EQ(layed::CheckBusy(), 0);
  }
  struct Placed {
    int32_t x, y, rotation;
  };
  // J1 and J2 of one package (its pin drilled `hole`, `pad` its pad item on
  // layer 2) placed as given in a pour of net A on layer 2, the default
  // clearance 10,000: the check marks each part's hole, J1 near x 1,000,000
  // and J2 near 2,000,000, and leaves nothing behind.
  static void ExpectEachPartsHoleMarked(ItemRecord pad, int32_t hole, const std::array<Placed, 2>& parts,
                                        int32_t tolerance) {
    constexpr int32_t kPackage = 60;
    const int32_t netA = N_CreateNet(0, 4, "A");
    int32_t& defaultGap = frame::Tables().defaultGaps[0];
    const int32_t savedGap = defaultGap;
    defaultGap = 10000;
    ASSERT_EQ(OnePinPackage({}, 0, hole), kPackage);
    pad.status = KRN_PAD_ITEM;
    ASSERT_NE(OA_Add(S_PadStackItemArray(OM_Object(S_SymbolPadStackMap(kPackage), 1)), I_MakeItem(pad)), 0);
    for (size_t k = 0; k < parts.size(); ++k)
      ASSERT_NE(L_CreateComponent(0, k == 0 ? "J1" : "J2", 1, 0, kPackage, 1, parts[k].x, parts[k].y,
                                  parts[k].rotation),
                0);
    PourBox(netA, 2, 500000, 500000, 2500000, 1500000);
    layed::SendCheckCommand(" ", "BrdChk");
    defaultGap = savedGap;
    std::vector<Marker> m = Markers();
    ASSERT_EQ(m.size(), 2U);
    std::sort(m.begin(), m.end(), [](const Marker& a, const Marker& b) { return a.x < b.x; });
    for (size_t k = 0; k < m.size(); ++k) {
      EXPECT_EQ(m[k].layer, 2);
      EXPECT_NEAR(m[k].x, 1000000 * (k + 1), tolerance);
    }
    ExpectNothingLeft();
  }
  bool Shown(const std::string& text) const {
    return std::find(messages_.begin(), messages_.end(), text) != messages_.end();
  }
  static std::string LayerName(int32_t layer) {
    return rt::Trim(frame::LayerTable()[static_cast<size_t>(layer)].Name);
  }

  std::vector<std::string> messages_;
  std::function<void(const std::string&)> shown_;
};

TEST_F(ClearanceRun, BoardCheckMarksBothLayersAndTicksTheType) {
  const int32_t x = TwoCloseVias();
  main_->M_Derr(3).SetChecked(true);
  layed::SendCheckCommand(" ", "BrdChk");
  const std::vector<Marker> m = Markers();
  ASSERT_EQ(m.size(), 2U);
  for (const Marker& e : m) {
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.x, x);
    EXPECT_EQ(e.y, 1000000);
  }
  EXPECT_NE(m[0].layer, m[1].layer);
  EXPECT_TRUE(main_->M_Derr(1).Checked());
  EXPECT_FALSE(main_->M_Derr(3).Checked());
  EXPECT_EQ(main_->F_MsgLine.Caption(), " Clearance Check Completed");
  ExpectNothingLeft();
  // A second check starts by removing the markers of the first.
  layed::SendCheckCommand(" ", "BrdChk");
  EXPECT_EQ(Markers().size(), 2U);
}

// Block Edit's function 0: without its option a block window from the click
// to the next one, checked alone; with it the whole board at once.
// A trace's arc of radius 300,000 from 10 to 80 degrees and, beside the
// middle of its chord from 45 to 47.5 degrees (its steps of 5 degrees cut in
// two; the chord lies 71 inside the arc there), a free via one unit closer
// to the arc's copper than the gap: one error there; one unit beyond the
// gap: none.
TEST_F(ClearanceRun, ViaBesideAnArcOfATraceIsMeasuredFromTheArc) {
  PadStackRecord record;
  int32_t airGap = 0;
  layed::ReadViaPadStack(1, record, airGap);
  const int32_t via = layed::ViaLayerTable()[2 + 31];
  constexpr int32_t kCentre = 2000000, kR = 300000, kWidth = 25400;
  const auto at = [](double radius, double degrees) {
    return std::pair{static_cast<int32_t>(std::lround(kCentre + radius * std::cos(degrees * M_PI / 180))),
                     static_cast<int32_t>(std::lround(kCentre + radius * std::sin(degrees * M_PI / 180)))};
  };
  const auto [ax, ay] = at(kR, 10);
  const int32_t net = N_CreateNet(0, 0, "ARC");
  const int32_t trace = Trace(net, 2, ax, ay, at(kR, 80).first, at(kR, 80).second);
  ASSERT_NE(T_InsertArcRecord(trace, 2, 0, kCentre - ax, kCentre - ay, kR), 0);
  for (const int32_t beyond : {-1, 1}) {
    SCOPED_TRACE(beyond);
    const double reach = kR + kWidth / 2.0 + 20320 + beyond + via / 2.0;
    const auto [vx, vy] = at(reach, 46.25);
    const int32_t id = V_CreateVia(0, 0, vx, vy, 1, 1 << 2);
    ASSERT_NE(id, 0);
    layed::SendCheckCommand(" ", "BrdChk");
    const std::vector<Marker> m = Markers();
    if (beyond > 0) {
      EXPECT_TRUE(m.empty());
    } else {
      ASSERT_EQ(m.size(), 1U);
      EXPECT_EQ(m[0].type, 3);
      const auto [mx, my] = at(kR + kWidth / 2.0 + 20320 / 2.0, 46.25);
      EXPECT_LE(std::hypot(m[0].x - mx, m[0].y - my), 300);
    }
    ASSERT_NE(OM_Delete(DB_ViaMap(), id), 0);
  }
}

// A trace's arc of the largest radius the editor offers, 2,540,000, from
// 7.4 to 60 degrees: its start angle makes steps of 7.4 degrees, whose
// chords lie up to 5,294 inside it. A free via inside the arc beside the
// middle of the step from 29.6 to 37 degrees, and one outside beside the
// step's end at 29.6 degrees, each one unit closer to the arc's copper than
// the gap (a marker) or 300 beyond it (none: the chords checked reach at
// most 254 beyond the arc's copper).
TEST_F(ClearanceRun, ViasBesideALargeArcAreMeasuredFromTheArc) {
  const double via = ViaSize();
  constexpr double kCentre = 5000000, kR = 2540000, kWidth = 25400, kGap = 20320;
  const auto at = [](double radius, double degrees) {
    return std::pair{static_cast<int32_t>(std::lround(kCentre + radius * std::cos(degrees * M_PI / 180))),
                     static_cast<int32_t>(std::lround(kCentre + radius * std::sin(degrees * M_PI / 180)))};
  };
  const std::pair<int32_t, int32_t> from = at(kR, 7.4), to = at(kR, 60);
  const int32_t trace = Trace(N_CreateNet(0, 0, "ARC"), 2, from.first, from.second, to.first, to.second);
  ASSERT_NE(T_InsertArcRecord(trace, 2, 0, static_cast<int32_t>(kCentre) - from.first,
                              static_cast<int32_t>(kCentre) - from.second, static_cast<int32_t>(kR)),
            0);
  struct Place {
    double side;  // -1 inside the arc, 1 outside
    double degrees;
  };
  for (const Place& p : {Place{-1, 33.3}, Place{1, 29.6}})
    for (const double beyond : {-1.0, 300.0}) {
      SCOPED_TRACE(testing::Message() << p.side << " " << beyond);
      const std::pair<int32_t, int32_t> v =
          at(kR + p.side * (kWidth / 2 + kGap + beyond + via / 2), p.degrees);
      const int32_t id = V_CreateVia(0, 0, v.first, v.second, 1, 1 << 2);
      ASSERT_NE(id, 0);
      layed::SendCheckCommand(" ", "BrdChk");
      const std::vector<Marker> m = Markers();
      ASSERT_EQ(m.size(), beyond < 0 ? 1U : 0U);
      if (beyond < 0) {
        EXPECT_EQ(m[0].type, 3);
      }
      ASSERT_NE(OM_Delete(DB_ViaMap(), id), 0);
    }
}

// A pin drilled 100,000 with pads of 120,000 on layers 2 and 29 only, and a
// via whose pad stack has no pad on layer 3; on layer 3 each has a pad of
// 120,000 set 600,000 below its hole, which covers no part of it. On layer
// 3 a trace of another net passes each hole one unit closer than the gap
// (an error at each) or one unit beyond it (none). The plated holes go
// through layer 3.
TEST_F(ClearanceRun, DrilledHolesAreCopperOnLayersWithoutTheirPads) {
  constexpr int32_t kPackage = 60, kHole = 100000, kGap = 20320, kWidth = 25400;
  ASSERT_EQ(OnePinPackage({2, 29}, 60000, kHole), kPackage);
  ASSERT_NE(L_CreateComponent(0, "J1", 1, 0, kPackage, 1, 1000000, 1000000, 0), 0);
  PadStackRecord record;
  int32_t airGap = 0, error = 0;
  layed::ReadViaPadStack(2, record, airGap);
  ASSERT_GT(record.holeDiameter, 0);
  layed::ViaLayerTable()[3 + 31] = 0;
  layed::WriteViaPadStack(error, 2, record, airGap);
  ASSERT_EQ(error, 0);
  ASSERT_NE(V_CreateVia(0, 0, 3000000, 1000000, 2, -1), 0);
  for (const int32_t padStack :
       {OM_Object(S_SymbolPadStackMap(kPackage), 1), OM_Object(DB_PadStackMap(), 2)}) {
    ItemRecord below = MakeItemRecord(KRN_ITEM_CIRCLE, 0, -600000, KRN_LAYOUT_LAYER_BYTE + 3, 0, 60000, 0);
    below.status = KRN_PAD_ITEM;
    below.style = KRN_ITEM_FILLED;
    ASSERT_NE(OA_Add(S_PadStackItemArray(padStack), I_MakeItem(below)), 0);
  }
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.LayerSelected = {};
  s.LayerSelected[3] = 1;
  layed::StoreCheckSettings(s);
  for (const int32_t beyond : {-1, 1}) {
    SCOPED_TRACE(beyond);
    const int32_t pinY = 1000000 + kHole / 2 + kGap + beyond + kWidth / 2;
    const int32_t viaY = 1000000 + record.holeDiameter / 2 + kGap + beyond + kWidth / 2;
    const int32_t traces[] = {Trace(0, 3, 500000, pinY, 1500000, pinY),
                              Trace(0, 3, 2500000, viaY, 3500000, viaY)};
    layed::SendCheckCommand(" ", "BrdChk");
    const std::vector<Marker> m = Markers();
    if (beyond > 0) {
      EXPECT_TRUE(m.empty());
    } else {
      ASSERT_EQ(m.size(), 2U);
      for (const Marker& e : m) {
        EXPECT_EQ(e.type, 3);
        EXPECT_EQ(e.layer, 3);
        EXPECT_TRUE(e.x == 1000000 || e.x == 3000000) << e.x;
      }
    }
    for (const int32_t t : traces) ASSERT_NE(OM_Delete(DB_TraceMap(), t), 0);
  }
}

// In a pour of net A, two parts of one package whose pin is a ring of radius
// 20,000, 25 wide, of film gap 30,000, drilled 100,025: the hole reaches
// 30,000 past the ring's copper, where the ring's opening (100,025 across)
// only just reaches, so the film opens the hole by the clearance of its own
// (10,000). The check measures the pour against each part's hole, wherever
// the part lies, and finds it too close.
TEST_F(ClearanceRun, EachPinsHoleReachingPastItsPadGetsItsOwnOpening) {
  ItemRecord ring = MakeItemRecord(KRN_ITEM_CIRCLE, 0, 0, KRN_LAYOUT_LAYER_BYTE + 2, 0, 20000, 0);
  ring.width = 25;
  ring.gap = 30000;
  ExpectEachPartsHoleMarked(ring, 100025, {{{1000000, 1000000, 0}, {2000001, 1000001, 0}}}, 100000);
}

// In a pour of net A, parts of one package whose pin is a 1 x 5 mm pad of
// film gap 30,000, drilled 2 mm, turned 30 and 45 degrees: the pad's frame
// holds the hole, but the hole reaches 0.5 mm past the pad's long sides,
// past the pad's opening. The film opens the hole by the default clearance
// of 10,000 there, and the check, measuring the pour as the film has it,
// finds it too close at each part's hole.
TEST_F(ClearanceRun, TheHoleOfATurnedPinReachingPastItsPadIsMeasuredAsOnTheFilm) {
  ItemRecord pad =
      MakeItemRecord(KRN_ITEM_RECTANGLE, -50000, -250000, KRN_LAYOUT_LAYER_BYTE + 2, 0, 100000, 500000);
  pad.style = KRN_ITEM_FILLED;
  pad.gap = 30000;
  ExpectEachPartsHoleMarked(pad, 200000, {{{1000000, 1000000, 30000}, {2000000, 1000000, 45000}}}, 150000);
}

// A surface pad (no hole) whose pad stack also has items on layers 3 and 29,
// on a part of the component side and one of the solder side, each with
// traces of other nets across it on layers 2, 3 and 29: the pad is copper on
// the outer layer of its side alone (as the films plot it), so one marker
// each, on layer 2 and on layer 29.
TEST_F(ClearanceRun, ASurfacePadIsCopperOnItsSidesOuterLayerAlone) {
  constexpr int32_t kPackage = 60;
  ASSERT_EQ(OnePinPackage({2, 3, 29}, 60000), kPackage);
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.LayerSelected[3] = 1;
  layed::StoreCheckSettings(s);
  for (const int32_t side : {0, KRN_COMP_SOLDER_SIDE}) {
    const int32_t x = side == 0 ? 1000000 : 3000000;
    ASSERT_NE(L_CreateComponent(0, side == 0 ? "U1" : "U2", 1 | side, 0, kPackage, 1, x, 1000000, 0), 0);
    for (const int32_t layer : {2, 3, 29})
      Trace(N_CreateNet(0, 4, ("N" + std::to_string(x + layer)).c_str()), layer, x - 500000, 1000000,
            x + 500000, 1000000);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  std::vector<std::pair<int32_t, int32_t>> found;
  for (const Marker& m : Markers()) found.emplace_back(m.x, m.layer);
  std::sort(found.begin(), found.end());
  const std::vector<std::pair<int32_t, int32_t>> expected = {{1000000, 2}, {3000000, 29}};
  EXPECT_EQ(found, expected);
}

// An oblong pad drawn in its pad stack as a line, 100,000 long and 60,000
// wide, on layer 2 of J1, under gaps of 30,000 pad to pad, 25,000 pad to
// trace and 15,000 trace to trace: it is a pad. A trace of net B along its
// long side, or a free via beyond its round end, one unit closer than the
// pad's gap gets a marker of its type; at the gap, none.
TEST_F(ClearanceRun, AnOblongPadDrawnAsALineIsMeasuredAsAPad) {
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.PadToPadGap = 30000;
  s.PadToTraceGap = 25000;
  s.TraceToTraceGap = 15000;
  layed::StoreCheckSettings(s);
  constexpr int32_t kPackage = 60, kX = 1000000, kY = 1000000, kHalfLength = 50000, kRadius = 30000;
  ASSERT_EQ(OnePinPackage({}, 0, 30000), kPackage);
  ItemRecord line =
      MakeItemRecord(KRN_ITEM_LINE, -kHalfLength, 0, KRN_LAYOUT_LAYER_BYTE + 2, 0, 2 * kHalfLength, 0);
  line.status = KRN_PAD_ITEM;
  line.width = 2 * kRadius;
  ASSERT_NE(OA_Add(S_PadStackItemArray(OM_Object(S_SymbolPadStackMap(kPackage), 1)), I_MakeItem(line)), 0);
  ASSERT_NE(L_CreateComponent(0, "J1", 1, 0, kPackage, 1, kX, kY, 0), 0);
  const int32_t netB = N_CreateNet(0, 4, "B");
  struct Case {
    bool via;
    int32_t apart;  // from the pad's copper to the other copper
    size_t markers;
  };
  for (const Case& c : {Case{false, 24999, 1}, {false, 25000, 0}, {true, 29999, 1}, {true, 30000, 0}}) {
    SCOPED_TRACE(testing::Message() << (c.via ? "via " : "trace ") << c.apart);
    const int32_t edge = kRadius + c.apart;
    const int32_t added =
        c.via ? V_CreateVia(0, 0, kX + kHalfLength + edge + ViaSize() / 2, kY, 1, 1 << 2)
              : Trace(netB, 2, kX - 100000, kY + edge + 12700, kX + 100000, kY + edge + 12700);
    ASSERT_NE(added, 0);
    layed::SendCheckCommand(" ", "BrdChk");
    const std::vector<Marker> m = Markers();
    EXPECT_EQ(m.size(), c.markers);
    for (const Marker& e : m) EXPECT_EQ(e.type, c.via ? 1 : 3);
    ASSERT_NE(OM_Delete(c.via ? DB_ViaMap() : DB_TraceMap(), added), 0);
  }
}

// A filled triangle of copper with legs of 2,000,000 on layer 2, a free via
// at its incentre, far from its edges, and another outside one unit beyond
// the gap from a leg: markers at the one inside (one for each stroke that
// fills the triangle there), none for the other.
TEST_F(ClearanceRun, CopperInsideAFilledTriangleIsOnIt) {
  ItemRecord r;
  r.kind = KRN_ITEM_TRIANGLE;
  r.status = 1;
  r.link = N_CreateNet(0, 4, "A");
  r.x = r.y = 1000000;
  r.shape1 = 2000000;
  r.shape4 = 2000000;
  r.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
  r.style = KRN_ITEM_FILLED;
  ASSERT_NO_FATAL_FAILURE(AddItem(r));
  const int32_t size = ViaSize();
  const int32_t inside = 1000000 + static_cast<int32_t>(2000000 / (2 + std::sqrt(2.0)));
  ASSERT_NE(V_CreateVia(0, 0, inside, inside, 1, 1 << 2), 0);
  ASSERT_NE(V_CreateVia(0, 0, 1000000 - 20320 - 1 - size / 2, 1500000, 1, 1 << 2), 0);
  layed::SendCheckCommand(" ", "BrdChk");
  const std::vector<Marker> m = Markers();
  ASSERT_FALSE(m.empty());
  for (const Marker& e : m) {
    EXPECT_TRUE(e.type == 3 || e.type == 4) << e.type;
    EXPECT_EQ(e.layer, 2);
    EXPECT_LE(std::hypot(e.x - inside, e.y - inside), size / 2 + 20320);
  }
}

// Copper of no width on layer 2 below free vias: a line, an arc of radius
// 10,000 (whose chords reach ten beyond it), a text "T" and a trace. A film
// draws such a stroke with its narrowest line, 2540 wide: its edge one unit
// closer to the via's pad than the gap gives a marker there; at the gap (the
// arc: ten beyond), none.
TEST_F(ClearanceRun, CopperOfNoWidthIsCheckedAsWideAsTheFilmDrawsIt) {
  constexpr int32_t kGap = 20320, kEdge = 2540 / 2, kRadius = 10000, kY = 1000000;
  const int32_t size = ViaSize();
  ASSERT_EQ(size % 2, 0);
  const int32_t net = N_CreateNet(0, 4, "A");
  enum Kind { kLine, kArc, kText, kTrace };
  struct Case {
    Kind kind;
    int32_t beyond;
  };
  const Case cases[] = {{kLine, -1}, {kLine, 0}, {kArc, -1},   {kArc, 10},
                        {kText, -1}, {kText, 0}, {kTrace, -1}, {kTrace, 0}};
  std::vector<std::pair<int32_t, bool>> vias;  // x, marked
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    int32_t x = 1000000 + static_cast<int32_t>(i) * 1000000, top = kY;
    ItemRecord r;
    r.status = 1;
    r.link = net;
    r.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
    r.x = x;
    r.y = kY;
    if (c.kind == kLine) {
      r.kind = KRN_ITEM_LINE;
      r.x = x - 200000;
      r.shape1 = 400000;
      ASSERT_NO_FATAL_FAILURE(AddItem(r));
    } else if (c.kind == kArc) {
      r.kind = KRN_ITEM_ARC;
      r.y = kY - kRadius;
      r.shape1 = kRadius;
      r.shape2 = 45000;
      r.shape3 = 90000;
      ASSERT_NO_FATAL_FAILURE(AddItem(r));
    } else if (c.kind == kText) {
      r.kind = KRN_ITEM_TEXT;
      r.shape1 = r.shape2 = 100000;
      r.text = "T";
      // Above the middle of the text's top stroke.
      top = INT32_MIN;
      text_strokes::ForEachTextStroke(r, [&](double x0, double y0, double x1, double y1) {
        if (y0 == y1 && y0 >= top) {
          top = static_cast<int32_t>(y0);
          x = static_cast<int32_t>(std::lround((x0 + x1) / 2));
        }
      });
      text_strokes::ForEachTextStroke(
          r, [&](double, double y0, double, double y1) { ASSERT_LE(std::max(y0, y1), top); });
      ASSERT_NO_FATAL_FAILURE(AddItem(r, "T"));
    } else {
      const int32_t trace = T_CreateTrace(0, 0, net);
      for (const int32_t end : {x - 200000, x + 200000})
        ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, end, kY), 2, 0), 0);
    }
    ASSERT_NE(V_CreateVia(0, 0, x, top + kEdge + kGap + c.beyond + size / 2, 1, 1 << 2), 0);
    vias.emplace_back(x, c.beyond < 0);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  for (size_t i = 0; i < vias.size(); ++i) {
    SCOPED_TRACE(i);
    const auto [x, marked] = vias[i];
    const std::vector<Marker> m = Markers();
    EXPECT_EQ(std::count_if(m.begin(), m.end(), [x](const Marker& e) { return std::abs(e.x - x) < 100000; }),
              marked ? 1 : 0);
  }
}

// Vias of traces on layer 2 in a row, each pad 5,000 from the next: two of
// net A's traces ending on them, then one of net B's. Only B's via is too
// close to another net's copper, whichever tests run: with the pad-to-pad
// test alone the traces' copper is not checked, but their vias are their
// nets' still.
TEST_F(ClearanceRun, AViaOfATraceIsOfItsNetAlsoWithThePadToPadTestAlone) {
  const int32_t size = ViaSize(), netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  int32_t x = 1000000;
  for (const int32_t net : {netA, netA, netB}) {
    const int32_t via = V_CreateVia(0, 0, x, 1000000, 1, 1 << 2);
    ASSERT_GT(via, 0);
    const int32_t trace = T_CreateTrace(0, 0, net);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, 500000), 2, 25400), 0);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_VIA, via, 2, 25400), 0);
    x += size + 5000;
  }
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone);
    layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
    s.PadToTraceTest = s.TraceToTraceTest = alone ? 0 : 1;
    layed::StoreCheckSettings(s);
    layed::SendCheckCommand(" ", "BrdChk");
    const std::vector<Marker> m = Markers();
    ASSERT_EQ(m.size(), 1U);
    EXPECT_EQ(m[0].type, 1);
    EXPECT_EQ(m[0].x, 1000000 + size + 5000 + size / 2 + 2500);
    ExpectNothingLeft();
  }
}

// Free vias on layer 2 crossed by a circle outline, by the strokes of a
// text and by a filled triangle: one marker at each via, however many
// chords, strokes or fill lines reach it; a trace passing two vias 10 mm
// apart: one marker at each.
TEST_F(ClearanceRun, EachShapeAtAPadGivesOneMarker) {
  const int32_t size = ViaSize();
  const int32_t vias[] = {1000000, 2000000, 3000000, 4000000, 5000000};
  for (const int32_t x : vias) ASSERT_NE(V_CreateVia(0, 0, x, 1000000, 1, 1 << 2), 0);
  ItemRecord ring;
  ring.kind = KRN_ITEM_CIRCLE;
  ring.status = 1;
  ring.link = N_CreateNet(0, 4, "A");
  ring.x = vias[0] + 150000;
  ring.y = 1000000;
  ring.shape1 = 150000;
  ring.width = 10000;
  ring.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
  ASSERT_NO_FATAL_FAILURE(AddItem(ring));
  ItemRecord text;
  text.kind = KRN_ITEM_TEXT;
  text.status = 1;
  text.x = vias[1] - 40000;
  text.y = 1000000 - 50000;
  text.shape1 = text.shape2 = 16000;
  text.width = 8000;
  text.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
  ASSERT_NO_FATAL_FAILURE(AddItem(text, "R"));
  ItemRecord triangle;
  triangle.kind = KRN_ITEM_TRIANGLE;
  triangle.status = 1;
  triangle.style = KRN_ITEM_FILLED;
  triangle.link = N_CreateNet(0, 4, "B");
  triangle.x = vias[2];
  triangle.y = 1000000 - 300000;
  triangle.shape1 = 300000;
  triangle.shape2 = triangle.shape4 = 600000;
  triangle.shape3 = -300000;
  triangle.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
  ASSERT_NO_FATAL_FAILURE(AddItem(triangle));
  // 10,000 from both pads' edges, well within the gap.
  const int32_t y = 1000000 + size / 2 + 10000 + 25400 / 2;
  Trace(N_CreateNet(0, 4, "C"), 2, vias[3] - 500000, y, vias[4] + 500000, y);
  layed::SendCheckCommand(" ", "BrdChk");
  std::map<int32_t, std::vector<int32_t>> typesAt;
  for (const Marker& m : Markers()) {
    EXPECT_EQ(m.layer, 2);
    const int32_t* via = std::min_element(std::begin(vias), std::end(vias), [&m](int32_t a, int32_t b) {
      return std::abs(a - m.x) < std::abs(b - m.x);
    });
    typesAt[*via].push_back(m.type);
  }
  const std::map<int32_t, std::vector<int32_t>> expected = {
      {vias[0], {4}}, {vias[1], {4}}, {vias[2], {4}}, {vias[3], {3}}, {vias[4], {3}}};
  EXPECT_EQ(typesAt, expected);
}

// A via whose pad on layer 2 is an oblong of 0.1 by 0.6 mm, set off its
// centre and turned 0, 30 or 90 degrees, and a trace ending beyond the far
// end of the pad's long side: an error when the trace comes 100 units
// within the gap, none when it keeps 100 units beyond it.
TEST_F(ClearanceRun, AViaIsCheckedWithItsPadsSidesOffsetAndTurn) {
  constexpr int32_t kVia = 2000000, kWidth = 25400, kGap = 20320;
  const int32_t net = N_CreateNet(0, 0, "NEAR");
  for (const int32_t rotation : {0, 30000, 90000}) {
    const int32_t stack = S_MakePadStack();
    S_ChangePadStackHole(stack, 30000, 0);
    ItemRecord pad;
    pad.kind = KRN_ITEM_RECTANGLE;
    pad.style = KRN_ITEM_FILLED;
    pad.status = KRN_PAD_ITEM;
    pad.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
    pad.x = -50000;
    pad.y = -100000;
    pad.shape1 = 100000;
    pad.shape2 = 600000;
    pad.rotation = rotation;
    ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad)), 0);
    const int32_t number = OM_Add(DB_PadStackMap(), stack, 0);
    ASSERT_NE(number, 0);
    // The middle of the far short side, and the way out of it.
    const double a = rotation / 1000.0 * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    const double vx = -uy, vy = ux;
    const double endX = kVia + pad.x + pad.shape1 / 2.0 * ux + pad.shape2 * vx;
    const double endY = kVia + pad.y + pad.shape1 / 2.0 * uy + pad.shape2 * vy;
    for (const int32_t beyond : {-100, 100}) {
      SCOPED_TRACE(testing::Message() << rotation << " " << beyond);
      const double d = kGap + beyond + kWidth / 2.0;
      const int32_t via = V_CreateVia(0, 0, kVia, kVia, number, 1 << 2);
      ASSERT_NE(via, 0);
      const int32_t trace = Trace(net, 2, static_cast<int32_t>(std::lround(endX + d * vx)),
                                  static_cast<int32_t>(std::lround(endY + d * vy)),
                                  static_cast<int32_t>(std::lround(endX + (d + 500000) * vx)),
                                  static_cast<int32_t>(std::lround(endY + (d + 500000) * vy)));
      layed::SendCheckCommand(" ", "BrdChk");
      EXPECT_EQ(Markers().size(), beyond < 0 ? 1U : 0U);
      ASSERT_NE(OM_Delete(DB_ViaMap(), via), 0);
      ASSERT_NE(OM_Delete(DB_TraceMap(), trace), 0);
    }
  }
}

TEST_F(ClearanceRun, BlockEditChecksADrawnWindowOrTheWholeBoard) {
  const int32_t x = TwoCloseVias();
  ASSERT_NE(V_CreateVia(0, 0, 3000000, 3000000, 1, 0x7FFFFFFE), 0);
  ASSERT_NE(V_CreateVia(0, 0, 3000000 + 2 * (x - 1002500), 3000000, 1, 0x7FFFFFFE), 0);
  layed::CommandFlags& c = layed::Command();
  c.EditMode = 5;
  main_->F_OST(0).SetValue(false);
  int32_t x1 = 800000, y1 = 800000, x2 = 1400000, y2 = 1200000;
  layed::DispatchModeClick(x1, y1);
  EXPECT_EQ(c.CommandState, 50);
  layed::StepCommandState(x2, y2);
  EXPECT_EQ(c.CommandState, 0);
  EXPECT_TRUE(main_->ViewPicture.Enabled());
  EXPECT_EQ(main_->F_MsgLine.Caption(), " Clearance Check Completed");
  std::vector<Marker> m = Markers();
  ASSERT_EQ(m.size(), 2U);
  for (const Marker& e : m) EXPECT_EQ(e.x, x);
  main_->F_OST(0).SetValue(true);
  layed::DispatchModeClick(x1, y1);
  EXPECT_EQ(c.CommandState, 0);
  EXPECT_EQ(Markers().size(), 4U);
  ExpectNothingLeft();
}

// A via with no pad around its drilled hole on layer 2 (1. through, its
// pad there of no size; 2. buried on layer 2, its pads on the outer layers
// alone), and a trace of net B 10,000 from the hole: a block window drawn
// in the gap between them, beyond the reach of the via's centre, marks the
// fault as the board check does.
TEST_F(ClearanceRun, ABlockWindowBesideAHoleWithoutAPadMarksIt) {
  constexpr int32_t kX = 2000000, kY = 1800000, kHalfWidth = 25400 / 2, kWindow = 5000;
  const int32_t netB = N_CreateNet(0, 4, "B");
  PadStackRecord record;
  int32_t airGap = 0, error = 0;
  layed::ReadViaPadStack(1, record, airGap);
  const int32_t rim = kY + record.holeDiameter / 2;
  layed::ViaLayerTable()[2 + 31] = 0;
  layed::WriteViaPadStack(error, 1, record, airGap);
  ASSERT_EQ(error, 0);
  const int32_t outerOnly = S_MakePadStack();
  S_ChangePadStackHole(outerOnly, record.holeDiameter, 0);
  for (const int32_t layer : {1, 30}) AddPadDisc(outerOnly, KRN_LAYOUT_LAYER_BYTE + layer, 80000);
  const int32_t outerType = OM_Add(DB_PadStackMap(), outerOnly, 0);
  ASSERT_NE(outerType, 0);
  Trace(netB, 2, kX - 500000, rim + 10000 + kHalfWidth, kX + 500000, rim + 10000 + kHalfWidth);
  layed::CommandFlags& c = layed::Command();
  c.EditMode = 5;
  for (const auto& [type, mask] : {std::pair{1, 0x7FFFFFFE}, {outerType, 1 << 2}}) {
    SCOPED_TRACE(type);
    const int32_t via = V_CreateVia(0, 0, kX, kY, type, mask);
    ASSERT_NE(via, 0);
    for (const bool board : {true, false}) {
      main_->F_OST(0).SetValue(board);
      int32_t x1 = kX - kWindow / 2, y1 = rim + 5000 - kWindow / 2, x2 = x1 + kWindow, y2 = y1 + kWindow;
      layed::DispatchModeClick(x1, y1);
      if (!board) layed::StepCommandState(x2, y2);
      EXPECT_EQ(c.CommandState, 0);
      const std::vector<Marker> m = Markers();
      ASSERT_EQ(m.size(), 1U) << board;
      EXPECT_EQ(m[0].layer, 2);
      EXPECT_EQ(m[0].x, kX);
    }
    ASSERT_NE(OM_Delete(DB_ViaMap(), via), 0);
  }
  ExpectNothingLeft();
}

// Traces of nets A and B along x from 2,000,000 to 3,800,000 with a bend at
// 3,000,000, too close all along (4,600 apart at the left end, 10,000 from
// the bend on), and a block window over x 2,900,000 to 3,500,000: the fault
// is marked inside the window, although the pair of their first segments
// (whose error lies at the left end) comes first.
TEST_F(ClearanceRun, ABlockWindowMarksAFaultReachingBeyondItInsideIt) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  Trace(netA, 2, 2000000, 1000000, 3000000, 1000000);
  Trace(netA, 2, 3000000, 1000000, 3800000, 1000000);
  Trace(netB, 2, 2000000, 1030000, 3000000, 1035400);
  Trace(netB, 2, 3000000, 1035400, 3800000, 1035400);
  layed::CommandFlags& c = layed::Command();
  c.EditMode = 5;
  main_->F_OST(0).SetValue(false);
  int32_t x1 = 2900000, y1 = 800000, x2 = 3500000, y2 = 1300000;
  layed::DispatchModeClick(x1, y1);
  layed::StepCommandState(x2, y2);
  const std::vector<Marker> m = Markers();
  ASSERT_EQ(m.size(), 1U);
  EXPECT_EQ(m[0].type, 5);
  EXPECT_TRUE(m[0].x >= 2900000 && m[0].x <= 3500000) << m[0].x;
  ExpectNothingLeft();
}

// Two copper rings of nets A and B about one centre, radii 20,000 and
// 21,000, 2,540 wide, overlapping all round: one fault of thousands of
// places (their chords cross or come too close). A block window of 1 mil
// drawn on the rings every 15 degrees gets the fault's marker inside it,
// though the engine thins the places of so large a fault, of the type the
// board check gives it: the copper overlaps in every window.
TEST_F(ClearanceRun, ATinyBlockWindowOnAFaultOfVeryManyPlacesMarksIt) {
  constexpr int32_t kCentre = 2000000, kWindow = 2540;
  for (const auto& [name, radius] : {std::pair{"A", 20000}, {"B", 21000}}) {
    ItemRecord ring =
        MakeItemRecord(KRN_ITEM_CIRCLE, kCentre, kCentre, KRN_LAYOUT_LAYER_BYTE + 2, 0, radius, 0);
    ring.link = N_CreateNet(0, 4, name);
    ring.width = 2540;
    AddItem(ring);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  ASSERT_EQ(Markers().size(), 1U);
  const int32_t type = Markers()[0].type;
  EXPECT_EQ(type, 6);
  layed::CommandFlags& c = layed::Command();
  c.EditMode = 5;
  main_->F_OST(0).SetValue(false);
  for (int32_t degrees = 0; degrees < 360; degrees += 15) {
    SCOPED_TRACE(degrees);
    int32_t x1 =
        kCentre + static_cast<int32_t>(std::lround(20500 * std::cos(degrees * M_PI / 180))) - kWindow / 2;
    int32_t y1 =
        kCentre + static_cast<int32_t>(std::lround(20500 * std::sin(degrees * M_PI / 180))) - kWindow / 2;
    int32_t x2 = x1 + kWindow, y2 = y1 + kWindow;
    const int32_t left = x1, bottom = y1;
    layed::DispatchModeClick(x1, y1);
    layed::StepCommandState(x2, y2);
    ASSERT_EQ(layed::ClearanceCheckWindows().size(), 2U);
    ASSERT_EQ(layed::ClearanceCheckWindows()[1].x, left);
    ASSERT_EQ(layed::ClearanceCheckWindows()[1].y, bottom);
    const std::vector<Marker> m = Markers();
    EXPECT_EQ(m.size(), 1U);
    if (m.size() != 1) continue;
    EXPECT_EQ(m[0].type, type);
    EXPECT_TRUE(m[0].x >= left - 1 && m[0].x <= left + kWindow + 1 && m[0].y >= bottom - 1 &&
                m[0].y <= bottom + kWindow + 1)
        << m[0].x << "," << m[0].y;
  }
  ExpectNothingLeft();
}

TEST_F(ClearanceRun, WithoutATestOrALayerTheRunSaysSo) {
  TwoCloseVias();
  struct Case {
    bool tests, layers;
    const char* pass0;
    const char* last;
  };
  const Case cases[] = {{false, true, " No test selected", " Clearance Check Completed"},
                        {true, false, " No Layer selected", " No Layer selected"}};
  for (const Case& c : cases) {
    layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
    s.PadToPadTest = s.PadToTraceTest = s.TraceToTraceTest = c.tests ? 1 : 0;
    s.LayerSelected = {};
    if (c.layers) s.LayerSelected[2] = 1;
    layed::StoreCheckSettings(s);
    messages_.clear();
    layed::SendCheckCommand(" ", "BrdChk");
    EXPECT_TRUE(Shown(c.pass0)) << c.pass0;
    EXPECT_EQ(main_->F_MsgLine.Caption(), c.last) << c.pass0;
    EXPECT_TRUE(Markers().empty());
    ExpectNothingLeft();
  }
}

TEST_F(ClearanceRun, EscDuringPassZeroAsksAndYesEndsTheWholeCheck) {
  TwoCloseVias();
  for (const int32_t answer : {frame::kAnswerNo, frame::kAnswerYes}) {
    messages_.clear();
    U().AnswerBox(answer, "Cancel Clearance Check");
    U().Queued().Key(27);
    layed::SendCheckCommand(" ", "BrdChk");
    ASSERT_FALSE(messages_.empty());
    if (answer == frame::kAnswerNo) {
      EXPECT_EQ(messages_.back(), " Clearance Check Completed");
      EXPECT_EQ(Markers().size(), 2U);
    } else {
      EXPECT_EQ(messages_.back(), " Clearance Check Canceled ");
      EXPECT_EQ(std::count(messages_.begin(), messages_.end(), " Clearance Check Canceled "), 1);
      EXPECT_TRUE(Markers().empty());
    }
    ExpectNothingLeft();
  }
}

TEST_F(ClearanceRun, FailuresEndThePassWithTheirResultAndLeaveNothing) {
  TwoCloseVias();
  Trace(0, 2, 2000000, 2000000, 3000000, 2000000);
  // Three stray bytes in the pad file of layer 2 while the collectors write.
  U().Queued()
      .When([] { return OM_FindName(DB_FileMap(), "@PADFILE 2") != 0; }, "pad file made")
      .Item(
          [] {
            const int32_t f = OM_FindName(DB_FileMap(), "@PADFILE 2");
            F_Seek(f, 0, 2);
            F_Write(f, "abc", 3);
          },
          "a malformed pad file");
  layed::SendCheckCommand(" ", "BrdChk");
  // The pour pass after it does not hide the failure.
  EXPECT_EQ(main_->F_MsgLine.Caption(), " " + LayerName(2) + " - Invalid Clearance Check Input");
  EXPECT_TRUE(Markers().empty());
  ExpectNothingLeft();

  messages_.clear();
  KRN_SetFileObjectLimit(20);
  layed::SendCheckCommand(" ", "BrdChk");
  EXPECT_EQ(main_->F_MsgLine.Caption(), " Check Area too large - Use smaller Check Window");
  EXPECT_TRUE(Markers().empty());
  ExpectNothingLeft();
  KRN_SetFileObjectLimit(0);

  messages_.clear();
  layed::SetCheckEngineLibraryPath(rt::testing::Fixture::TempRoot() + "/none/libqrtcheck32.so");
  U().AnswerBox(frame::kAnswerOk, "libqrtcheck32.so");
  layed::SendCheckCommand(" ", "BrdChk");
  ASSERT_FALSE(U().Boxes().empty());
  EXPECT_NE(U().Boxes().back().prompt.find("libqrtcheck32.so"), std::string::npos);
  EXPECT_EQ(U().Boxes().size(), 1U);
  EXPECT_FALSE(Shown(" Clearance Check Completed"));
  EXPECT_TRUE(Markers().empty());
  ExpectNothingLeft();
}

// 101 pairs of close vias on layer 2 and one on layer 29: layer 2 keeps its
// first 100 errors, layer 29 is still checked, and the last line (after the
// pour pass) says that layer 2 was cut short.
TEST_F(ClearanceRun, ALayerOfMoreThanAHundredErrorsLeavesTheOthersCheckedAndSaysSo) {
  const int32_t size = ViaSize();
  for (int32_t k = 0; k < 102; ++k) {
    const int32_t x = 1000000 + 200000 * (k % 30), y = 1000000 + 200000 * (k / 30);
    const int32_t layers = k < 101 ? 1 << 2 : 1 << 29;
    ASSERT_NE(V_CreateVia(0, 0, x, y, 1, layers), 0);
    ASSERT_NE(V_CreateVia(0, 0, x + size + 5000, y, 1, layers), 0);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  const std::vector<Marker> m = Markers();
  EXPECT_EQ(std::count_if(m.begin(), m.end(), [](const Marker& e) { return e.layer == 2; }), 100);
  EXPECT_EQ(std::count_if(m.begin(), m.end(), [](const Marker& e) { return e.layer == 29; }), 1);
  EXPECT_EQ(main_->F_MsgLine.Caption(), " " + LayerName(2) + " - Only first 100 errors reported");
  ExpectNothingLeft();
}

// Copper items of "@COPPAR" are checked in pass 0 without the pour outlines,
// which pass 1 checks against each other; no item's attributes change.
TEST_F(ClearanceRun, CopperItemsAndPourOutlinesEachInTheirPass) {
  layed::EnsureBoardSymbols();
  const int32_t copper = layed::Board().copperSymbol;
  ASSERT_NE(copper, 0);
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B"), netC = N_CreateNet(0, 4, "C");
  const auto line = [copper](int32_t status, int32_t net, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    ItemRecord r;
    r.kind = KRN_ITEM_LINE;
    r.status = status;
    r.link = net;
    r.x = x;
    r.y = y;
    r.shape1 = dx;
    r.shape2 = dy;
    r.layerByte = 2 | 0x60;
    r.width = 25400;
    int32_t error = 0, index = 0;
    layed::CreateItemInOwner(error, 0, copper, r, "", index);
    ASSERT_EQ(error, 0);
  };
  line(1, netA, 1000000, 500000, 0, 1000000);           // a copper item across C's trace
  line(1 | 8 | 64, netA, 2000000, 500000, 0, 1000000);  // an outline across C's trace
  line(1 | 8 | 64, netB, 1900000, 800000, 400000, 0);   // an outline of B across A's outline
  Trace(netC, 2, 500000, 1000000, 2500000, 1000000);
  std::vector<int32_t> before;
  const int32_t items = S_SymbolItemArray(copper);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) before.push_back(O_GetStatus(OA_Object(items, i)));
  layed::SendCheckCommand(" ", "BrdChk");
  std::vector<int32_t> after;
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) after.push_back(O_GetStatus(OA_Object(items, i)));
  EXPECT_EQ(after, before);
  std::vector<std::pair<int32_t, int32_t>> crossings;
  for (const Marker& m : Markers()) {
    EXPECT_EQ(m.type, 6);
    crossings.emplace_back(m.x, m.y);
  }
  std::sort(crossings.begin(), crossings.end());
  const std::vector<std::pair<int32_t, int32_t>> expected = {{1000000, 1000000}, {2000000, 800000}};
  EXPECT_EQ(crossings, expected);
  ExpectNothingLeft();
}

// A tear drop of net A made in the post-processor lies in the relieve
// symbol "@AGAPMSK" (status 5, as the drop tool makes it), which the films
// plot as copper with the traces: its tip one unit inside the gap from a
// trace of net B gives a marker, one unit beyond, none. A relieve area
// there (an opening of the pour, no copper) across the trace gives none.
TEST_F(ClearanceRun, ATearDropInTheRelieveSymbolIsChecked) {
  layed::EnsureBoardSymbols();
  const int32_t relieve = layed::Board().airgapMaskSymbol;
  ASSERT_NE(relieve, 0);
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  ItemRecord drop = MakeItemRecord(KRN_ITEM_TRIANGLE, 1000000, 1000000, KRN_LAYOUT_LAYER_BYTE + 2, 0, -100000,
                                   -40000, -100000, 40000);
  drop.status = 5;
  drop.style = KRN_ITEM_FILLED;
  drop.link = netA;
  ItemRecord area =
      MakeItemRecord(KRN_ITEM_RECTANGLE, 1000000, 1300000, KRN_LAYOUT_LAYER_BYTE + 2, 0, 200000, 100000);
  area.status = 3;
  area.style = KRN_ITEM_FILLED;
  for (const ItemRecord& r : {drop, area}) {
    int32_t error = 0, index = 0;
    layed::CreateItemInOwner(error, 0, relieve, r, "", index);
    ASSERT_EQ(error, 0);
  }
  for (const int32_t apart : {20319, 20321}) {
    SCOPED_TRACE(apart);
    const int32_t x = 1000000 + apart + 12700;
    const int32_t trace = Trace(netB, 2, x, 800000, x, 1500000);
    layed::SendCheckCommand(" ", "BrdChk");
    const std::vector<Marker> m = Markers();
    ASSERT_EQ(m.size(), apart < 20320 ? 1U : 0U);
    for (const Marker& e : m) {
      EXPECT_EQ(e.type, 5);
      EXPECT_EQ(e.layer, 2);
      EXPECT_NEAR(e.y, 1000000, 2);
    }
    ASSERT_NE(OM_Delete(DB_TraceMap(), trace), 0);
  }
  ExpectNothingLeft();
}

// Pour areas: on layer 2 one of net B wholly inside one of net A, on layer
// 29 one of A inside a U-shaped one of B, their outlines far apart: one
// marker on each layer, on the inner area. An area of A inside A's own, one
// of net C beside A's outside and one of C in the notch of the U, each one
// unit beyond the gap, give none.
TEST_F(ClearanceRun, APourAreaInsideAnotherNetsIsReported) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B"), netC = N_CreateNet(0, 4, "C");
  constexpr int32_t kWidth = kPourOutlineWidth, kApart = 20320 + 1;
  PourBox(netA, 2, 1000000, 1000000, 3000000, 2600000);
  Pour(netB, 29,
       {{1000000, 1000000},
        {3000000, 1000000},
        {3000000, 2600000},
        {2600000, 2600000},
        {2600000, 1400000},
        {2400000, 1400000},
        {2400000, 2600000},
        {1000000, 2600000}});
  PourBox(netB, 2, 1500000, 1300000, 2200000, 2100000);
  PourBox(netA, 29, 1500000, 1300000, 2200000, 2100000);
  PourBox(netA, 2, 2400000, 1300000, 2800000, 2100000);
  PourBox(netC, 2, 3000000 + kApart, 1000000, 3500000, 2000000);
  PourBox(netC, 29, 2400000 + kApart, 1400000 + kApart, 2600000 - kApart, 2700000);
  layed::SendCheckCommand(" ", "BrdChk");
  const std::vector<Marker> m = Markers();
  ASSERT_EQ(m.size(), 2U);
  for (const Marker& e : m) {
    EXPECT_TRUE(e.type == 5 || e.type == 6) << e.type;
    EXPECT_TRUE(e.x >= 1500000 - kWidth && e.x <= 2200000 + kWidth && e.y >= 1300000 - kWidth &&
                e.y <= 2100000 + kWidth)
        << e.x << "," << e.y;
  }
  EXPECT_NE(m[0].layer, m[1].layer);
  ExpectNothingLeft();
}

// Pour areas of nets A and B side by side on inner layer 3, their outlines
// 25,400 wide: a film fills each area up to its outline's middle, so the
// two keep the gap exactly when those middle lines do. Of three such pairs,
// the one a unit closer than the gap has a marker of copper too close
// between them; the one at the gap and the one a unit beyond have none.
TEST_F(ClearanceRun, PourAreasAreMeasuredFromTheirOutlinesMiddle) {
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.LayerSelected[3] = 1;
  layed::StoreCheckSettings(s);
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  for (const int32_t apart : {20319, 20320, 20321}) {
    const int32_t y = 1000000 + (apart - 20319) * 1000000;
    PourBox(netA, 3, 1000000, y, 2000000, y + 500000);
    PourBox(netB, 3, 2000000 + apart, y, 3000000, y + 500000);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  const std::vector<Marker> m = Markers();
  ASSERT_EQ(m.size(), 1U);
  EXPECT_EQ(m[0].type, 5);
  EXPECT_EQ(m[0].layer, 3);
  EXPECT_NEAR(m[0].x, 2000000 + 20319 / 2.0, 1);
  EXPECT_TRUE(m[0].y >= 1000000 && m[0].y <= 1500000) << m[0].y;
  ExpectNothingLeft();
}

// A pour as the film has it against other nets' copper: the film opens the
// pour round each shape by the shape's own gap, so the pour comes that
// close to it, and its copper ends at the outline's middle. In a pour of
// net A on layer 2 a trace of B of gap 10,000 (the clearance is 20,320) is
// marked too close; one of gap 20,320, one of gap 0 (a pour keeps the
// default clearance, 30,000, from such copper) and one of A's own of gap 0
// are not. Beside the pour a trace of C of gap 10,000 whose edge lies a
// unit less than the clearance from the outline's middle is marked, one
// the clearance from it is not. On layer 29 a copper line of C of gap 0 in
// A's pour, which the film joins to the pour, is marked as crossing it.
TEST_F(ClearanceRun, APourComesAsCloseToOtherNetsCopperAsTheFilmOpensIt) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B"), netC = N_CreateNet(0, 4, "C");
  int32_t& defaultGap = frame::Tables().defaultGaps[0];
  const int32_t savedGap = defaultGap;
  defaultGap = 30000;
  for (const int32_t layer : {2, 29}) PourBox(netA, layer, 1000000, 1000000, 3000000, 2600000);
  const auto trace = [](int32_t net, int32_t y, int32_t gap) {
    const int32_t t = Trace(net, 2, 1200000, y, 2800000, y);
    for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(t, k, gap), 0);
  };
  constexpr int32_t kEdgeToMiddle = 25400 / 2, kAbove = 2600000 + kEdgeToMiddle + 20319;
  trace(netB, 1200000, 10000);
  trace(netB, 1500000, 20320);
  trace(netB, 1800000, 0);
  trace(netA, 2100000, 0);
  trace(netC, kAbove, 10000);
  trace(netC, 1000000 - kEdgeToMiddle - 20320, 10000);
  ItemRecord line =
      MakeItemRecord(KRN_ITEM_LINE, 1500000, 1800000, KRN_LAYOUT_LAYER_BYTE + 29, 0, 1000000, 0);
  line.link = netC;
  line.width = 25400;
  AddItem(line);
  layed::SendCheckCommand(" ", "BrdChk");
  defaultGap = savedGap;
  std::vector<Marker> m = Markers();
  std::sort(m.begin(), m.end(), [](const Marker& l, const Marker& r) {
    return std::pair{l.layer, l.y} < std::pair{r.layer, r.y};
  });
  ASSERT_EQ(m.size(), 3U);
  EXPECT_EQ(m[0].layer, 2);
  EXPECT_EQ(m[0].type, 5);
  EXPECT_NEAR(m[0].y, 1200000, kEdgeToMiddle + 20320);
  EXPECT_EQ(m[1].layer, 2);
  EXPECT_EQ(m[1].type, 5);
  EXPECT_TRUE(m[1].y >= 2600000 && m[1].y <= kAbove) << m[1].y;
  EXPECT_EQ(m[2].layer, 29);
  EXPECT_EQ(m[2].type, 6);
  EXPECT_NEAR(m[2].y, 1800000, kEdgeToMiddle + 20320);
  EXPECT_EQ(main_->F_MsgLine.Caption(), " Clearance Check Completed");
  ExpectNothingLeft();
}

// In a pour of net A a round copper disc of net B, radius 100,000 and gap
// 40,000 (its opening reaches 140,000 from its centre), and a stub of B of
// gap 10,000 running from the centre inside it: the film's pour is no
// nearer to the stub than the disc's opening, so a stub whose copper keeps
// the clearance (20,320) from that opening's edge has no marker, and one a
// unit nearer has one, though its own opening still lies inside the disc's.
TEST_F(ClearanceRun, AStubInsideAWiderOpeningIsMeasuredFromThatOpening) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  constexpr int32_t kX = 2000000, kY = 1800000, kRadius = 100000, kDiscGap = 40000, kHalfWidth = 25400 / 2;
  PourBox(netA, 2, 1000000, 1000000, 3000000, 2600000);
  ItemRecord disc = MakeItemRecord(KRN_ITEM_CIRCLE, kX, kY, KRN_LAYOUT_LAYER_BYTE + 2, 0, kRadius, 0);
  disc.style = KRN_ITEM_FILLED;
  disc.link = netB;
  disc.gap = kDiscGap;
  AddItem(disc);
  constexpr int32_t kKept = kRadius + kDiscGap - 20320 - kHalfWidth;  // the stub's end keeping the clearance
  for (const auto& [end, markers] : {std::pair{kKept / 2, 0U}, {kKept, 0U}, {kKept + 1, 1U}}) {
    SCOPED_TRACE(end);
    const int32_t t = Trace(netB, 2, kX, kY, kX + end, kY);
    for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(t, k, 10000), 0);
    layed::SendCheckCommand(" ", "BrdChk");
    const std::vector<Marker> m = Markers();
    ASSERT_EQ(m.size(), markers);
    for (const Marker& e : m) EXPECT_EQ(e.type, 5);
    ASSERT_NE(OM_Delete(DB_TraceMap(), t), 0);
  }
  ExpectNothingLeft();
}

// In a pour of net A, two round copper discs of net B, radius 100,000 and
// gap 40,000 (openings of radius 140,000), joined by a stub of B of gap
// 10,000 whose copper grown by the clearance (20,320) reaches 33,020 from
// its centreline. Neither opening holds the grown stub, but together they
// do while the waist where they cross is at least that wide: discs 134,400
// from the middle leave 39,200, discs 136,050 leave 33,021.2. Discs 136,051
// from it leave 33,017.1: the film comes too close at the waist.
TEST_F(ClearanceRun, AStubHeldByTwoOpeningsTogetherIsMeasuredFromTheirUnion) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  constexpr int32_t kX = 2000000, kHalfStub = 60000;
  PourBox(netA, 2, 1000000, 1000000, 3000000, 2600000);
  const std::vector<std::pair<int32_t, size_t>> cases = {{134400, 0}, {136050, 0}, {136051, 1}};
  for (size_t k = 0; k < cases.size(); ++k) {
    const int32_t y = 1300000 + 500000 * static_cast<int32_t>(k);
    for (const int32_t side : {-1, 1}) {
      ItemRecord disc = MakeItemRecord(KRN_ITEM_CIRCLE, kX + side * cases[k].first, y,
                                       KRN_LAYOUT_LAYER_BYTE + 2, 0, 100000, 0);
      disc.style = KRN_ITEM_FILLED;
      disc.link = netB;
      disc.gap = 40000;
      AddItem(disc);
    }
    const int32_t t = Trace(netB, 2, kX - kHalfStub, y, kX + kHalfStub, y);
    for (const int32_t r : {1, 2}) ASSERT_NE(T_ChangeRecordGap(t, r, 10000), 0);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  const std::vector<Marker> m = Markers();
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].first);
    const int32_t y = 1300000 + 500000 * static_cast<int32_t>(k);
    EXPECT_EQ(
        static_cast<size_t>(std::count_if(
            m.begin(), m.end(), [y](const Marker& e) { return e.type == 5 && std::abs(e.y - y) < 100000; })),
        cases[k].second);
  }
  EXPECT_EQ(m.size(), 1U);
  ExpectNothingLeft();
}

// In a pour of net A a small copper disc of net B, radius 20,000 and gap
// 80,000 (its opening reaches 100,000 from its centre), with a stub of B of
// gap 10,000 up from its centre; a window over the stub's upper part lies
// 45,000 above the disc, beyond the disc's own reach (its size). A stub
// 60,000 long keeps its clearance (20,320) inside the disc's opening: no
// marker, in a check of the whole board or of the window. One 70,000 long
// comes too close to the film's pour at its end: a marker in both.
TEST_F(ClearanceRun, APadBesideAWindowStillOpensThePourForCopperInIt) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  constexpr int32_t kX = 2000000, kY = 1800000;
  PourBox(netA, 2, 1000000, 1000000, 3000000, 2600000);
  ItemRecord disc = MakeItemRecord(KRN_ITEM_CIRCLE, kX, kY, KRN_LAYOUT_LAYER_BYTE + 2, 0, 20000, 0);
  disc.style = KRN_ITEM_FILLED;
  disc.link = netB;
  disc.gap = 80000;
  AddItem(disc);
  for (const auto& [length, markers] : {std::pair{60000, 0U}, {70000, 1U}}) {
    const int32_t t = Trace(netB, 2, kX, kY, kX, kY + length);
    for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(t, k, 10000), 0);
    for (const char* command : {"BrdChk", "BlkChk"}) {
      SCOPED_TRACE(std::to_string(length) + " " + command);
      layed::ClearanceCheckWindows().assign(1, {});
      for (const int32_t entry : {0, 1})
        layed::StoreCheckSegment(entry, kX - 100000, kY + 45000, 200000, 155000);
      layed::SendCheckCommand(" ", command);
      const std::vector<Marker> m = Markers();
      ASSERT_EQ(m.size(), markers);
      for (const Marker& e : m) EXPECT_EQ(e.type, 5);
    }
    ASSERT_NE(OM_Delete(DB_TraceMap(), t), 0);
  }
  ExpectNothingLeft();
}

// In a pour of net A, a free via whose pad on layer 2 has no size (typed 0
// in the via pad stack editor) and an airgap `gap`: no pad is there, so the
// film opens the pour round the drilled hole by the default gap (10,000,
// short of the clearance 20,320) and round the pad's point by its airgap.
// An airgap of 30,000 leaves the pour too close to the hole; one of 70,000
// keeps it the clearance from the hole.
TEST_F(ClearanceRun, AHoleWithAPadOfNoSizeIsOpenedAsTheFilmOpensIt) {
  const int32_t netA = N_CreateNet(0, 4, "A");
  constexpr int32_t kX = 2000000, kY = 1800000;
  int32_t& defaultGap = frame::Tables().defaultGaps[0];
  const int32_t savedGap = defaultGap;
  defaultGap = 10000;
  PourBox(netA, 2, 1000000, 1000000, 3000000, 2600000);
  PadStackRecord record;
  int32_t airGap = 0, error = 0;
  layed::ReadViaPadStack(1, record, airGap);
  ASSERT_EQ(record.holeDiameter / 2 + 20320, 64770);
  layed::ViaLayerTable()[2 + 31] = 0;
  ASSERT_NE(V_CreateVia(0, 0, kX, kY, 1, 0x7FFFFFFE), 0);
  for (const auto& [gap, markers] : {std::pair{30000, 1U}, {70000, 0U}}) {
    SCOPED_TRACE(gap);
    layed::WriteViaPadStack(error, 1, record, gap);
    ASSERT_EQ(error, 0);
    layed::SendCheckCommand(" ", "BrdChk");
    const std::vector<Marker> m = Markers();
    ASSERT_EQ(m.size(), markers);
    for (const Marker& e : m) EXPECT_EQ(e.layer, 2);
  }
  defaultGap = savedGap;
  ExpectNothingLeft();
}

// In a pour of net A traces of nets B, C and D of gap 5,000 side by side,
// 15,000 apart: each keeps the trace-to-trace gap (10,000) from the others
// but comes too close to the pour, so each of the three gets its marker.
TEST_F(ClearanceRun, EachNetTooCloseToAPourGetsItsOwnMarker) {
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.TraceToTraceGap = 10000;
  layed::StoreCheckSettings(s);
  PourBox(N_CreateNet(0, 4, "A"), 2, 1000000, 1000000, 3000000, 2600000);
  constexpr int32_t kPitch = 25400 + 15000;
  std::vector<int32_t> ys;
  for (const char* name : {"B", "C", "D"}) {
    const int32_t y = 1800000 + kPitch * static_cast<int32_t>(ys.size());
    const int32_t t = Trace(N_CreateNet(0, 4, name), 2, 1500000, y, 2500000, y);
    for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(t, k, 5000), 0);
    ys.push_back(y);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  std::vector<Marker> m = Markers();
  std::sort(m.begin(), m.end(), [](const Marker& l, const Marker& r) { return l.y < r.y; });
  ASSERT_EQ(m.size(), ys.size());
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(m[i].type, 5);
    EXPECT_NEAR(m[i].y, ys[i], 25400);
  }
  ExpectNothingLeft();
}

// A block window beside a hundred and one faults: pairs of traces of nets A
// and B too close all along, 20 cm long, below the window and clear of it,
// written before two traces too close inside it. Only the pair inside is
// marked, and the run does not say that errors were left out: the faults
// beside the window do not take the engine's hundred places.
TEST_F(ClearanceRun, ABlockWindowBesideAHundredFaultsMarksTheOneInside) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  for (int32_t k = 0; k < 101; ++k) {
    const int32_t y = 100000 + 76000 * k;
    Trace(netA, 2, 0, y, 20000000, y);
    Trace(netB, 2, 0, y + 30000, 20000000, y + 30000);
  }
  Trace(netA, 2, 6000000, 8100000, 6400000, 8100000);
  Trace(netB, 2, 6000000, 8130000, 6400000, 8130000);
  layed::ClearanceCheckWindows().assign(1, {});
  for (const int32_t entry : {0, 1}) layed::StoreCheckSegment(entry, 5900000, 7900000, 600000, 500000);
  layed::SendCheckCommand(" ", "BlkChk");
  const std::vector<Marker> m = Markers();
  ASSERT_EQ(m.size(), 1U);
  EXPECT_EQ(m[0].type, 5);
  EXPECT_TRUE(m[0].x >= 6000000 && m[0].x <= 6400000 && m[0].y > 8100000 && m[0].y < 8130000)
      << m[0].x << "," << m[0].y;
  EXPECT_EQ(main_->F_MsgLine.Caption(), " Clearance Check Completed");
  ExpectNothingLeft();
}

// A via on layer 29 alone beside a trace there, found by the window's via
// walk although the view hides layer 29; the view's layers stay as they were.
TEST_F(ClearanceRun, WindowedCheckFindsAViaOfAHiddenLayer) {
  Trace(0, 29, 1000000, 2000000, 2000000, 2000000);
  ASSERT_NE(V_CreateVia(0, 0, 1500000, 2050000, 1, 1 << 29), 0);
  ASSERT_NE(V_CreateVia(0, 0, 4000000, 2050000, 1, 1 << 29), 0);  // outside the window
  Trace(0, 29, 3500000, 2000000, 4500000, 2000000);
  frame::SetLayerVisibility(29, 0);
  layed::ClearanceCheckWindows().assign(1, {});
  layed::StoreCheckSegment(0, 1200000, 1800000, 600000, 400000);
  layed::StoreCheckSegment(1, 1200000, 1800000, 600000, 400000);
  layed::SendCheckCommand(" ", "BlkChk");
  const std::vector<Marker> m = Markers();
  ASSERT_EQ(m.size(), 1U);
  EXPECT_EQ(m[0].layer, 29);
  EXPECT_EQ(m[0].x, 1500000);
  EXPECT_FALSE(frame::IsLayerVisible(29));
  ExpectNothingLeft();
}

// Traces of nets A and B, 25,400 wide, 30,000 apart, too close all along
// x 1,000,000 to 3,000,000. A window the pair crosses, or one it only
// reaches into at its end, gets the fault's marker inside it; a window
// resting on B's centreline (the gap between the two below it) or one
// beside the pair gets none; the whole board gets one.
TEST_F(ClearanceRun, ParallelTracesCrossingAWindowAreMarkedInsideIt) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  Trace(netA, 2, 1000000, 2000000, 3000000, 2000000);
  Trace(netB, 2, 1000000, 2030000, 3000000, 2030000);
  struct Case {
    const char* command;
    int32_t x, y;
    size_t markers;
  };
  const Case cases[] = {{"BlkChk", 1900000, 1900000, 1},
                        {"BlkChk", 2950000, 1900000, 1},
                        {"BlkChk", 1900000, 2030000, 0},
                        {"BlkChk", 1900000, 1700000, 0},
                        {"BrdChk", 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    layed::ClearanceCheckWindows().assign(1, {});
    for (const int32_t entry : {0, 1}) layed::StoreCheckSegment(entry, c.x, c.y, 200000, 200000);
    layed::SendCheckCommand(" ", c.command);
    const std::vector<Marker> m = Markers();
    ASSERT_EQ(m.size(), c.markers);
    for (const Marker& e : m) {
      EXPECT_EQ(e.type, 5);
      EXPECT_TRUE(e.y > 2000000 && e.y < 2030000) << e.y;
      if (c.command == std::string("BlkChk")) {
        EXPECT_TRUE(e.x >= c.x && e.x <= c.x + 200000) << e.x;
      }
    }
  }
  ExpectNothingLeft();
}

// Slanted traces of nets A and B, 25,400 wide, one above the other from x
// 1,000,000: pairs rising 100,000 to x 3,000,001 (no point of the traces'
// own grid between their ends), and pairs rising 100,002 to x 3,000,000
// (the grid's one inner point at x 2,000,000). 30,000 apart upwards they
// are too close all along: a window the pair crosses, or one it reaches
// into at its end, gets the fault's marker inside it, between the traces; a
// window beside the pair gets none; the whole board gets one. 45,774 apart
// their copper lies 3.1 closer than the gap and 45,778 apart 0.88 beyond
// it: a marker in the window and on the board, and none.
TEST_F(ClearanceRun, SlantedParallelTracesCrossingAWindowAreMarkedInsideIt) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  struct Case {
    int32_t endX, rise, apart;
    const char* command;
    int32_t x, y;
    size_t markers;
  };
  const Case cases[] = {{3000001, 100000, 30000, "BlkChk", 1900000, 1950000, 1},
                        {3000001, 100000, 30000, "BlkChk", 2950000, 2000000, 1},
                        {3000001, 100000, 30000, "BlkChk", 1900000, 1750000, 0},
                        {3000001, 100000, 30000, "BrdChk", 0, 0, 1},
                        {3000000, 100002, 30000, "BlkChk", 1900000, 1950000, 1},
                        {3000000, 100002, 30000, "BlkChk", 1300000, 1900000, 1},
                        {3000001, 100000, 45774, "BlkChk", 1900000, 1950000, 1},
                        {3000001, 100000, 45774, "BrdChk", 0, 0, 1},
                        {3000001, 100000, 45778, "BlkChk", 1900000, 1950000, 0},
                        {3000001, 100000, 45778, "BrdChk", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.rise) + " " + std::to_string(c.apart) + " " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    const int32_t traces[] = {Trace(netA, 2, 1000000, 2000000, c.endX, 2000000 + c.rise),
                              Trace(netB, 2, 1000000, 2000000 + c.apart, c.endX, 2000000 + c.apart + c.rise)};
    layed::ClearanceCheckWindows().assign(1, {});
    for (const int32_t entry : {0, 1}) layed::StoreCheckSegment(entry, c.x, c.y, 200000, 200000);
    layed::SendCheckCommand(" ", c.command);
    const std::vector<Marker> m = Markers();
    EXPECT_EQ(m.size(), c.markers);
    for (const Marker& e : m) {
      EXPECT_EQ(e.type, 5);
      const double a = 2000000 + (e.x - 1000000) * double(c.rise) / (c.endX - 1000000);
      EXPECT_TRUE(e.y > a && e.y < a + c.apart) << e.x << "," << e.y;
      if (c.command == std::string("BlkChk")) {
        EXPECT_TRUE(e.x >= c.x && e.x <= c.x + 200000 && e.y >= c.y && e.y <= c.y + 200000)
            << e.x << "," << e.y;
      }
    }
    for (const int32_t t : traces) ASSERT_NE(OM_Delete(DB_TraceMap(), t), 0);
  }
  ExpectNothingLeft();
}

// Windows 20,000 wide, each with a trace of net B down through it 19,000
// left of its right edge, and right of that edge, at its middle height,
// copper of another conductor whose left side lies 6,000 beyond the edge: a
// copper disc of radius 3,000, a free via, or a part's pad of radius 5,000.
// The copper lies 12,300 from the trace, the middle of the gap 150 inside
// the window: each window's check marks the fault inside it, between the
// trace and the copper, as the board's check does.
TEST_F(ClearanceRun, CopperBesideAWindowTooCloseToCopperInItIsMarkedInside) {
  constexpr int32_t kLeft = 1000000, kRight = 1020000, kOutside = kRight + 6000;
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  constexpr int32_t kPackage = 60;
  ASSERT_EQ(OnePinPackage({2}, 5000), kPackage);
  ItemRecord disc =
      MakeItemRecord(KRN_ITEM_CIRCLE, kOutside + 3000, 1010000, KRN_LAYOUT_LAYER_BYTE + 2, 0, 3000, 0);
  disc.style = KRN_ITEM_FILLED;
  disc.link = netA;
  AddItem(disc);
  ASSERT_NE(V_CreateVia(0, 0, kOutside + ViaSize() / 2, 2010000, 1, 1 << 2), 0);
  ASSERT_NE(L_CreateComponent(0, "J1", 1, 0, kPackage, 1, kOutside + 5000, 3010000, 0), 0);
  const int32_t middles[] = {1010000, 2010000, 3010000};
  for (const int32_t y : middles) Trace(netB, 2, kRight - 19000, y - 100000, kRight - 19000, y + 100000);
  const auto expectAt = [](const Marker& m, int32_t y) {
    EXPECT_EQ(m.type, 3);
    EXPECT_TRUE(m.x > kRight - 19000 + 12700 && m.x <= kRight && m.y >= y - 10000 && m.y <= y + 10000)
        << m.x << "," << m.y;
  };
  for (const int32_t y : middles) {
    SCOPED_TRACE(y);
    layed::ClearanceCheckWindows().assign(1, {});
    for (const int32_t entry : {0, 1}) layed::StoreCheckSegment(entry, kLeft, y - 10000, 20000, 20000);
    layed::SendCheckCommand(" ", "BlkChk");
    const std::vector<Marker> m = Markers();
    EXPECT_EQ(m.size(), 1U);
    for (const Marker& e : m) expectAt(e, y);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  std::vector<Marker> m = Markers();
  std::sort(m.begin(), m.end(), [](const Marker& l, const Marker& r) { return l.y < r.y; });
  ASSERT_EQ(m.size(), std::size(middles));
  for (size_t i = 0; i < m.size(); ++i) expectAt(m[i], middles[i]);
  ExpectNothingLeft();
}

// In a pour of net A a free via whose pads open the pour by 400,000, and a
// stub of net B of gap 10,000 from 200,000 to 250,000 right of it, its
// copper with the clearance held by that opening; a window over the stub's
// right end lies too far from the via for the via to take part in an error
// inside it. Neither the window's check nor the board's marks the stub.
TEST_F(ClearanceRun, AFarViaStillOpensThePourForCopperInAWindow) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  constexpr int32_t kX = 2000000, kY = 1800000;
  PourBox(netA, 2, 1000000, 1000000, 3000000, 2600000);
  ASSERT_NO_FATAL_FAILURE(OpenPoursByViaPads(400000));
  ASSERT_LT(ViaSize(), 200000);
  ASSERT_NE(V_CreateVia(0, 0, kX, kY, 1, 1 << 2), 0);
  const int32_t t = Trace(netB, 2, kX + 200000, kY, kX + 250000, kY);
  for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(t, k, 10000), 0);
  for (const char* command : {"BlkChk", "BrdChk"}) {
    SCOPED_TRACE(command);
    layed::ClearanceCheckWindows().assign(1, {});
    for (const int32_t entry : {0, 1}) layed::StoreCheckSegment(entry, kX + 230000, kY - 10000, 20000, 20000);
    layed::SendCheckCommand(" ", command);
    EXPECT_TRUE(Markers().empty());
  }
  ExpectNothingLeft();
}

// In a pour of net A, a stub of net B of gap 10,000 as above and a window
// 20,000 wide and 2,000,000 high over its right end (its circle takes in
// the copper left of the stub); far from the window, 1. a trace of net C of
// gap 400,000 whose opening holds the stub's copper with the clearance: no
// marker; 2. a trace of net A ending in a via whose pads have that gap: the
// via is of the pour's net and opens nothing, the stub is marked. The
// window's check marks as the board's.
TEST_F(ClearanceRun, AFarTraceOpensThePourAsTheBoardCheckFindsIt) {
  const int32_t netA = N_CreateNet(0, 4, "A"), netB = N_CreateNet(0, 4, "B");
  constexpr int32_t kX = 2000000, kY = 1800000;
  PourBox(netA, 2, 1000000, 1000000, 3000000, 2600000);
  ASSERT_NO_FATAL_FAILURE(OpenPoursByViaPads(400000));
  ASSERT_LT(ViaSize(), 150000);
  const int32_t stub = Trace(netB, 2, kX + 200000, kY, kX + 250000, kY);
  for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(stub, k, 10000), 0);
  for (const bool viaOfThePour : {false, true}) {
    SCOPED_TRACE(viaOfThePour);
    int32_t via = 0, trace = 0;
    if (viaOfThePour) {
      via = V_CreateVia(0, 0, kX, kY, 1, 1 << 2);
      ASSERT_NE(via, 0);
      trace = T_CreateTrace(0, 0, netA);
      T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, kX - 200000, kY), 2, 25400);
      T_InsertRecord(trace, 0, KRN_REC_VIA, via, 2, 25400);
    } else {
      trace = Trace(N_CreateNet(0, 4, "C"), 2, kX, kY - 100000, kX, kY + 100000);
      for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(trace, k, 400000), 0);
    }
    for (const char* command : {"BlkChk", "BrdChk"}) {
      SCOPED_TRACE(command);
      layed::ClearanceCheckWindows().assign(1, {});
      for (const int32_t entry : {0, 1})
        layed::StoreCheckSegment(entry, kX + 230000, kY - 1000000, 20000, 2000000);
      layed::SendCheckCommand(" ", command);
      EXPECT_EQ(Markers().size(), viaOfThePour ? 1U : 0U);
    }
    ASSERT_NE(OM_Delete(DB_TraceMap(), trace), 0);
    if (via != 0) {
      ASSERT_NE(OM_Delete(DB_ViaMap(), via), 0);
    }
  }
  ExpectNothingLeft();
}

// Regions 2,500,000 apart, each a pour of net A but the fourth; parts far
// from the windows whose pads open the pour widely (radius 5,000, gap
// 400,000), and copper of gap 10,000 (clearance 20,320) taken against the
// pour: 1. a stub reaching into its window, its end held by a far part's
// opening; 2. a stub rising 1 over 800,001 (kept whole) across its window,
// held by two far parts' openings together; 3. a part's pad of radius
// 150,000 reaching into its window, held by a far part's opening; 4. no
// pour: two traces too close in the window; 5. a stub whose end in its
// window lies beyond a far part's opening. Each window's check marks what
// the board's check marks inside it.
TEST_F(ClearanceRun, FarPartsOpeningsHoldCopperInAWindow) {
  const auto package = [](int32_t id, int32_t radius, int32_t gap) {
    ASSERT_EQ(S_CreateSymbol(id, "PKG"), id);
    O_Mask(S_Symbol(id), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
    const int32_t stack = S_MakePadStack();
    ItemRecord disc = MakeItemRecord(KRN_ITEM_CIRCLE, 0, 0, KRN_LAYOUT_LAYER_BYTE + 2, 0, radius, 0);
    disc.status = KRN_PAD_ITEM;
    disc.style = KRN_ITEM_FILLED;
    disc.gap = gap;
    ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(disc)), 0);
    OM_Add(S_SymbolPadStackMap(id), stack, 1);
    ASSERT_EQ(S_InsertEntry(id, 0, 0, 0), 1);
    S_ChangeEntryPA(id, 1, 1, 0, 0);
  };
  constexpr int32_t kOpening = 60, kBigPad = 61;
  package(kOpening, 5000, 400000);
  package(kBigPad, 150000, 10000);
  const int32_t netA = N_CreateNet(0, 4, "A");
  int32_t parts = 0;
  const auto part = [&parts](int32_t package, int32_t x, int32_t y) {
    const std::string name = "J" + std::to_string(++parts);
    ASSERT_NE(L_CreateComponent(0, name.c_str(), 1, 0, package, 1, x, y, 0), 0);
  };
  const auto stub = [](const char* net, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t t = Trace(N_CreateNet(0, 4, net), 2, x1, y1, x2, y2);
    for (const int32_t k : {1, 2}) ASSERT_NE(T_ChangeRecordGap(t, k, 10000), 0);
  };
  const auto middle = [](int32_t region) { return 1800000 + 2500000 * region; };
  for (const int32_t region : {0, 1, 2, 4})
    PourBox(netA, 2, 1000000, middle(region) - 800000, 3000000, middle(region) + 800000);
  part(kOpening, 2000000, middle(0));
  stub("B1", 2200000, middle(0), 2250000, middle(0));
  part(kOpening, 1750000, middle(1) + 100000);
  part(kOpening, 2250000, middle(1) + 100000);
  stub("B2", 1600000, middle(1), 2400001, middle(1) + 1);
  part(kBigPad, 2000000, middle(2));
  part(kOpening, 1770000, middle(2));
  Trace(N_CreateNet(0, 4, "C"), 2, 1500000, middle(3), 2500000, middle(3));
  Trace(N_CreateNet(0, 4, "D"), 2, 1500000, middle(3) + 30000, 2500000, middle(3) + 30000);
  part(kOpening, 2000000, middle(4));
  stub("B5", 2300000, middle(4), 2390000, middle(4));
  struct Case {
    int32_t x, y;
    size_t markers;
  };
  const Case cases[] = {{2230000, middle(0) - 10000, 0},
                        {1990000, middle(1) - 10000, 0},
                        {2140000, middle(2) - 10000, 0},
                        {1990000, middle(3), 1},
                        {2375000, middle(4) - 10000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    layed::ClearanceCheckWindows().assign(1, {});
    for (const int32_t entry : {0, 1}) layed::StoreCheckSegment(entry, c.x, c.y, 20000, 20000);
    layed::SendCheckCommand(" ", "BlkChk");
    const std::vector<Marker> m = Markers();
    EXPECT_EQ(m.size(), c.markers);
    for (const Marker& e : m)
      EXPECT_TRUE(e.x >= c.x && e.x <= c.x + 20000 && e.y >= c.y && e.y <= c.y + 20000);
  }
  layed::SendCheckCommand(" ", "BrdChk");
  std::vector<Marker> m = Markers();
  std::sort(m.begin(), m.end(), [](const Marker& l, const Marker& r) { return l.y < r.y; });
  ASSERT_EQ(m.size(), 2U);
  EXPECT_NEAR(m[0].y, middle(3) + 15000, 15000);
  EXPECT_NEAR(m[1].y, middle(4), 12700);
  ExpectNothingLeft();
}

// A part whose pad lies far from a window, with a text of its own on layer 2
// inside the window, crossed there by a trace of net B: the window's check
// marks the crossing, as the board's check does.
TEST_F(ClearanceRun, APartsCopperTextInAWindowIsChecked) {
  constexpr int32_t kPackage = 60;
  ASSERT_EQ(OnePinPackage({2}, 5000), kPackage);
  const int32_t part = L_CreateComponent(0, "J1", 1, 0, kPackage, 1, 5000000, 5000000, 0);
  ASSERT_NE(part, 0);
  ASSERT_NE(OA_Add(L_CompTextArray(part), I_MakeText(-4000000, -4000000, 0, 100000, 100000, "II", 2,
                                                     KRN_LAYOUT_LAYER_BYTE + 2, 10000)),
            0);
  Trace(N_CreateNet(0, 4, "B"), 2, 900000, 1050000, 1300000, 1050000);
  for (const char* command : {"BlkChk", "BrdChk"}) {
    SCOPED_TRACE(command);
    layed::ClearanceCheckWindows().assign(1, {});
    for (const int32_t entry : {0, 1}) layed::StoreCheckSegment(entry, 850000, 850000, 600000, 600000);
    layed::SendCheckCommand(" ", command);
    const std::vector<Marker> m = Markers();
    ASSERT_EQ(m.size(), 1U);
    EXPECT_EQ(m[0].type, 6);
    EXPECT_EQ(m[0].y, 1050000);
    EXPECT_TRUE(m[0].x >= 900000 && m[0].x <= 1300000) << m[0].x;
  }
  ExpectNothingLeft();
}

}  // namespace
}  // namespace layedtest
