// Gerber files read into the display file against gerbv's reading of the
// same files: every flash gerbv exports is a flash of the display file at
// its place and with its size, and every draw a draw between the same
// points with the same size, for the examples Debian's gerbv installs and
// for the example board's artwork as our output writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/library.h"
#include "platform/runtime/user/user.h"
#include "post/print/viewer/gerber_reader.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/art_file.h"
#include "post/services/output_settings.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/post_test_design.h"
#include "tests/post/units_per_inch.h"

namespace {

namespace fs = std::filesystem;
using layps::ArtFileRecord;

// A flash (x1, y1 only), a draw, or a filled outline (its corners x1, y1
// to x2, y2: a region, what a rectangle flashes or draws), in inches; size 0
// where unknown.
struct Mark {
  bool flash = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, size = 0;
  bool outline = false;
};

// The bounds of a point in an outline mark.
void Cover(Mark& m, double x, double y, double a = 0, double b = 0) {
  m.x1 = std::min(m.x1, x - a), m.y1 = std::min(m.y1, y - b);
  m.x2 = std::max(m.x2, x + a), m.y2 = std::max(m.y2, y + b);
}
Mark OutlineAt(double x, double y, double a = 0, double b = 0) {
  return {false, x - a, y - b, x + a, y + b, 0, true};
}
// An outline without a point yet.
Mark NoOutline() { return {false, 1e9, 1e9, -1e9, -1e9, 0, true}; }

std::string ReadAll(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// The flashes, draws and outlines of gerbv's RS-274-X export (inch, FSLA,
// apertures C and R with sizes and holes, macros without).
std::vector<Mark> ExportMarks(const std::string& text) {
  std::vector<Mark> marks;
  std::map<int, double> sizes;
  std::map<int, std::pair<double, double>> rectangles;
  std::map<int, std::pair<double, double>> holed;  // circles and rectangles with a hole
  double unit = 1e-6;
  double x = 0, y = 0;
  int dcode = 0;
  bool region = false;
  std::string block;
  bool parameter = false;
  for (const char c : text) {
    if (c == '%') {
      parameter = !parameter;
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (c != '*') {
      block += c;
      continue;
    }
    const std::string b = block;
    block.clear();
    if (parameter) {
      if (b.rfind("FSLAX", 0) == 0) unit = std::pow(10.0, -(b[6] - '0'));
      if (b.rfind("ADD", 0) == 0) {
        size_t end = 3;
        while (std::isdigit(static_cast<unsigned char>(b[end]))) ++end;
        const int d = std::stoi(b.substr(3, end - 3));
        const bool plain = b.compare(end, 2, "C,") == 0 || b.compare(end, 2, "R,") == 0;
        sizes[d] = plain ? std::stod(b.substr(end + 2)) : 0;
        const size_t x = b.find('X', end), second = x == std::string::npos ? x : b.find('X', x + 1);
        if (b.compare(end, 2, "R,") == 0) {
          const double w = sizes[d], h = x == std::string::npos ? w : std::stod(b.substr(x + 1));
          rectangles[d] = {w / 2, h / 2};
          if (second != std::string::npos) holed[d] = rectangles[d];
        } else if (b.compare(end, 2, "C,") == 0 && x != std::string::npos) {
          holed[d] = {sizes[d] / 2, sizes[d] / 2};
        }
      }
      continue;
    }
    if (b.rfind("G04", 0) == 0) continue;
    if (b == "G36") {
      region = true;
      marks.push_back(NoOutline());
    }
    if (b == "G37") region = false;
    std::map<char, std::string> letters;
    char current = 0;
    for (const char k : b) {
      if (std::isalpha(static_cast<unsigned char>(k))) {
        current = k;
        letters[k].clear();
      } else if (current != 0) {
        letters[current] += k;
      }
    }
    const double fromX = x, fromY = y;
    if (letters.count('X')) x = std::stod(letters['X']) * unit;
    if (letters.count('Y')) y = std::stod(letters['Y']) * unit;
    if (!letters.count('D')) continue;
    const int d = std::stoi(letters['D']);
    if (d >= 10) dcode = d;
    const auto rectangle = rectangles.find(dcode);
    const auto ring = holed.find(dcode);
    if (region) {
      // A move in a region starts another outline.
      if (d == 2 && marks.back().x1 <= marks.back().x2) marks.push_back(NoOutline());
      Cover(marks.back(), x, y);
    } else if (d == 3 && ring != holed.end()) {
      marks.push_back(OutlineAt(x, y, ring->second.first, ring->second.second));
    } else if (rectangle != rectangles.end() &&
               (d == 1 || (d == 3 && rectangle->second.first != rectangle->second.second))) {
      const auto [a, b] = rectangle->second;
      marks.push_back(OutlineAt(x, y, a, b));
      if (d == 1) Cover(marks.back(), fromX, fromY, a, b);
    } else if (d == 3) {
      marks.push_back({true, x, y, 0, 0, sizes[dcode]});
    } else if (d == 1) {
      marks.push_back({false, fromX, fromY, x, y, sizes[dcode]});
    }
  }
  return marks;
}

// The flashes, draws and outlines of a display file, in inches.
std::vector<Mark> ArtMarks(const std::string& path) {
  const std::string bytes = ReadAll(path);
  std::vector<ArtFileRecord> records;
  for (size_t at = 0; at + layps::kArtRecordLength <= bytes.size(); at += layps::kArtRecordLength)
    records.push_back(layps::DecodeArtRecord(bytes.data() + at));
  std::map<int, double> lineSizes, padSizes;
  for (const ArtFileRecord& r : records) {
    if (r.code == 10) lineSizes[r.value] = r.x / kUnitsPerInch;
    if (r.code == 20 || r.code == 30) padSizes[r.value] = r.x / kUnitsPerInch;
  }
  std::vector<Mark> marks;
  double x = 0, y = 0;
  bool region = false;
  for (size_t k = 5; k < records.size() && records[k].code != 9; ++k) {
    const ArtFileRecord& r = records[k];
    const double rx = r.x / kUnitsPerInch, ry = r.y / kUnitsPerInch;
    if (r.code == 5) marks.push_back({true, rx, ry, 0, 0, padSizes[r.value]});
    if (r.code == 6) {
      region = r.value == 36;
      if (region) marks.push_back(OutlineAt(rx, ry));
      x = rx;
      y = ry;
    }
    if (r.code == 8 && r.value < 0) region = false;
    if (r.code == 7) {
      if (region) Cover(marks.back(), rx, ry);
      if (!region) marks.push_back({false, x, y, rx, ry, lineSizes[r.value]});
      x = rx;
      y = ry;
    }
  }
  return marks;
}

// Every mark of gerbv's export has its own mark in the display file (and
// the counts agree); sizes are compared where gerbv's export gives one (to
// its four decimals).
void ExpectSameMarks(const std::vector<Mark>& exported, const std::vector<Mark>& art,
                     const std::string& what) {
  constexpr double kPlace = 2e-5, kSize = 6e-5;
  EXPECT_EQ(exported.size(), art.size()) << what;
  std::vector<bool> used(art.size(), false);
  int missing = 0;
  for (const Mark& m : exported) {
    bool found = false;
    for (size_t k = 0; k < art.size() && !found; ++k) {
      const Mark& a = art[k];
      if (used[k] || a.flash != m.flash || a.outline != m.outline) continue;
      const bool same = std::fabs(a.x1 - m.x1) <= kPlace && std::fabs(a.y1 - m.y1) <= kPlace &&
                        std::fabs(a.x2 - m.x2) <= kPlace && std::fabs(a.y2 - m.y2) <= kPlace;
      if (same && (m.size == 0 || std::fabs(a.size - m.size) <= kSize)) found = used[k] = true;
    }
    if (!found && ++missing <= 5)
      ADD_FAILURE() << what << ": no "
                    << (m.flash     ? "flash"
                        : m.outline ? "outline"
                                    : "draw")
                    << " at " << m.x1 << ", " << m.y1 << " - " << m.x2 << ", " << m.y2 << " size " << m.size;
  }
  EXPECT_EQ(missing, 0) << what;
}

// gerbv's export of `gerber` against our display file of it.
void CompareWithGerbv(const std::string& gerber, const std::string& folder) {
  const std::string exported = folder + "/export.gbr";
  EXPECT_EQ(gerber_test::Gerbv("-x rs274x -o '" + exported + "' '" + gerber + "'").find("rror"),
            std::string::npos);
  layps::GerberViewer().backgroundPath = gerber;
  layps::GerberViewer().superimpose = false;
  layps::CurrentArtFile().path = folder + "/VIEW.ART";
  ASSERT_EQ(layps::PreprocessGerberFiles(1), layps::GerberRunOutcome::Completed) << gerber;
  const std::vector<Mark> art = ArtMarks(folder + "/VIEW.ART");
  EXPECT_GT(art.size(), 10u) << gerber;
  ExpectSameMarks(ExportMarks(ReadAll(exported)), art, gerber);
}

class GerbvExamples : public layps::testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    frame::UseLibrary(frame::kPostProcessor);
    layps::GerberViewer() = layps::GerberViewerSettings{};
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }
};

TEST_F(GerbvExamples, EveryFlashAndDrawOfGerbvsReading) {
  if (!gerber_test::HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  const std::string examples = "/usr/share/doc/gerbv/examples";
  const std::string folder = rt::testing::Fixture::TempRoot();
  for (const char* name :
       {"numpres/numpres.pcb.output_group1.grb", "numpres/numpres.pcb.output_componentsilk.grb",
        "cslk/cslk.gbx", "dan/top_sr.gbx"}) {
    std::string path = examples + "/" + name;
    // Debian may keep them compressed.
    if (!fs::exists(path) && fs::exists(path + ".gz")) {
      const std::string plain = folder + "/" + fs::path(name).filename().string();
      ASSERT_EQ(std::system(("gzip -dc '" + path + ".gz' >'" + plain + "'").c_str()), 0);
      path = plain;
    }
    if (!fs::exists(path)) GTEST_SKIP() << "gerbv's examples are not installed";
    CompareWithGerbv(path, folder);
  }
}

class OurOutputReadBack : public gerber_test::ExampleGerber {};

TEST_F(OurOutputReadBack, InchTrailingAndMetricLeading) {
  if (!gerber_test::HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  layps::GerberSettings& g = layps::OutputSettings().gerber;
  g.Overwrt = -1;  // the second run replaces the first run's files
  const struct { int32_t unit, integer, decimal, zeros; } formats[] = {{0, 2, 4, 0}, {1, 3, 3, 1}};
  for (const auto& f : formats) {
    g.XYcunit = f.unit;
    g.XYFormB = f.integer;
    g.XYFormA = f.decimal;
    g.OMZeros = f.zeros;
    Execute();
    const std::string folder = rt::testing::Fixture::TempRoot() + "/read" + std::to_string(f.unit);
    fs::create_directories(folder);
    // The reader's own settings are the opposite: the file's FS and MO hold.
    layps::GerberViewer().unit = 1 - f.unit;
    layps::GerberViewer().zeroOmission = 1 - f.zeros;
    CompareWithGerbv(Out("EXAMPL02.GBR"), folder);
    EXPECT_EQ(layps::GerberViewer().unit, f.unit);
    EXPECT_EQ(layps::GerberViewer().zeroOmission, f.zeros);
  }
}

}  // namespace
