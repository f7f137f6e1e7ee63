// Placement patterns and a keep-off zone through the host on the example
// with its unlocked components moved off the board (jobs/patterns.qjs,
// jobs/patterns_resized.qjs): the symbols and default patterns a load lays
// out, "UP" writing nothing, a resized outline re-spanning the lines, and
// the placement engine keeping out of the zone and putting the resistors on
// their pattern's crossings, upright unless the pattern is "No rotate".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/layout/window/placed_board.h"

namespace {

// Prepares a board from the example, runs the host on job scripts as a separate process, and
// checks the databases those jobs save. Files in driveC_ are the only link between the two sides,
// so the test saves its input before Run and calls Load for each result. The kernel holds one
// database at a time and is reset between them. Components, Items and Positions therefore copy
// what they read into plain vectors, which stay usable for comparison after the next Load.
constexpr int32_t kLocked = 32, kSolder = 2;
constexpr int64_t kAlignment = 63500;

// For a line, dx and dy are the offset from (x, y) to its other end; for a zone they are its
// signed size.
struct Line {
  int32_t kind, link, status, layer, x, y, dx, dy;
};

// OM_SearchMask moves the cursor on with each call and returns 0 at the end. The ids are gathered
// first, so callers can change components while looping over the result.
std::vector<int32_t> Components() {
  std::vector<int32_t> ids;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
    ids.push_back(id);
  return ids;
}

// Keeps the order of the symbol's array, which the resize check relies on when it pairs lines by
// index.
std::vector<Line> Items(int32_t symbol) {
  std::vector<Line> out;
  const int32_t items = S_SymbolItemArray(symbol);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) != 0)
      out.push_back({r.kind, r.link, r.status, r.layerByte, r.x, r.y, r.shape1, r.shape2});
  }
  return out;
}

// Pattern n keeps its rows under link 2n - 1 and its columns under 2n, so pattern 2 uses 3 and 4.
// An odd link yields y, an even one x. Sorting makes comparisons independent of the order in which
// lines were added.
std::vector<int64_t> Positions(const std::vector<Line>& lines, int32_t link) {
  std::vector<int64_t> out;
  for (const Line& l : lines)
    if (l.link == link && l.kind == KRN_ITEM_LINE) out.push_back(link % 2 == 1 ? l.y : l.x);
  std::sort(out.begin(), out.end());
  return out;
}

// Rounds towards positive infinity. Division truncates towards zero, which is already upwards for
// a negative value, so only positive ones get the extra step: 127,001 becomes 190,500 and -1
// becomes 0.
int64_t AlignUp(int64_t v) {
  return v % kAlignment == 0 ? v : (v / kAlignment + (v > 0 ? 1 : 0)) * kAlignment;
}

class PatternsJob : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    driveC_ = rt::testing::Fixture::TempRoot() + "/patterns-c";
    std::filesystem::create_directories(driveC_);
  }
  void TearDown() override { KRN_ResetForTests(); }
  void Run(const char* job) {
    KRN_ResetForTests();
    const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC_ + " " +
                                QRT_SOURCE_DIR + "/tests/layout/modes/jobs/" + job;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void Load(const char* name) {
    KRN_ResetForTests();
    ASSERT_EQ(DB_LoadDataBase(C(name).c_str()), 1) << DB_GetLastError();
  }
  std::string C(const char* name) const { return driveC_ + "/" + name; }
  // A file that can't be opened reads as an empty string.
  std::string Bytes(const char* name) const {
    std::ifstream in(C(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  rt::testing::Fixture fixture_;
  std::string driveC_;
};

TEST_F(PatternsJob, PatternsAreLaidOutFollowTheOutlineAndGuideThePlacement) {
  ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB").c_str()), 1);
  std::map<std::string, int32_t> rotations;
  int32_t moved = 0;
  for (int32_t id : Components()) {
    LayoutComponentRecord r;
    ASSERT_EQ(L_ReadComponent(id, r), 1);
    // Stored by name for the "No rotate" check below, and before the locked components are
    // skipped, so that they have an entry as well.
    rotations[r.name] = r.rotation;
    if ((r.status & kLocked) != 0) continue;
    // Starts beyond the board's right edge at 10,000,000 and spaces the components out: the third
    // one goes to x = 15,000,000.
    ASSERT_NE(O_ChangePosition(L_Component(id), 14000000 + 500000 * moved++, 0), 0);
  }
  ASSERT_EQ(DB_SaveDataBase(C("BOARD.QDB").c_str()), 1) << DB_GetLastError();
  Run("patterns.qjs");

  // The load: both symbols, the prototype on the frame, eight patterns.
  Load("LOADED.QDB");
  ASSERT_EQ(DB_CurHier(), 1);
  EXPECT_STREQ(O_GetName(S_Symbol(-601)), "GridSymbol");
  EXPECT_STREQ(O_GetName(S_Symbol(-501)), "ZoneSymbol");
  const std::vector<Line> zones = Items(-501);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].link, 3);
  EXPECT_EQ((std::array<int32_t, 4>({zones[0].x, zones[0].y, zones[0].dx, zones[0].dy})),
            (std::array<int32_t, 4>{0, 0, 10000000, 8000000}));
  const std::vector<Line> grid = Items(-601);
  for (const Line& l : grid) {
    EXPECT_EQ(l.status, 1);
    EXPECT_EQ(l.layer, l.link <= 8 ? 98 : 125);
  }
  // Eight rows end at 7,112,000 and twenty columns at 9,652,000; one more step would give
  // 8,128,000 and 10,160,000, both outside the frame.
  for (int32_t link = 1; link <= 16; link += 2) {
    const std::vector<int64_t> rows = Positions(grid, link), columns = Positions(grid, link + 1);
    ASSERT_EQ(rows.size(), 8u) << link;
    ASSERT_EQ(columns.size(), 20u) << link;
    for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k], 1016000 * static_cast<int64_t>(k));
    for (size_t k = 0; k < columns.size(); ++k) EXPECT_EQ(columns[k], 508000 * static_cast<int64_t>(k));
  }
  // LOADED.QDB was opened above, so a missing UP.QDB shows up as a difference. EXPECT_TRUE keeps
  // binary data out of the failure message.
  EXPECT_TRUE(Bytes("LOADED.QDB") == Bytes("UP.QDB"));

  // The placements: no component-side pad touches the zone; every resistor
  // stands on a crossing of pattern 2, upright only when it may turn.
  for (const char* saved : {"NOROTATE.QDB", "PLACED.QDB"}) {
    Load(saved);
    const bool rotating = std::string(saved) == "PLACED.QDB";
    const std::vector<Line> lines = Items(-601);
    const std::vector<int64_t> rows = Positions(lines, 3), columns = Positions(lines, 4);
    std::vector<Line> drawn;
    for (const Line& z : Items(-501))
      if (z.link == 1) drawn.push_back(z);
    ASSERT_EQ(drawn.size(), 1u) << saved;
    const Line& z = drawn[0];
    // The size is negative when a zone is drawn leftwards or downwards, so the corners are put in
    // order first.
    const std::array<int64_t, 4> zone{std::min(z.x, z.x + z.dx), std::min(z.y, z.y + z.dy),
                                      std::max(z.x, z.x + z.dx), std::max(z.y, z.y + z.dy)};
    // Both corners on the 0.05" grid next to the points clicked.
    EXPECT_EQ(zone, (std::array<int64_t, 4>{1016000, 1016000, 3937000, 3048000})) << saved;
    int resistors = 0;
    for (int32_t id : Components()) {
      LayoutComponentRecord r;
      ASSERT_EQ(L_ReadComponent(id, r), 1);
      const std::string name = r.name;
      const auto f = layedtest::ComponentFrame(id);
      if ((r.status & kSolder) == 0) {
        int32_t pads[4] = {};
        ASSERT_NE(L_FrameCompEntries(id, pads), 0);
        // Two rectangles are apart when one lies wholly beyond a side of the other. The
        // comparisons are strict, so a pad that just touches the zone's edge fails.
        EXPECT_TRUE(pads[2] < zone[0] || pads[0] > zone[2] || pads[3] < zone[1] || pads[1] > zone[3])
            << saved << " " << name;
      }
      if (name[0] != 'R') continue;
      ++resistors;
      // The frame's lower left corner belongs on the crossing, but the origin is then rounded up
      // to the alignment. A column at 2,032,000 and an origin 95,000 right of the corner give
      // 2,127,000, rounded to 2,159,000.
      const bool onX = std::any_of(columns.begin(), columns.end(),
                                   [&](int64_t c) { return AlignUp(c + r.x - f[0]) == r.x; });
      const bool onY =
          std::any_of(rows.begin(), rows.end(), [&](int64_t w) { return AlignUp(w + r.y - f[1]) == r.y; });
      EXPECT_TRUE(onX && onY) << saved << " " << name << " at " << r.x << "," << r.y;
      if (rotating) {
        EXPECT_GT(f[3] - f[1], f[2] - f[0]) << name;
      } else {
        EXPECT_EQ(r.rotation, rotations[name]) << name;
      }
    }
    // The exact count makes sure the checks above really ran on the resistors and were not passed
    // by an empty loop.
    EXPECT_EQ(resistors, 13) << saved;
    EXPECT_GT(layedtest::ExpectPlacedApart(127000, 63500, 63500), 0u) << saved;
  }

  // Pattern 1 edited in the mode: a column at the snapped x, marked placed;
  // the one ended by the end button gone; the row at 1,016,000 deleted.
  Load("LINES.QDB");
  const std::vector<Line> edited = Items(-601);
  std::vector<int64_t> rows, columns;
  for (int64_t k = 0; k < 20; ++k) columns.push_back(508000 * k);
  columns.push_back(3302000);
  std::sort(columns.begin(), columns.end());
  for (int64_t k = 0; k < 8; ++k)
    if (k != 1) rows.push_back(1016000 * k);
  EXPECT_EQ(Positions(edited, 2), columns);
  EXPECT_EQ(Positions(edited, 1), rows);
  for (const Line& l : edited) {
    // This loop can't pass for lack of a match, since the comparison of columns above has already
    // found a line at 3,302,000.
    if (l.link == 2 && l.x == 3302000) {
      EXPECT_EQ(l.status, 3);
    }
  }
  // Shifted by (381,000, 1,016,000): lines past the frame's far edges go.
  Load("SHIFTED.QDB");
  // Moves first and then drops what lies past the edge; a line exactly on it stays. The column at
  // 9,652,000 reaches 10,033,000 and goes, as does the row at 7,112,000, which reaches 8,128,000.
  const auto shifted = [](std::vector<int64_t> at, int64_t by, int64_t edge) {
    for (int64_t& v : at) v += by;
    std::erase_if(at, [edge](int64_t v) { return v > edge; });
    return at;
  };
  const std::vector<Line> after = Items(-601);
  EXPECT_EQ(Positions(after, 2), shifted(columns, 381000, 10000000));
  EXPECT_EQ(Positions(after, 1), shifted(rows, 1016000, 8000000));
  EXPECT_EQ(Positions(after, 3), Positions(edited, 3));  // other patterns stay

  // A resized outline: every line re-spanned, rows keeping y, columns x.
  Load("LOADED.QDB");
  // Each corner is looked up at its old place and moved singly, so the outline is a rectangle
  // again only after the third move. The corner at the origin stays.
  for (const auto& [from, to] : {std::pair{std::pair{10000000, 0}, std::pair{12000000, 0}},
                                 {{10000000, 8000000}, {12000000, 6000000}},
                                 {{0, 8000000}, {0, 6000000}}}) {
    const int32_t bend = T_CoverBendPoint(from.first, from.second, 0);
    ASSERT_NE(bend, 0);
    ASSERT_NE(O_ChangePosition(T_BendPoint(bend), to.first, to.second), 0);
  }
  ASSERT_EQ(DB_SaveDataBase(C("RESIZED.QDB").c_str()), 1);
  Run("patterns_resized.qjs");
  Load("RESPANNED.QDB");
  const std::vector<Line> respanned = Items(-601);
  // No line is lost, not even the rows at 6,096,000 and 7,112,000 that now lie above the new top
  // edge at 6,000,000. A shift drops such lines; a resize keeps them.
  ASSERT_EQ(respanned.size(), grid.size());
  for (size_t k = 0; k < grid.size(); ++k) {
    const Line& a = respanned[k];
    if (a.kind != KRN_ITEM_LINE) continue;
    if (a.link % 2 == 1) {
      EXPECT_EQ((std::array<int32_t, 3>({a.x, a.y, a.dx})), (std::array<int32_t, 3>{0, grid[k].y, 12000000}));
    } else {
      EXPECT_EQ((std::array<int32_t, 3>({a.x, a.y, a.dy})), (std::array<int32_t, 3>{grid[k].x, 0, 6000000}));
    }
  }
  const std::vector<Line> prototype = Items(-501);
  EXPECT_EQ((std::array<int32_t, 2>({prototype[0].dx, prototype[0].dy})),
            (std::array<int32_t, 2>{12000000, 6000000}));
}

}  // namespace
