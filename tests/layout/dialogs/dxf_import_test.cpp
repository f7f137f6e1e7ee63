// The DXF outline import of the board size dialog, on drawings written by
// ezdxf (tools/dxf/make_dxf_fixtures.py): chaining shuffled lines, arcs and
// bulged polylines into one closed outline in either unit, the arc records
// written for them, and the drawings it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/layout/dialogs/board_fixture.h"

namespace layedtest {
namespace {

class DxfImport : public BoardDialogTest {
 protected:
  // The fixture copied to the C: drive, as a user would pick it.
  static std::string Fixture(const std::string& name) {
    const std::string path = rt::testing::Fixture::DriveC() + "/" + name;
    std::filesystem::copy_file(std::string(QRT_SOURCE_DIR) + "/tests/fixtures/dxf/" + name, path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  // Imports the file in corners mode, then accepts or cancels.
  void Import(const std::string& path, bool accept) {
    U().Boxes().Clear();
    Show(1, [&](layed::LAYBOARD& f) {
      U().AnswerFile(path);
      U().Click(f.F_DXFimport);
      U().Click(accept ? f.F_Accept : f.F_Cancel);
    });
  }
  static std::vector<TraceVertexRecord> Arcs() {
    std::vector<TraceVertexRecord> arcs;
    for (const TraceVertexRecord& r : Outline())
      if (r.IsArc()) arcs.push_back(r);
    return arcs;
  }
  // The kinds of the records: 'V' vertex, 'A' arc, 'C' clockwise arc.
  static std::string Kinds() {
    std::string kinds;
    for (const TraceVertexRecord& r : Outline())
      kinds += !r.IsArc() ? 'V' : (r.flags & KRN_REC_CLOCKWISE) != 0 ? 'C' : 'A';
    return kinds;
  }
};

TEST_F(DxfImport, ShuffledLinesBecomeOneClosedOutlineInEitherUnit) {
  struct Case {
    const char* file;
    int32_t width, height;
    bool fromLowerLeft = false;  // the first point is (0, 0), not (w, h)
  };
  const Case cases[] = {{"rectangle_mm.dxf", 10000000, 5000000},
                        {"rectangle_inch.dxf", 10160000, 5080000},
                        // The sheet's frame written before the board is no part of it.
                        {"sheet_frame_first.dxf", 10000000, 5000000},
                        // An arc of radius 0 at a corner is no arc record.
                        {"arc_radius_zero.dxf", 10000000, 5000000},
                        // A spline-fitted polyline runs through its fitted
                        // points, not its frame's control points.
                        {"spline_fit_polyline.dxf", 10000000, 5000000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Import(Fixture(c.file), true);
    EXPECT_TRUE(U().Boxes().empty());
    const std::vector<TraceVertexRecord> outline = Outline();
    ASSERT_EQ(outline.size(), 5u);
    const auto box = OutlineBox();
    EXPECT_EQ(box[2] - box[0], c.width);
    EXPECT_EQ(box[3] - box[1], c.height);
    EXPECT_EQ(box[0], -c.width / 2);
    EXPECT_EQ(box[1], -c.height / 2);
    // The first entity's first point starts it; the last record closes it
    // on the first bend point.
    EXPECT_EQ(outline.front().x, c.fromLowerLeft ? box[0] : box[2]);
    EXPECT_EQ(outline.front().y, c.fromLowerLeft ? box[1] : box[3]);
    EXPECT_EQ(outline.back().ref, outline.front().ref);
  }
}

// Each arc record's centre (the vertex before it plus its offset) and radius
// lie within a unit of the drawing's.
TEST_F(DxfImport, ArcsBecomeArcRecordsSplitAtRightAngles) {
  struct Case {
    const char* file;
    const char* kinds;
    double centreX, centreY;  // millimetres from the first point
    int32_t radius;
  };
  const double c10 = 20 * std::cos(10 * M_PI / 180), s10 = 20 * std::sin(10 * M_PI / 180);
  const Case cases[] = {
      // The chord from 10 to 350 degrees, then the arc back through 0.
      {"arc_350_10.dxf", "VVAVVAVV", -c10, -s10, 2000000},
      // (0, 0), (40, 0), (40, 20), the half circle over (20, 40) to (0, 20).
      {"bulge_polyline.dxf", "VVVAVVAVVV", 20, 20, 2000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Import(Fixture(c.file), true);
    EXPECT_TRUE(U().Boxes().empty());
    EXPECT_EQ(Kinds(), c.kinds);
    const std::vector<TraceVertexRecord> outline = Outline();
    const TraceVertexRecord& first = outline.front();
    for (size_t i = 1; i + 1 < outline.size(); ++i) {
      if (!outline[i].IsArc()) continue;
      const TraceVertexRecord& before = outline[i - 1];
      EXPECT_NEAR(before.x + outline[i].CentreDx() - first.x, c.centreX * 100000, 2.0);
      EXPECT_NEAR(before.y + outline[i].CentreDy() - first.y, c.centreY * 100000, 2.0);
      EXPECT_NEAR(outline[i].Radius(), c.radius, 1);
      // The points around an arc take the outline's width and gap.
      EXPECT_EQ(outline[i + 1].width, 25400);
      EXPECT_EQ(outline[i + 1].gap, 20320);
    }
    EXPECT_EQ(outline.back().ref, first.ref);
  }
}

// Arcs and polylines drawn with the extrusion pointing down keep their
// side: the corners, relative to the first one, and each arc's centre are
// where they lie seen from above (millimetres; the corners after an arc
// carry the rounding of its one-degree chords).
TEST_F(DxfImport, ShapesDrawnFromBelowKeepTheirSide) {
  using Points = std::vector<std::pair<double, double>>;
  struct Case {
    const char* file;
    Points corners;
    Points centres;
  };
  const Case cases[] = {
      {"arc_from_below.dxf", {{0, 0}, {80, 0}, {80, 55}, {75, 60}, {0, 60}, {0, 0}}, {{75, 55}}},
      {"polyline_from_below.dxf",
       {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {30, 30}, {20, 40}, {0, 40}, {0, 0}},
       {{20, 30}, {20, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Import(Fixture(c.file), true);
    EXPECT_TRUE(U().Boxes().empty());
    const std::vector<TraceVertexRecord> outline = Outline();
    ASSERT_FALSE(outline.empty());
    const TraceVertexRecord& first = outline.front();
    const auto mm = [&first](double x, double y) {
      return std::pair{(x - first.x) / 100000.0, (y - first.y) / 100000.0};
    };
    Points corners, centres;
    for (size_t i = 0; i < outline.size(); ++i) {
      const TraceVertexRecord& r = outline[i];
      if (r.IsArc()) {
        centres.push_back(mm(outline[i - 1].x + r.CentreDx(), outline[i - 1].y + r.CentreDy()));
      } else if (corners.empty() || mm(r.x, r.y) != corners.back()) {
        corners.push_back(mm(r.x, r.y));
      }
    }
    const auto near = [](const Points& a, const Points& b) {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].first - b[i].first) > 1e-3 || std::fabs(a[i].second - b[i].second) > 1e-3)
          return false;
      return true;
    };
    EXPECT_TRUE(near(corners, c.corners)) << ::testing::PrintToString(corners);
    EXPECT_TRUE(near(centres, c.centres)) << ::testing::PrintToString(centres);
  }
}

// What the import refuses shows its message and leaves the design's outline
// as it was; an import that failed cannot be accepted.
TEST_F(DxfImport, RefusedDrawingsShowTheirMessage) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"circle.dxf", "Use Qarto32's Circle Draw option to Draw Circle"},
      {"lunits_4.dxf",
       "Unit is Not Matching\nSupporting Units are\n 'Decimal' And 'Engineering' for Length and\n 'Decimal "
       "Degrees' for Angles"},
      {"aunits_1.dxf",
       "Unit is Not Matching\nSupporting Units are\n 'Decimal' And 'Engineering' for Length and\n 'Decimal "
       "Degrees' for Angles"},
      {"oversize.dxf", "Board Size is bigger than Qarto32's Board size Limit"},
      {"oversize_arc.dxf", "Board Size is bigger than Qarto32's Board size Limit"},
      {"release_12.dxf", "DXF version not supported: AC1009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Import(Fixture(c.file), true);
    ASSERT_FALSE(U().Boxes().empty());
    EXPECT_EQ(U().Boxes()[0].prompt, c.message);
    EXPECT_TRUE(stayedOpen_);
    EXPECT_TRUE(SameOutline(Outline(), before_));
  }
}

// Two closed polylines: the first becomes the outline, the second stays
// over and the message names the chain's end.
TEST_F(DxfImport, LeftOverPiecesAreNamedAndTheFirstOutlineIsTaken) {
  Import(Fixture("two_polylines.dxf"), false);
  ASSERT_EQ(U().Boxes().size(), 1u);
  EXPECT_EQ(U().Boxes()[0].prompt, "Board outline is not closed at\n 0 0");
  EXPECT_TRUE(SameOutline(Outline(), before_));
  Import(Fixture("two_polylines.dxf"), true);
  EXPECT_EQ(Outline().size(), 5u);
  EXPECT_EQ(OutlineBox()[2] - OutlineBox()[0], 4000000);
}

// A drawing in millimetres of the entities' text, as a CAD tool writes it.
std::string Dxf(const std::string& entities) {
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1012\n  9\n$LUNITS\n 70\n2\n"
         "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" +
         entities + "  0\nENDSEC\n  0\nEOF\n";
}

// Lines from each point of `path` to the next.
std::string Lines(const std::vector<std::pair<double, double>>& path) {
  std::string text;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const auto& [px, py] = path[i];
    const auto& [qx, qy] = path[i + 1];
    text += "  0\nLINE\n  8\n0\n 10\n" + std::to_string(px) + "\n 20\n" + std::to_string(py) +
            "\n 30\n0.0\n 11\n" + std::to_string(qx) + "\n 21\n" + std::to_string(qy) + "\n 31\n0.0\n";
  }
  return text;
}

// An L-shaped board of six lines.
std::string LShapeDxf() {
  return Dxf(Lines({{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 40}, {0, 40}, {0, 0}}));
}

// A file cut short (a copy that did not finish) or with a line too many or
// too few is no drawing: what was read before the damage is not a board,
// the read message names the file and the design keeps its outline.
TEST_F(DxfImport, DamagedFileIsRefused) {
  const std::string whole = LShapeDxf();
  // The fifth line's start point is there, its end point is not.
  const size_t fifth = whole.find(" 10\n20.000000\n 20\n40.000000\n");
  const size_t fourth = whole.find("  8\n0\n 10\n20.000000\n 20\n20.000000\n");
  struct Case {
    const char* name;
    std::string text;
    const char* description;
  };
  const Case cases[] = {
      {"cut_in_a_line.dxf", whole.substr(0, fifth + 28), "Input past end of file"},
      {"cut_between_lines.dxf", whole.substr(0, whole.find("  0\nLINE\n", fifth - 20)),
       "Input past end of file"},
      {"line_too_many.dxf", whole.substr(0, fourth + 6) + "0\n" + whole.substr(fourth + 6), "Type mismatch"},
      {"gerber.dxf", "G04 not a drawing*\n%FSLAX24Y24*%\nM02*\n", "Type mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = rt::testing::Fixture::DriveC() + "/" + c.name;
    std::ofstream(path) << c.text;
    Import(path, true);
    ASSERT_FALSE(U().Boxes().empty());
    EXPECT_EQ(U().Boxes()[0].prompt, std::string("Can't read file: C:\\") + c.name);
    EXPECT_EQ(U().Boxes()[0].title, c.description);
    EXPECT_TRUE(stayedOpen_);
    EXPECT_TRUE(SameOutline(Outline(), before_));
  }
  // The whole file is the L: six corners and the closing record.
  const std::string path = rt::testing::Fixture::DriveC() + "/whole.dxf";
  std::ofstream(path) << whole;
  Import(path, true);
  EXPECT_TRUE(U().Boxes().empty());
  EXPECT_EQ(Outline().size(), 7u);
  EXPECT_EQ(OutlineBox()[2] - OutlineBox()[0], 6000000);
  EXPECT_EQ(OutlineBox()[3] - OutlineBox()[1], 4000000);
}

// An outline that does not come back to its first point is named where it
// ends, even with no piece left over: its last side, drawn as an entity the
// import passes over, would otherwise become a straight side without a word.
// An end within the joining grid of the start is closed.
TEST_F(DxfImport, OutlineNotComingBackIsNamed) {
  const std::string spline =
      "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n"
      " 40\n1\n 40\n1\n 40\n1\n 40\n1\n 10\n0\n 20\n40\n 30\n0\n 10\n-8\n 20\n30\n 30\n0\n"
      " 10\n-8\n 20\n10\n 30\n0\n 10\n0\n 20\n0\n 30\n0\n";
  struct Case {
    const char* name;
    std::string entities;
    const char* message;  // none: ""
  };
  const Case cases[] = {
      {"spline_side.dxf", Lines({{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 40}, {0, 40}}) + spline,
       "Board outline is not closed at\n 0 40"},
      {"hair_short.dxf", Lines({{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 40}, {0, 40}, {0, 0.00004}}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = rt::testing::Fixture::DriveC() + "/" + c.name;
    std::ofstream(path) << Dxf(c.entities);
    Import(path, true);
    std::string shown;
    for (const auto& box : U().Boxes()) shown += box.prompt;
    EXPECT_EQ(shown, c.message);
    // Accepted, the outline is the L's six corners and its closing record.
    EXPECT_FALSE(stayedOpen_);
    EXPECT_EQ(Outline().size(), 7u);
  }
}

// A board of 100 x 80 mm with corners rounded to 1.27 mm, one closed
// polyline whose corner arcs are bulges of a quarter turn. Two of those
// arcs start or end a hair's breadth (1e-13 degrees) off a right angle: the
// split there is no piece of its own, which would be an arc record from a
// point to the same point (a whole circle to the router).
TEST_F(DxfImport, QuarterArcsOfRoundedCornersAreOneArcRecordEach) {
  const char* vertices[][3] = {{"1.27", "0", ""},   {"98.73", "0", "0.41421356237309503"},
                               {"100", "1.27", ""}, {"100", "78.73", "0.41421356237309503"},
                               {"98.73", "80", ""}, {"1.27", "80", "0.41421356237309503"},
                               {"0", "78.73", ""},  {"0", "1.27", "0.41421356237309503"}};
  std::string text = "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n1\n";
  for (const auto& [x, y, bulge] : vertices) {
    text += "  0\nVERTEX\n  8\n0\n 10\n" + std::string(x) + "\n 20\n" + y + "\n 30\n0.0\n";
    if (*bulge != 0) text += " 42\n" + std::string(bulge) + "\n";
  }
  text += "  0\nSEQEND\n  8\n0\n";
  const std::string path = rt::testing::Fixture::DriveC() + "/rounded.dxf";
  std::ofstream(path) << Dxf(text);
  Import(path, true);
  EXPECT_TRUE(U().Boxes().empty());
  EXPECT_EQ(Kinds(), "VVAVVVAVVVAVVVAVV");
  const std::vector<TraceVertexRecord> outline = Outline();
  for (size_t i = 1; i + 1 < outline.size(); ++i) {
    if (!outline[i].IsArc()) continue;
    SCOPED_TRACE(i);
    EXPECT_NEAR(outline[i].Radius(), 127000, 1);
    EXPECT_GT(std::hypot(outline[i + 1].x - outline[i - 1].x, outline[i + 1].y - outline[i - 1].y), 170000);
  }
  EXPECT_EQ(OutlineBox()[2] - OutlineBox()[0], 10000000);
  EXPECT_EQ(OutlineBox()[3] - OutlineBox()[1], 8000000);
}

TEST_F(DxfImport, UnreadableFileChangesNothing) {
  Import(rt::testing::Fixture::DriveC() + "/MISSING.DXF", true);
  ASSERT_FALSE(U().Boxes().empty());
  EXPECT_NE(U().Boxes()[0].prompt.find("MISSING.DXF"), std::string::npos);
  EXPECT_TRUE(SameOutline(Outline(), before_));
}

}  // namespace
}  // namespace layedtest
