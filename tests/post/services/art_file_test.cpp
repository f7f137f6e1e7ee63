// The artwork display file: a hand-written file drawn on a memory surface
// and read back from its draw log, its aperture sections rewritten in place,
// and the aperture lists the Gerber viewer fills.
#include "post/services/art_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/library.h"
#include "platform/kernel.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "post/services/aperture_table.h"
#include "post/services/file_helpers.h"
#include "post/services/output_constants.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

namespace fs = std::filesystem;

using R = ArtFileRecord;

// A 2,000,000 x 1,000,000 positive image drawn twice, 3,000,000 apart: a
// round flash, a line, a counter-clockwise arc, a full circle, a filled
// triangle, a polygon of two points, a square flash; then the end record and
// the three aperture sections as the writer leaves them.
std::vector<R> HandWritten() {
  // Records are numbered from 1, and the fourth and fifth hold the numbers where the aperture
  // sections start: 27, 28 and 29. Adding or removing an item moves the sections, so those numbers
  // must change with it. The last field of an aperture record counts its uses over both copies:
  // line, arc and circle with D10 make 3 x 2 = 6.
  return {{1, 0, 0, 0},
          {1, 1, 2000000, 1000000},
          {1, 0, 0, 0},
          {1, 0, 27, 28},
          {1, 0, 29, 0},
          {50, 1, 2, 1},
          {50, 2, 3000000, 0},
          {5, 11, 500000, 500000},
          {6, 1, 100000, 100000},
          {7, 10, 900000, 100000},
          {8, 200000, 1000000, 500000},
          {6, 3, 1200000, 500000},
          {7, 10, 1000000, 700000},
          {8, 100000, 300000, 700000},
          {6, 2, 400000, 700000},
          {7, 10, 400000, 700000},
          {6, 36, 1500000, 100000},
          {7, 10, 1900000, 100000},
          {7, 10, 1900000, 900000},
          {7, 10, 1500000, 100000},
          {8, -1, 0, 0},
          {6, 36, 100000, 900000},
          {7, 10, 200000, 900000},
          {8, -1, 0, 0},
          {5, 12, 1000000, 900000},
          {9, 0, 0, 0},
          {10, 10, 25400, 6},
          {20, 11, 100000, 2},
          {30, 12, 50000, 2},
          {39, 0, 0, 0}};
}

// Gives each test a drawing surface whose calls are logged and a path for one artwork file. Tests
// write records with Write, open them by number with Open, and judge the outcome from Calls or
// Bytes.
class ArtFileTest : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    frame::UseLibrary(frame::kPostProcessor);
    InitUnitConstants();
    hdc_ = rt::gdi::CreateMemorySurface(400, 400, 0xFFFFFF);
    // The log has to be on before anything is drawn, since Calls reads nothing else.
    rt::gdi::EnableDrawLog(hdc_, true);
    ViewRecord v;
    v.zoom = 50000;
    v.width = v.height = 400;
    v.drawMode = 4;
    ASSERT_EQ(G_OpenDC(hdc_, v), 1);
    path_ = rt::testing::Fixture::TempRoot() + "/IMAGE.ART";
  }
  void TearDown() override {
    // Closes every open view before the surface they draw on is deleted; the library chosen in
    // SetUp is then switched back.
    while (G_CloseDC() != 0) {}
    rt::gdi::DeleteSurface(hdc_);
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
  // The records as a file; the file's bytes.
  std::string Write(const std::vector<R>& records) {
    // Records are joined without separators, so record n starts at byte (n - 1) * 21. The stream
    // is a temporary, closed at the end of its statement, which puts the bytes on disk before Open
    // is called.
    std::string bytes;
    for (const R& r : records) {
      const auto b = EncodeArtRecord(r);
      bytes.append(b.data(), b.size());
    }
    std::ofstream(path_, std::ios::binary) << bytes;
    return bytes;
  }
  // A missing file and an empty one both give an empty string, so a test that cares about the
  // difference must check that the file exists.
  std::string Bytes() const {
    std::stringstream s;
    s << std::ifstream(path_, std::ios::binary).rdbuf();
    return s.str();
  }
  ArtFile Open() {
    ArtFile file{rt::FreeFile(), path_};
    int32_t error = 0;
    // The record length lets the file be addressed by record number, which is how the header
    // refers to its sections.
    OpenRandomFile(error, file.number, path_, kArtRecordLength);
    EXPECT_EQ(error, 0);
    return file;
  }
  // The kernel drawing calls of the draw log, in order.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    std::istringstream lines(rt::gdi::DrawLogText(hdc_));
    for (std::string line; std::getline(lines, line);) {
      // Cuts each call from its name to the first closing bracket, dropping whatever else the log
      // line holds; lines with none of these names are skipped.
      for (const char* name : {"G_Line(", "G_Circle(", "G_Arc2(", "G_Polygon(", "G_Rectangle("}) {
        const size_t at = line.find(name);
        if (at != std::string::npos) calls.push_back(line.substr(at, line.find(')', at) - at + 1));
      }
    }
    return calls;
  }
  int32_t hdc_ = 0;
  std::string path_;
};

TEST_F(ArtFileTest, RecordsAreTwentyOneLittleEndianBytes) {
  const R r{7, -2, 1.5, -1e9};
  const auto b = EncodeArtRecord(r);
  EXPECT_EQ(static_cast<unsigned char>(b[0]), 7);
  EXPECT_EQ(std::string(b.data() + 1, 4), std::string("\xFE\xFF\xFF\xFF", 4));
  // 1.5 is 3FF8000000000000 in hexadecimal, stored low byte first. The explicit lengths keep the
  // zero bytes, which would otherwise end the string at once.
  EXPECT_EQ(std::string(b.data() + 5, 8), std::string("\0\0\0\0\0\0\xF8\x3F", 8));
  EXPECT_EQ(DecodeArtRecord(b.data()), r);
}

TEST_F(ArtFileTest, HandWrittenFileDrawsEveryItemForEachCopy) {
  Write(HandWritten());
  ArtFile file = Open();
  int32_t error = 0;
  // The last argument chooses the direction: false reads the header and apertures into memory,
  // true writes the apertures back.
  ReadArtHeaderAndApertures(error, file, false);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(ArtHeader().sectionStart, (std::array<int32_t, 3>{27, 28, 29}));
  // One aperture plus the blank entry at index 0.
  ASSERT_EQ(ArtApertures(1).size(), 2u);
  EXPECT_EQ(ArtApertures(1)[1].size, 100000);
  DrawArtFile(file, false, false);
  std::vector<std::string> expected;
  // Centred on the origin: (x - 1,000,000, y - 500,000); the copy 3,000,000 on.
  for (int32_t dx : {0, 3000000}) {
    auto x = [dx](int32_t v) { return std::to_string(v + dx); };
    // The radius is half the aperture size: 100000 / 2 = 50000.
    expected.push_back("G_Circle(" + x(-500000) + ", 0, 50000)");
  }
  for (int32_t dx : {0, 3000000}) {
    auto x = [dx](int32_t v) { return std::to_string(v + dx); };
    expected.push_back("G_Line(" + x(-900000) + ", -400000, " + x(-100000) + ", -400000)");
  }
  for (int32_t dx : {0, 3000000}) {
    auto x = [dx](int32_t v) { return std::to_string(v + dx); };
    // The record with code 8 gives radius and centre ahead of the start and end points: centre
    // (1000000, 500000) moves to (0, 0), and the start (1200000, 500000) to (200000, 0).
    expected.push_back("G_Arc2(" + x(0) + ", 0, 200000, " + x(200000) + ", 0, " + x(0) + ", 200000)");
  }
  for (int32_t dx : {0, 3000000}) {
    auto x = [dx](int32_t v) { return std::to_string(v + dx); };
    expected.push_back("G_Circle(" + x(-700000) + ", 200000, 100000)");
  }
  for (int32_t dx : {0, 3000000}) {
    auto x = [dx](int32_t v) { return std::to_string(v + dx); };
    // Only the triangle is expected; the polygon of two points must draw nothing.
    expected.push_back("G_Polygon(4, " + x(500000) + ", -400000, " + x(900000) + ", -400000, " + x(900000) +
                       ", 400000, " + x(500000) + ", -400000)");
  }
  for (int32_t dx : {0, 3000000}) {
    auto x = [dx](int32_t v) { return std::to_string(v + dx); };
    // A rectangle is logged by its corner, so the square of 50000 centred on (0, 400000) starts at
    // (-25000, 375000).
    expected.push_back("G_Rectangle(" + x(-25000) + ", 375000, 50000, 50000, 0)");
  }
  std::vector<std::string> calls = Calls();
  // Sorting leaves the order of items and copies open, while a missing, extra or doubled call
  // still shows.
  std::vector<std::string> sortedCalls = calls, sortedExpected = expected;
  std::sort(sortedCalls.begin(), sortedCalls.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedCalls, sortedExpected);
}

// The copies of a record are held to 10,000 across and up together.
TEST_F(ArtFileTest, CopiesHeldToTenThousandAndBadRecordsStopTheDrawing) {
  struct Case {
    std::vector<R> items;
    size_t calls;
    std::string message;
  };
  // The first case asks for 1000 x 1000 copies and gets 10000. In the others a good flash follows
  // the bad record and must not be drawn: with the unknown code 77 only the flash before it
  // counts, and D-code 13 is not in the aperture list.
  const Case cases[] = {
      {{{50, 1, 1000, 1000}, {5, 11, 0, 0}}, 10000, ""},
      {{{5, 11, 0, 0}, {77, 0, 0, 0}, {5, 11, 0, 0}}, 1, "Incorrect format"},
      {{{5, 13, 0, 0}, {5, 11, 0, 0}}, 0, "aperture not found"},
      {{{5, 11, 500000000, 0}, {5, 11, 0, 0}}, 0, "Coordinates outside limits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<R> records = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    records.insert(records.end(), c.items.begin(), c.items.end());
    records.push_back({9, 0, 0, 0});
    // The number of the record after the end record. In the first case 5 header records, 2 items
    // and the end record make 8, so the sections start at 9. The first two share that start, which
    // leaves the line section empty, and the third starts on the closing record at 10.
    const int32_t sections = static_cast<int32_t>(records.size()) + 1;
    records[3] = {1, 0, static_cast<double>(sections), static_cast<double>(sections)};
    records[4] = {1, 0, static_cast<double>(sections + 1), 0};
    records.push_back({20, 11, 100000, 1});
    records.push_back({39, 0, 0, 0});
    Write(records);
    // The surface and the recorded boxes outlive a case, so both are cleared before the next one
    // is counted.
    rt::gdi::ClearDrawLog(hdc_);
    rt::TheUser().Boxes().Clear();
    ArtFile file = Open();
    int32_t error = 0;
    ReadArtHeaderAndApertures(error, file, false);
    ASSERT_EQ(error, 0);
    DrawArtFile(file, false, false);
    EXPECT_EQ(Calls().size(), c.calls);
    // Starts true when no message is expected, so that case does not look at the boxes.
    bool shown = c.message.empty();
    for (const auto& b : rt::TheUser().Boxes().Entries())
      shown |= b.prompt.find(c.message) != std::string::npos;
    EXPECT_TRUE(shown);
  }
}

TEST_F(ArtFileTest, AperturesRewrittenInPlace) {
  const std::string before = Write(HandWritten());
  ArtFile file = Open();
  int32_t error = 0;
  ReadArtHeaderAndApertures(error, file, false);
  ASSERT_EQ(error, 0);
  // Writing back what was just read must reproduce the file byte for byte.
  ReadArtHeaderAndApertures(error, file, true);
  ASSERT_EQ(error, 0);
  rt::Close(file.number);
  EXPECT_EQ(Bytes(), before);

  // A changed size goes into its record; the rest stays.
  file = Open();
  ReadArtHeaderAndApertures(error, file, false);
  ArtApertures(1)[1].size = 120000;
  ReadArtHeaderAndApertures(error, file, true);
  rt::Close(file.number);
  std::string changed = before;
  const auto record = EncodeArtRecord({20, 11, 120000, 2});
  // The round aperture is record 28, so it starts 27 records into the file.
  changed.replace(27 * kArtRecordLength, kArtRecordLength, record.data(), record.size());
  EXPECT_EQ(Bytes(), changed);

  // A rewrite that fails closes the file and keeps it as it was.
  file = Open();
  ReadArtHeaderAndApertures(error, file, false);
  // Closing the file beforehand is what makes the rewrite fail.
  rt::Close(file.number);
  RewriteArtApertureSections(error, file);
  EXPECT_EQ(error, 1);
  ASSERT_TRUE(fs::exists(path_));
  EXPECT_EQ(Bytes(), changed);
}

TEST_F(ArtFileTest, ApertureListsOfTheTableAndOfNewDcodes) {
  ApertureTable().assign(1, ApertureEntry{});
  ApertureTable().push_back({25400, 10, 10, 11, 0, 7});
  ApertureTable().push_back({50000, 12, 0, 13, 0, 5});
  // Splits each entry by its D-codes, leaving out zeros: lines get 10 and 12, round pads 10,
  // square pads 11 and 13. With the blank entry the lists hold 3, 2 and 3.
  SplitApertureTableByType();
  ASSERT_EQ(ArtApertures(0).size(), 3u);
  ASSERT_EQ(ArtApertures(1).size(), 2u);
  ASSERT_EQ(ArtApertures(2).size(), 3u);
  struct Case {
    int32_t dcode;
    bool flash;
    int32_t kind, index;
  };
  // Order matters, because an unknown D-code is added to a list. Drawing searches list 0 and
  // flashing lists 1 and 2; kind is 1 for lines and round pads, 2 for square ones. D40 is added at
  // index 2 and found there again the second time, while D41 goes to index 3 of the line list.
  const Case cases[] = {{10, true, 1, 1}, {13, true, 2, 2},  {12, false, 1, 2},
                        {40, true, 1, 2}, {41, false, 1, 3}, {40, true, 1, 2}};
  for (const Case& c : cases) {
    int32_t kind = 0, index = 0;
    FindOrAddArtAperture(c.dcode, c.flash, kind, index);
    EXPECT_EQ(kind, c.kind) << c.dcode;
    EXPECT_EQ(index, c.index) << c.dcode;
  }
  // A D-code missing from the table enters its list with size 0.
  EXPECT_EQ(ArtApertures(1)[2].size, 0);

  // Only apertures in use are written; each section ends in its end record.
  ArtApertures(0)[1].uses = 4;
  Write({});
  ArtFile file = Open();
  int32_t at = 1, error = 0;
  WriteArtApertureSection(error, 0, file, at);
  // The position is left on the end record, not after it, so a section written next from there
  // replaces it. That agrees with the hand-written file, where only the closing 39 remains.
  EXPECT_EQ(at, 2);
  rt::Close(file.number);
  const std::string bytes = Bytes();
  ASSERT_EQ(bytes.size(), 2u * kArtRecordLength);
  EXPECT_EQ(DecodeArtRecord(bytes.data()), (R{10, 10, 25400, 4}));
  EXPECT_EQ(DecodeArtRecord(bytes.data() + kArtRecordLength).code, 19);
}

}  // namespace
}  // namespace layps
