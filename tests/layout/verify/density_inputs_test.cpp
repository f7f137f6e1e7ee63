// What the density graphs read from the design: the routed traces of the
// actual graph (means, the widest trace, arcs), the theoretical graph's
// connections on boards with cut-outs and the inset they follow, and the
// settings object "@@DENSDATA", read back by a reader of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "layout/verify/actual_density.h"
#include "layout/verify/density_settings.h"
#include "layout/verify/outline_connections.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "tests/layout/data/data_fixture.h"

namespace {

using layed::DensityPoint;
using layed::DensitySegment;

// An L-shaped board: the top right quarter of a 2,000,000 square cut out.
const std::vector<DensityPoint> kLBoard{
    {0, 0}, {2000000, 0}, {2000000, 1000000}, {1000000, 1000000}, {1000000, 2000000}, {0, 2000000}, {0, 0}};

class DensityInputs : public layedtest::DataTest {
 protected:
  // A trace of bend-point vertices, each (x, y, width), on layer 2.
  static int32_t Trace(int32_t net, const std::vector<std::array<int32_t, 3>>& vertices) {
    const int32_t t = T_CreateTrace(0, 0, net);
    for (const auto& [x, y, w] : vertices)
      T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 2, w);
    return t;
  }
  static void Outline(const std::vector<DensityPoint>& points) {
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    for (const DensityPoint& p : points)
      ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, p.x, p.y), 0, 0), 0);
  }
  // The object's bytes as the design holds them.
  static std::string Stored() {
    const int32_t id = OM_FindName(DB_FileMap(), layed::kDensityObjectName);
    if (id == 0) return {};
    std::string bytes(static_cast<size_t>(F_GetLength(id)), '\0');
    F_Seek(id, 0, 0);
    F_Read(id, bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
  }
  static void Store(const std::string& bytes) {
    const int32_t id = F_CreateFile(0, layed::kDensityObjectName);
    F_Write(id, bytes.data(), static_cast<int32_t>(bytes.size()));
  }
};

TEST_F(DensityInputs, EachNetAveragesItsTracesMeansAndTheWidestTraceSetsTheCells) {
  const int32_t n1 = N_CreateNet(0, 0, "N1"), n2 = N_CreateNet(0, 0, "N2");
  // Means 25,000 and 35,000 (the last record's width is not used).
  Trace(n1, {{0, 0, 20000}, {100000, 0, 30000}, {100000, 100000, 40000}});
  Trace(n1, {{0, 200000, 30000}, {50000, 200000, 40000}, {90000, 200000, 99000}});
  Trace(n2, {{0, 400000, 15000}, {300000, 400000, 15000}});
  layed::ActualDensityInputs in = layed::BuildTraceSegments();
  ASSERT_EQ(in.segments.size(), 5U);
  ASSERT_EQ(in.nets.size(), 2U);
  EXPECT_EQ(in.nets[0].netId, n1);
  EXPECT_DOUBLE_EQ(in.nets[0].width, 30000);
  EXPECT_DOUBLE_EQ(in.nets[1].width, 15000);
  EXPECT_EQ(in.largestWidth, 40000);
  layed::AssignAverageWidths(in.segments, in.nets);
  for (const DensitySegment& s : in.segments) EXPECT_EQ(s.width, s.netId == n1 ? 30000 : 15000);
  EXPECT_EQ(layed::ActualCellSize(in, 0), 160000);
}

TEST_F(DensityInputs, TheWidestTraceGivesTheThreeCellSizesAndAnArcFollowsItsCircle) {
  const int32_t n = N_CreateNet(0, 0, "ARC");
  const int32_t t = Trace(n, {{0, 0, 15000}, {1000000, 0, 15000}});
  // An arc of radius 500,000 between the two vertices.
  ASSERT_NE(T_InsertArcRecord(t, 2, 0, 500000, 0, 500000), 0);
  layed::ActualDensityInputs in = layed::BuildTraceSegments();
  EXPECT_EQ(in.largestWidth, 15000);
  EXPECT_DOUBLE_EQ(in.nets[0].width, 15000);
  // The half circle below the vertices as chords from the first vertex to
  // the second, every chord end on the circle.
  ASSERT_GE(in.segments.size(), 18U);
  EXPECT_EQ((std::array<int32_t, 2>{in.segments.front().x1, in.segments.front().y1}),
            (std::array<int32_t, 2>{0, 0}));
  EXPECT_EQ((std::array<int32_t, 2>{in.segments.back().x2, in.segments.back().y2}),
            (std::array<int32_t, 2>{1000000, 0}));
  for (size_t k = 0; k < in.segments.size(); ++k) {
    const DensitySegment& s = in.segments[k];
    EXPECT_NEAR(std::hypot(s.x2 - 500000.0, double(s.y2)), 500000, 1) << k;
    EXPECT_LE(s.y2, 0) << k;
    if (k > 0) {
      EXPECT_EQ((std::array<int32_t, 2>{s.x1, s.y1}),
                (std::array<int32_t, 2>{in.segments[k - 1].x2, in.segments[k - 1].y2}));
    }
  }
  for (int32_t b = 0; b <= 2; ++b) EXPECT_EQ(layed::ActualCellSize(in, b), 60000 >> b);
  // Traces only 10 wide still give cells of 100, 50 and 25.
  KRN_ResetForTests();
  ASSERT_NE(DB_CreateDataBase("BOARD", "MAIN", "PAGE1"), 0);
  Trace(N_CreateNet(0, 0, "THIN"), {{0, 0, 10}, {5000, 0, 10}});
  EXPECT_EQ(layed::ActualCellSize(layed::BuildTraceSegments(), 2), 25);
}

// Every piece of every connection lies on the board or along its outline
// (within the largest inset), and the pieces of a connection join up from
// pin to pin.
void ExpectConnectionsStayOnTheBoard(const std::vector<DensityPoint>& outline,
                                     const std::vector<DensitySegment>& segments, DensityPoint a,
                                     DensityPoint b) {
  const auto inside = [&outline](double x, double y) {
    bool in = false;
    for (size_t i = 0, j = outline.size() - 2; i + 1 < outline.size(); j = i++) {
      const DensityPoint p = outline[i], q = outline[j];
      if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / double(q.y - p.y) + p.x) in = !in;
    }
    return in;
  };
  const auto nearOutline = [&outline](double x, double y) {
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
      const double ax = outline[i].x, ay = outline[i].y, bx = outline[i + 1].x, by = outline[i + 1].y;
      const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
      const double t = std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len2, 0.0, 1.0);
      if (std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 101) return true;
    }
    return false;
  };
  // Joined: every end reached from A through the segments, B among them.
  std::vector<DensityPoint> reached{a};
  for (bool grew = true; grew;) {
    grew = false;
    for (const DensitySegment& s : segments) {
      const DensityPoint p{s.x1, s.y1}, q{s.x2, s.y2};
      const bool hasP = std::find(reached.begin(), reached.end(), p) != reached.end();
      const bool hasQ = std::find(reached.begin(), reached.end(), q) != reached.end();
      if (hasP != hasQ) {
        reached.push_back(hasP ? q : p);
        grew = true;
      }
    }
  }
  EXPECT_NE(std::find(reached.begin(), reached.end(), b), reached.end()) << "the pins are not joined";
  for (const DensitySegment& s : segments) {
    for (int k = 0; k <= 100; ++k) {
      const double x = s.x1 + (s.x2 - s.x1) * k / 100.0, y = s.y1 + (s.y2 - s.y1) * k / 100.0;
      EXPECT_TRUE(inside(x, y) || nearOutline(x, y)) << "off the board at " << x << "," << y;
    }
  }
}

TEST_F(DensityInputs, ConnectionsOnBoardsWithCutOutsStayOnTheBoard) {
  struct Board {
    const char* name;
    std::vector<DensityPoint> outline;
    std::vector<std::pair<DensityPoint, DensityPoint>> pins;
  };
  const Board boards[] = {
      {"L",
       kLBoard,
       {{{1500000, 500000}, {500000, 1500000}},
        {{500000, 1500000}, {1500000, 500000}},
        {{1800000, 900000}, {900000, 1900000}}}},
      {"U",
       {{0, 0},
        {3000000, 0},
        {3000000, 2000000},
        {2000000, 2000000},
        {2000000, 1000000},
        {1000000, 1000000},
        {1000000, 2000000},
        {0, 2000000},
        {0, 0}},
       {{{500000, 1500000}, {2500000, 1500000}},
        {{2500000, 1800000}, {500000, 1500000}},
        {{400000, 1200000}, {2600000, 1700000}}}},
  };
  for (const Board& board : boards) {
    KRN_ResetForTests();
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAIN", "PAGE1"), 0);
    Outline(board.outline);
    int32_t frame[4] = {};
    ASSERT_NE(T_FrameTraceLines(-1, 63, frame), 0);
    layed::OutlinePaths paths;
    paths.Load({frame[0], frame[1], frame[2], frame[3]});
    EXPECT_FALSE(paths.Rectangular()) << board.name;
    for (const auto& [a, b] : board.pins) {
      SCOPED_TRACE(std::string(board.name) + " pins " + std::to_string(a.x) + "," + std::to_string(a.y));
      std::vector<DensitySegment> out;
      paths.Connect({a, b}, 9, out);
      ASSERT_FALSE(out.empty());
      // Between the U's prongs the path walks along the cut-out.
      if (board.name[0] == 'U') {
        EXPECT_GT(out.size(), 4U);
      }
      ExpectConnectionsStayOnTheBoard(board.outline, out, a, b);
      paths.NextInset();
    }
  }
}

TEST_F(DensityInputs, ThePathOfAnLBoardTurnsAtTheCornerInsideTheBoard) {
  Outline(kLBoard);
  layed::OutlinePaths paths;
  paths.Load({0, 0, 2000000, 2000000});
  std::vector<DensitySegment> out;
  paths.Connect({{1500000, 500000}, {500000, 1500000}}, 3, out);
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ((DensityPoint{out[0].x2, out[0].y2}), (DensityPoint{500000, 500000}));
  EXPECT_EQ(out[0].netId, 3);
}

TEST_F(DensityInputs, ARectangularOutlineMarksEveryEdgeOnTheFrame) {
  Outline({{0, 0}, {1000000, 0}, {1000000, 800000}, {0, 800000}, {0, 0}});
  layed::OutlinePaths paths;
  paths.Load({0, 0, 1000000, 800000});
  EXPECT_TRUE(paths.Rectangular());
  ASSERT_EQ(paths.Edges().size(), 4U);
  for (const layed::OutlineEdge& e : paths.Edges()) EXPECT_TRUE(e.onFrame);
}

TEST_F(DensityInputs, TheInsetMovesOnWithEveryNet) {
  Outline(kLBoard);
  layed::OutlinePaths paths;
  paths.Load({0, 0, 2000000, 2000000});
  const auto moved = [&paths](size_t k) {
    return std::hypot(double(paths.Inset()[k].x) - paths.Points()[k].x,
                      double(paths.Inset()[k].y) - paths.Points()[k].y);
  };
  const double distances[] = {50, 20, 30, 40, 50, 60, 70, 80, 90, 100, 50};
  for (const double d : distances) {
    // The inner corner of the L and a plain corner of the frame.
    EXPECT_NEAR(moved(3), d, 1.5) << d;
    EXPECT_NEAR(moved(1), d, 1.5) << d;
    paths.NextInset();
  }
}

// The object as a board house's tool chain would read it: little-endian
// head, 40-byte records with the name in 15 bytes and the width as a double.
struct Record {
  std::string name;
  double width;
};
std::pair<std::array<int32_t, 2>, std::vector<Record>> ReadObject(const std::string& bytes) {
  std::array<int32_t, 2> head{};
  std::memcpy(head.data(), bytes.data(), 8);
  std::vector<Record> records;
  for (size_t at = 8; at + 40 <= bytes.size(); at += 40) {
    Record r{bytes.substr(at, 15), 0};
    std::memcpy(&r.width, bytes.data() + at + 16, 8);
    EXPECT_EQ(bytes[at + 15], '\0');
    EXPECT_EQ(bytes.substr(at + 24, 16), std::string(16, '\0'));
    records.push_back(r);
  }
  return {head, records};
}

TEST_F(DensityInputs, WithoutTheObjectEveryNetGetsTheDefaultWidthAndTheSaveReadsBack) {
  N_CreateNet(0, 0, "sig");
  N_CreateNet(0, 2, "GND");
  N_CreateNet(0, 0, "A_VERY_LONG_NET_NAME");
  layed::LoadDensityData();
  const layed::DensitySettings& s = layed::Density();
  ASSERT_EQ(s.NetWidths.size(), 3U);
  EXPECT_EQ(s.NetWidths[0].name, "A_VERY_LONG_NET");  // cut to 15, and not found again
  EXPECT_DOUBLE_EQ(s.NetWidths[0].width, 0);
  EXPECT_EQ(s.NetWidths[1].name, "GND            ");
  EXPECT_DOUBLE_EQ(s.NetWidths[1].width, 40640);
  EXPECT_DOUBLE_EQ(s.NetWidths[2].width, 20320);
  EXPECT_EQ(s.CellSize, 508000);
  layed::Density().TraceClearance = 12345;
  layed::Density().NetWidths[2].width = 50000;
  ASSERT_TRUE(layed::SaveDensityData());
  const auto [head, records] = ReadObject(Stored());
  EXPECT_EQ(head[0], 12345);
  EXPECT_EQ(head[1], s.LayerMask);
  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(records[2].name, "sig            ");
  EXPECT_DOUBLE_EQ(records[2].width, 50000);
  EXPECT_EQ(OM_GetCount(DB_FileMap()), 1) << "the draft became the object";
  // Read back, the record of the cut name names no net: it is dropped and
  // the long-named net gets a default entry after the stored ones.
  layed::Density() = {};
  layed::LoadDensityData();
  EXPECT_EQ(layed::Density().TraceClearance, 12345);
  ASSERT_EQ(layed::Density().NetWidths.size(), 3U);
  EXPECT_DOUBLE_EQ(layed::Density().NetWidths[1].width, 50000);
  EXPECT_EQ(layed::Density().NetWidths[2].name, "A_VERY_LONG_NET");
}

TEST_F(DensityInputs, ADamagedObjectGivesTheDefaultsAndIsDeleted) {
  N_CreateNet(0, 0, "N1");
  std::string good(8, '\0');
  good[0] = 100;
  std::string record(40, '\0');
  std::memcpy(record.data(), "N1             ", 15);
  const auto withWidth = [&](double w) {
    std::string r = record;
    std::memcpy(r.data() + 16, &w, 8);
    return good + r;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"short head", std::string(5, '\0')},
      {"width over an inch", withWidth(2540001)},
      {"negative width", withWidth(-5)},
      {"not a number", withWidth(std::numeric_limits<double>::quiet_NaN())},
      {"negative clearance", std::string("\xff\xff\xff\xff\0\0\0\0", 8)},
  };
  for (const auto& [name, bytes] : cases) {
    Store(bytes);
    layed::Density() = {};
    layed::LoadDensityData();
    EXPECT_EQ(OM_FindName(DB_FileMap(), layed::kDensityObjectName), 0) << name;
    ASSERT_EQ(layed::Density().NetWidths.size(), 1U) << name;
    EXPECT_DOUBLE_EQ(layed::Density().NetWidths[0].width, 20320) << name;
  }
  // A short last record ends the reading and loses nothing before it.
  Store(withWidth(33000) + std::string(20, 'x'));
  layed::LoadDensityData();
  EXPECT_NE(OM_FindName(DB_FileMap(), layed::kDensityObjectName), 0);
  EXPECT_EQ(layed::Density().TraceClearance, 100);
  ASSERT_EQ(layed::Density().NetWidths.size(), 1U);
  EXPECT_DOUBLE_EQ(layed::Density().NetWidths[0].width, 33000);
}

TEST_F(DensityInputs, ASaveTheDesignRefusesKeepsTheOldObject) {
  N_CreateNet(0, 0, "N1");
  layed::LoadDensityData();
  ASSERT_TRUE(layed::SaveDensityData());
  const std::string before = Stored();
  layed::Density().TraceClearance = 777;
  KRN_SetFileObjectLimit(20);
  EXPECT_FALSE(layed::SaveDensityData());
  KRN_SetFileObjectLimit(0);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(OM_GetCount(DB_FileMap()), 1);
}

}  // namespace
