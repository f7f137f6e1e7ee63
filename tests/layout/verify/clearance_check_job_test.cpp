// The clearance check through the host on the bundled example, routed as
// the main job routes it (jobs/route_example.qjs), as it is and with planted
// violations on layers 2 and 29: set up in LAYCHCKP and run by Block Edit's
// check of the whole board (jobs/check_board.qjs). The saved design's
// markers and an independent check of its copper (copper_pairs.h) agree
// both ways: every pair of different conductors closer than its gap has a
// marker within half the gap of both its regions (the strokes of a text,
// the segments of a trace, as the check joins them), and every marker has
// such a pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "layout/data/items.h"
#include "layout/verify/check_markers.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/layout/verify/copper_pairs.h"

namespace {

namespace fs = std::filesystem;
using copper_pairs::Shape;

// The gaps the job sets: 5, 6 and 7 mil.
const copper_pairs::Gaps kGaps{12700, 15240, 17780};
// Chords, rounded corners and rounded points: pairs this near their gap
// count either way.
constexpr double kSlack = 3;

struct Marker {
  int32_t type = 0, layer = 0;
  copper_pairs::Point at;
};

std::vector<Marker> SavedMarkers() {
  std::vector<Marker> markers;
  const int32_t texts = DB_LayoutTextArray();
  for (int32_t i = 1; i <= OA_GetCount(texts); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(texts, i), r) == 0 || (r.status & layed::kMarkerMask) == 0) continue;
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.layerByte & 0x60, 0x60);
    EXPECT_EQ(std::string(r.text),
              "\x0c"
              "Err " +
                  std::to_string(r.link));
    markers.push_back({r.link, r.layerByte & 31, {double(r.x), double(r.y)}});
  }
  return markers;
}

bool Near(const Shape& s, copper_pairs::Point p, int32_t gap) {
  return copper_pairs::DistanceToPoint(s, p) <= gap / 2.0 + kSlack;
}

// Compares the markers of one layer with the independent check; returns the
// types of the violations found.
std::set<int32_t> CompareLayer(int32_t layer, const std::vector<Marker>& markers) {
  const std::vector<Shape> shapes = copper_pairs::ReadCopper(layer);
  const std::vector<copper_pairs::Pair> pairs = copper_pairs::NearPairs(shapes, kGaps, kSlack);
  std::set<int32_t> types;
  // The engine reports 100 errors of a layer at most.
  EXPECT_LT(
      std::count_if(markers.begin(), markers.end(), [layer](const Marker& m) { return m.layer == layer; }),
      100)
      << "layer " << layer;
  for (const Marker& m : markers) {
    if (m.layer != layer) continue;
    types.insert(m.type);
    const bool explained = std::any_of(pairs.begin(), pairs.end(), [&](const copper_pairs::Pair& p) {
      return Near(shapes[p.a], m.at, p.gap) && Near(shapes[p.b], m.at, p.gap);
    });
    EXPECT_TRUE(explained) << "marker of type " << m.type << " on layer " << layer << " at " << m.at.x << ","
                           << m.at.y << " has no pair of conductors closer than the gap";
  }
  // A marker near a shape of each of the pair's regions.
  const std::vector<size_t> region = copper_pairs::Regions(shapes, pairs, kGaps.traceToTrace + kSlack);
  const auto nearRegion = [&](size_t shape, const Marker& m, int32_t gap) {
    for (size_t i = 0; i < shapes.size(); ++i)
      if (region[i] == region[shape] && Near(shapes[i], m.at, gap)) return true;
    return false;
  };
  for (const copper_pairs::Pair& p : pairs) {
    if (p.distance >= p.gap - kSlack) continue;
    const bool marked = std::any_of(markers.begin(), markers.end(), [&](const Marker& m) {
      return m.layer == layer && nearRegion(p.a, m, p.gap) && nearRegion(p.b, m, p.gap);
    });
    EXPECT_TRUE(marked) << "conductors " << shapes[p.a].conductor << " and " << shapes[p.b].conductor
                        << " on layer " << layer << " at " << shapes[p.a].points[0].x << ","
                        << shapes[p.a].points[0].y << " are " << p.distance << " apart without a marker";
  }
  return types;
}

class ClearanceCheckJob : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    driveC_ = rt::testing::Fixture::TempRoot() + "/check-c";
    fs::create_directories(driveC_);
  }
  void TearDown() override { KRN_ResetForTests(); }
  void Run(const char* job) {
    fs::remove(C("CHECKED.QDB"));
    const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC_ + " " +
                                QRT_SOURCE_DIR + "/tests/layout/verify/jobs/" + job;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::string C(const char* name) const { return driveC_ + "/" + name; }
  rt::testing::Fixture fixture_;
  // The checked board read back; the temporary objects of the check gone.
  std::vector<Marker> LoadChecked() {
    KRN_ResetForTests();
    EXPECT_EQ(DB_LoadDataBase(C("CHECKED.QDB").c_str()), 1) << DB_GetLastError();
    for (const char* name : {"@PADFILE", "@TRACEFILE", "@ERRFILE"}) {
      int32_t cursor = OM_GetFirst(DB_FileMap());
      EXPECT_EQ(OM_SearchNamePrefix(DB_FileMap(), cursor, name), 0) << name;
    }
    EXPECT_EQ(OM_FindMask(DB_ViaMap(), 0x6000, 0x6000), 0);
    EXPECT_EQ(OM_FindMask(DB_ViaMap(), 0x4000, 0x4000), 0);
    EXPECT_EQ(OM_FindMask(DB_ViaMap(), 0x2000, 0x2000), 0);
    EXPECT_EQ(OM_FindMask(DB_TraceMap(), 0x1000, 0x1000), 0);
    EXPECT_EQ(OM_FindMask(DB_LayCompMap(), 0x1000, 0x1000), 0);
    return SavedMarkers();
  }

  std::string driveC_;
};

int32_t Trace(int32_t net, int32_t layer, int32_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t trace = T_CreateTrace(0, 0, net);
  for (const auto& [x, y] : {std::pair{x1, y1}, {x2, y2}})
    EXPECT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), layer, width), 0);
  return trace;
}

// A six-pin header (the example's HDR1X6, pins 254,000 apart: a square pad
// of 190,000 at pin 1, round ones of 170,000) with every pin in `net`.
void Header(const char* name, int32_t net, int32_t x, int32_t y, int32_t rotation) {
  const int32_t comp = L_CreateComponent(0, name, 1, 0, 1, 0, x, y, rotation);
  ASSERT_NE(comp, 0);
  for (int32_t pin = 1; pin <= 6; ++pin) ASSERT_NE(N_CreateNode(net, 0, 0, 0, comp, pin), 0);
}

// Right of the board: two headers of two nets, turned so that their round
// pins 6 face each other 10,000 apart (pad to pad),
// a trace of net B 12,300 above net A's header (a trace by a foreign pad),
// a free text across that trace, crossing traces of A and B on layer 29, a
// free via on A's trace there and a free via 8,000 beside the square pad.
void PlantViolations() {
  SymbolRecord header;
  ASSERT_EQ(S_ReadSymbol(1, header), 1);
  ASSERT_EQ(header.entryCount, 6);
  const int32_t a = N_CreateNet(0, 4, "PLANT_A"), b = N_CreateNet(0, 4, "PLANT_B");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  constexpr int32_t x = 12000000, y = 2000000;
  Header("TPA", a, x, y, 0);
  Header("TPB", b, x + 1450000, y, 180000);
  Trace(b, 2, 25400, x - 500000, y + 110000, x + 500000, y + 110000);
  Trace(a, 29, 25400, x, y + 1000000, x + 1000000, y + 1000000);
  Trace(b, 29, 25400, x + 500000, y + 600000, x + 500000, y + 1400000);
  ASSERT_NE(V_CreateVia(0, 0, x + 200000, y + 1000000, 1, 0x7FFFFFFE), 0);
  ASSERT_NE(V_CreateVia(0, 0, x - 635000 - 95000 - 30000 - 8000, y, 1, 0x7FFFFFFE), 0);
  ItemRecord text;
  text.kind = KRN_ITEM_TEXT;
  text.status = 1;
  text.x = x - 300000;
  text.y = y + 60000;
  text.layerByte = 2 | 0x60;
  text.width = 10000;
  text.shape1 = text.shape2 = 25000;
  int32_t error = 0, index = 0;
  layed::CreateItemInOwner(error, 3, 0, text, "X", index);
  ASSERT_EQ(error, 0);
}

TEST_F(ClearanceCheckJob, MarkersOfTheRoutedExampleAgreeWithAnIndependentCheckBothWays) {
  Run("route_example.qjs");
  fs::copy_file(C("ROUTED.QDB"), C("BOARD.QDB"), fs::copy_options::overwrite_existing);
  Run("clearance_check.qjs");
  const std::vector<Marker> markers = LoadChecked();
  for (int32_t layer : {2, 29}) CompareLayer(layer, markers);
  for (const Marker& m : markers) EXPECT_TRUE(m.layer == 2 || m.layer == 29) << m.layer;

  KRN_ResetForTests();
  ASSERT_EQ(DB_LoadDataBase(C("ROUTED.QDB").c_str()), 1) << DB_GetLastError();
  PlantViolations();
  ASSERT_EQ(DB_SaveDataBase(C("BOARD.QDB").c_str()), 1) << DB_GetLastError();
  Run("planted_check.qjs");
  const std::vector<Marker> planted = LoadChecked();
  const std::set<int32_t> top = CompareLayer(2, planted), bottom = CompareLayer(29, planted);
  EXPECT_GT(planted.size(), markers.size());
  EXPECT_TRUE(top.count(1) == 1 && bottom.count(1) == 1) << "pads of two nets";
  EXPECT_EQ(top.count(3), 1U) << "a trace by a foreign pad, a free via by a pad";
  EXPECT_EQ(top.count(6), 1U) << "a free text across a trace";
  EXPECT_EQ(bottom.count(6), 1U) << "crossing traces";
  EXPECT_EQ(bottom.count(4), 1U) << "a free via on a trace";
}

// A job's save that runs while a check of the whole board goes on (queued
// for its first pump) saves the example with a free via and no mark of the
// check on it, on the traces or on the components: the design reopens as it
// was saved, with the via's own bits.
TEST_F(ClearanceCheckJob, ASaveDuringTheCheckKeepsNoCheckMarkOnTheVias) {
  ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB").c_str()), 1)
      << DB_GetLastError();
  const int32_t via = V_CreateVia(0, 1 | 256, 5000000, 4000000, 1, 0x7FFFFFFE);
  ASSERT_NE(via, 0);
  ASSERT_EQ(DB_SaveDataBase(C("BOARD.QDB").c_str()), 1) << DB_GetLastError();
  fs::remove(C("DURING.QDB"));
  Run("save_during_check.qjs");
  std::ifstream file(C("DURING.QDB"));
  const nlohmann::json during = nlohmann::json::parse(file);
  for (const char* kind : {"traces", "layoutComponents"}) {
    ASSERT_FALSE(during[kind].empty()) << kind;
    for (const auto& object : during[kind])
      EXPECT_EQ(object["status"].get<int32_t>() & 0x1000, 0) << kind << " " << object["id"];
  }
  KRN_ResetForTests();
  ASSERT_EQ(DB_LoadDataBase(C("DURING.QDB").c_str()), 1) << DB_GetLastError();
  ViaRecord reopened;
  ASSERT_EQ(V_ReadVia(via, reopened), 1);
  EXPECT_EQ(reopened.status, 1 | 256);
}

}  // namespace
