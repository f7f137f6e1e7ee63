// Every number format the Gerber setup offers, in both dialects, on the
// example with copper of both sides added (traces of two widths, one
// leaving the board on the left, an arc, a via, a pour, a surface and a
// drilled part turned on the solder side): gerbv reads each film in the
// format the film declares (an RS-274-D film in the format and with the
// apertures that its job report and aperture list declare) and finds every
// flash, draw and region within half a unit of that format of where the
// finest format has it, and that one where the design has it. Mirrored,
// offset and scaled films move it as the setup says; a board that does not
// fit the format is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "layout/data/board.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/services/artworks.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "tests/post/gerber/example_gerber_fixture.h"
#include "tests/post/gerber/exported_gerber.h"
#include "tests/post/pour_area.h"

namespace {

using namespace gerber_test;  // NOLINT(google-build-using-namespace)

constexpr int32_t kMm = 100000;
constexpr double kInch = 2540000.0;
constexpr double kSizeTolerance = 2.5e-5;  // inches: the aperture sizes' three decimals of a millimetre

// One film as gerbv reads it, in inches from the film's origin.
struct Film {
  std::vector<Flash> flashes;
  std::vector<Draw> draws;
  std::vector<Box> regions;
};
using Films = std::map<std::string, Film>;

// The settings of one run.
struct Setting {
  const char* what;
  int32_t dialect, unit, integerDigits, decimals, zeros;  // OutFormat, XYcunit, XYFormB, XYFormA, OMZeros
  bool mirror = false;
  double offsetX = 0, offsetY = 0, scale = 1;  // offsets in mm
};

// How far a coordinate may lie from its place: half a unit of the format,
// and what the finest format and gerbv's own export may add.
double Tolerance(const Setting& s) {
  return 0.5 * std::pow(10.0, -s.decimals) / (s.unit == 1 ? 25.4 : 1.0) + 5e-6;
}

// Entries of `expected` without a partner in `seen` and the other way
// round; `key` orders both by an x within `tolerance` of the partner's.
template <class T, class Key, class Near>
int Unpaired(const std::vector<T>& expected, const std::vector<T>& seen, double tolerance, Key key,
             Near near) {
  std::vector<std::pair<double, size_t>> index;
  for (size_t i = 0; i < seen.size(); ++i) index.push_back({key(seen[i]), i});
  std::sort(index.begin(), index.end());
  std::vector<bool> taken(seen.size(), false);
  int unpaired = 0;
  for (const T& e : expected) {
    bool found = false;
    for (auto it = std::lower_bound(index.begin(), index.end(), std::pair{key(e) - tolerance, size_t{0}});
         it != index.end() && it->first <= key(e) + tolerance && !found; ++it) {
      if (!taken[it->second] && near(e, seen[it->second])) found = taken[it->second] = true;
    }
    unpaired += found ? 0 : 1;
  }
  return unpaired + static_cast<int>(std::count(taken.begin(), taken.end(), false));
}

// The reference: RS-274-X in millimetres with four decimals.
const Setting kFinest{"RS-274-X 4.4 mm", 1, 1, 4, 4, 0};

class NumberFormats : public ExampleGerber {
 protected:
  // Copper on both sides beside the example's parts, and a pour of VIN on
  // the solder side.
  void AddCopper() {
    Trace(2, 30000, {{-2 * kMm, 10 * kMm}, {0, 10 * kMm}, {30 * kMm, 10 * kMm}});
    Trace(29, 50000, {{0, 20 * kMm}, {40 * kMm, 20 * kMm}, {50 * kMm, 30 * kMm}}, {40 * kMm, 30 * kMm});
    ASSERT_NE(V_CreateVia(0, 1, 50 * kMm, 60 * kMm, 1, KRN_VIA_THROUGH_MASK), 0);
    // SOIC8 turned 90 degrees and TO92 turned 270 degrees, on the solder side.
    ASSERT_NE(L_CreateComponent(30, "U9", 1 | KRN_COMP_SOLDER_SIDE, 0, 9, 0, 62 * kMm, 70 * kMm, 90000), 0);
    ASSERT_NE(L_CreateComponent(31, "Q9", 1 | KRN_COMP_SOLDER_SIDE, 0, 2, 0, 75 * kMm, 72 * kMm, 270000), 0);
    layps::testing::AddPourArea(1, 29, {{70 * kMm, 10 * kMm}, {95 * kMm, 10 * kMm}, {95 * kMm, 25 * kMm}});
    OM_MaskAll(DB_TraceMap(), 1, 1);
    for (layps::ArtworkRecord& a : layps::Artworks())
      if (a.layer == 29) a.copperPourAreas = -1;
  }
  static void Trace(int32_t layer, int32_t width, const std::vector<std::array<int32_t, 2>>& points,
                    std::array<int32_t, 2> arcCentre = {}) {
    const int32_t trace = T_CreateTrace(0, 1, 0);
    ASSERT_NE(trace, 0);
    for (size_t i = 0; i < points.size(); ++i) {
      const int32_t bend = T_CreateBendPoint(0, 1, points[i][0], points[i][1]);
      ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND | 1, bend, layer, width), 0);
      if (i == 1 && arcCentre != std::array<int32_t, 2>{}) {
        const int32_t r =
            static_cast<int32_t>(std::hypot(points[i][0] - arcCentre[0], points[i][1] - arcCentre[1]));
        ASSERT_NE(
            T_InsertArcRecord(trace, -1, 0, arcCentre[0] - points[i][0], arcCentre[1] - points[i][1], r), 0);
      }
    }
  }

  // Runs Gerber > Execute with the setting; the films it wrote.
  std::vector<std::string> Run(const Setting& s) {
    layps::GerberSettings& g = layps::OutputSettings().gerber;
    g.OutFormat = s.dialect;
    g.XYcunit = s.unit;
    g.XYFormB = s.integerDigits;
    g.XYFormA = s.decimals;
    g.OMZeros = s.zeros;
    g.XYScale = s.scale;
    layps::StepAndRepeat& step = layps::StepRepeat();
    step.offsetX = s.offsetX;
    step.offsetY = s.offsetY;
    for (layps::ArtworkRecord& a : layps::Artworks()) a.mirror = s.mirror ? -1 : 0;
    return RunAsSet();
  }
  // Runs it with the number format as it stands.
  std::vector<std::string> RunAsSet() {
    layps::GerberSettings& g = layps::OutputSettings().gerber;
    g.Overwrt = -1;
    g.AptsLst = -1;
    g.Arcinterpolate = 0;
    fs::remove_all(out_);
    fs::create_directories(out_);
    Execute();
    std::vector<std::string> films;
    for (const auto& f : fs::directory_iterator(out_))
      if (f.path().extension() == ".GBR") films.push_back(f.path().filename().string());
    std::sort(films.begin(), films.end());
    return films;
  }

  // The format and aperture blocks that an RS-274-D film's job report and
  // aperture list declare.
  std::string DeclaredBlocks() const {
    const std::string report = ReadAll(Out("EXAMPLAW.GJR"));
    std::smatch m;
    const std::regex format(
        R"(CODE: ASCII ABSOLUTE (INCH|METRIC)\r\nXYFORMAT: +(\d)\. (\d) - (LEADING|TRAILING) ZEROS OMITTED)");
    EXPECT_TRUE(std::regex_search(report, m, format)) << report;
    if (m.empty()) return {};
    const bool metric = m[1] == "METRIC";
    const std::string digits = m[2].str() + m[3].str();
    std::string blocks = "%FS" + std::string(m[4] == "LEADING" ? "L" : "T") + "AX" + digits + "Y" + digits +
                         "*%\r\n%MO" + (metric ? "MM" : "IN") + "*%\r\n";
    const std::regex row(R"((D\d+)\*?\s* , ([0-9.]+)(mm|") , ([0-9.]+)(mm|") , (Line|Rnd\.Pad|Sqr\.Pad)\r)");
    const std::string list = ReadAll(Out("EXAMPLAW.ALS"));
    std::map<std::string, std::string> defined;
    for (std::sregex_iterator r(list.begin(), list.end(), row), end; r != end; ++r) {
      const std::string size = ((*r)[3] == "mm") == metric ? (*r)[2].str() : (*r)[4].str();
      const std::string shape = (*r)[6] == "Sqr.Pad" ? "R," + size + "X" + size : "C," + size;
      const auto [at, added] = defined.emplace((*r)[1].str(), shape);
      EXPECT_EQ(at->second, shape) << "one D-code listed with two apertures: " << (*r)[1];
      if (added) blocks += "%AD" + (*r)[1].str() + shape + "*%\r\n";
    }
    EXPECT_FALSE(defined.empty()) << list;
    return blocks;
  }

  // gerbv's reading of each film; gerbv must read them without a word.
  Films Read(const std::vector<std::string>& names, bool rs274d) const {
    const std::string tmp = rt::testing::Fixture::TempRoot();
    const std::string declared = rs274d ? DeclaredBlocks() : std::string();
    Films films;
    for (const std::string& name : names) {
      std::string path = Out(name);
      if (rs274d) {
        EXPECT_EQ(ReadAll(path).find('%'), std::string::npos) << name;
        path = tmp + "/declared.gbr";
        std::ofstream(path, std::ios::binary) << declared << ReadAll(Out(name));
      }
      const std::string exported = tmp + "/exported.gbr";
      fs::remove(exported);
      const std::string said = Gerbv("-x rs274x -o '" + exported + "' '" + path + "'");
      EXPECT_EQ(said.find("arning"), std::string::npos) << name << ": " << said;
      EXPECT_EQ(said.find("rror"), std::string::npos) << name << ": " << said;
      EXPECT_EQ(said.find("CRITICAL"), std::string::npos) << name << ": " << said;
      Film& f = films[name];
      f.flashes = ExportedFlashes(ReadAll(exported), &f.regions, &f.draws);
    }
    return films;
  }
};

// Where a reference point (film of no mirror, offset or scale) lies on the
// film of the setting.
struct Placement {
  double width, scale, offsetX, offsetY;  // inches
  bool mirror;
  double X(double x) const { return (mirror ? width - x : x) * scale + offsetX; }
  double Y(double y) const { return y * scale + offsetY; }
};

// Unpaired flashes, draws and regions of the film against the reference
// film placed by `p`, within `tolerance`.
int Differences(const Film& reference, const Film& film, const Placement& p, double tolerance) {
  Film expected = reference;
  for (Flash& f : expected.flashes) f = {p.X(f.x), p.Y(f.y), f.size, f.square};
  for (Draw& d : expected.draws) d = {p.X(d.x1), p.Y(d.y1), p.X(d.x2), p.Y(d.y2), d.size};
  for (Box& b : expected.regions) {
    const double x0 = p.X(b.x0), x1 = p.X(b.x1);
    b = {std::min(x0, x1), p.Y(b.y0), std::max(x0, x1), p.Y(b.y1)};
  }
  const auto close = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
  const auto sameSize = [](double a, double b) { return std::fabs(a - b) <= kSizeTolerance; };
  return Unpaired(
             expected.flashes, film.flashes, tolerance, [](const Flash& f) { return f.x; },
             [&](const Flash& a, const Flash& b) {
               return close(a.x, b.x) && close(a.y, b.y) && sameSize(a.size, b.size) && a.square == b.square;
             }) +
         Unpaired(
             expected.draws, film.draws, tolerance, [](const Draw& d) { return std::min(d.x1, d.x2); },
             [&](const Draw& a, const Draw& b) {
               const bool forward =
                   close(a.x1, b.x1) && close(a.y1, b.y1) && close(a.x2, b.x2) && close(a.y2, b.y2);
               const bool backward =
                   close(a.x1, b.x2) && close(a.y1, b.y2) && close(a.x2, b.x1) && close(a.y2, b.y1);
               return (forward || backward) && sameSize(a.size, b.size);
             }) +
         Unpaired(
             expected.regions, film.regions, tolerance, [](const Box& b) { return b.x0; },
             [&](const Box& a, const Box& b) {
               return close(a.x0, b.x0) && close(a.y0, b.y0) && close(a.x1, b.x1) && close(a.y1, b.y1);
             });
}

TEST_F(NumberFormats, EveryFormatPutsTheCopperWhereTheDesignHasIt) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  AddCopper();
  const layed::BoardFacts& board = layed::Board();
  const double left = board.boardFrame[0], bottom = board.boardFrame[1];

  const std::vector<std::string> names = Run(kFinest);
  ASSERT_EQ(LastAction(), "GERBER ASCII Output Completed");
  ASSERT_TRUE(std::find(names.begin(), names.end(), "EXAMPL29.GBR") != names.end());
  const Films reference = Read(names, false);
  // The dialects may build a shape of other apertures: each has its own.
  Setting finestD = kFinest;
  finestD.dialect = 0;
  EXPECT_EQ(Run(finestD), names);
  const Films references[] = {Read(names, true), reference};

  // It has the design's copper where the design has it: the trace leaving
  // the board (its first piece left of the film's origin) and the via on
  // the component side, and the pads of the turned solder-side parts on
  // the solder side only, each a flash or a region about its pin.
  const auto at = [&](double x, double y, double tolerance) {
    return [=](double fx, double fy) {
      return std::fabs(fx - (x - left) / kInch) <= tolerance &&
             std::fabs(fy - (y - bottom) / kInch) <= tolerance;
    };
  };
  const Film& top = reference.at("EXAMPL02.GBR");
  const Film& solder = reference.at("EXAMPL29.GBR");
  const auto drawn = [&](const Film& f, double x1, double y1, double x2, double y2, double width) {
    return std::any_of(f.draws.begin(), f.draws.end(), [&](const Draw& d) {
      return at(x1, y1, 1e-5)(d.x1, d.y1) && at(x2, y2, 1e-5)(d.x2, d.y2) &&
             std::fabs(d.size - width / kInch) <= kSizeTolerance;
    });
  };
  EXPECT_TRUE(drawn(top, -2 * kMm, 10 * kMm, 0, 10 * kMm, 30000));
  EXPECT_TRUE(drawn(top, 0, 10 * kMm, 30 * kMm, 10 * kMm, 30000));
  EXPECT_TRUE(drawn(solder, 0, 20 * kMm, 40 * kMm, 20 * kMm, 50000));
  const auto hasPadAt = [&](const Film& f, double x, double y) {
    const auto there = at(x, y, 1e-5);
    return std::any_of(f.flashes.begin(), f.flashes.end(), [&](const Flash& l) { return there(l.x, l.y); }) ||
           std::any_of(f.regions.begin(), f.regions.end(),
                       [&](const Box& b) { return there((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2); });
  };
  for (const Film* f : {&top, &solder}) EXPECT_TRUE(hasPadAt(*f, 50 * kMm, 60 * kMm)) << "the via";
  for (const auto& [component, pins, drilled] : {std::tuple{30, 8, false}, std::tuple{31, 3, true}}) {
    for (int32_t k = 1; k <= pins; ++k) {
      SymbolEntryRecord pin;
      ASSERT_NE(L_ReadEntry(component, k, pin), 0);
      EXPECT_TRUE(hasPadAt(solder, pin.x, pin.y)) << component << " pin " << k;
      EXPECT_EQ(hasPadAt(top, pin.x, pin.y), drilled) << component << " pin " << k;
    }
  }

  const double width = (board.boardFrame[2] - left) / kInch;
  const Setting settings[] = {
      {"RS-274-D 2.3 inch trailing", 0, 0, 2, 3, 0},
      {"RS-274-X 2.4 inch leading", 1, 0, 2, 4, 1},
      {"RS-274-D 3.2 inch leading", 0, 0, 3, 2, 1},
      {"RS-274-X 3.3 inch trailing", 1, 0, 3, 3, 0},
      {"RS-274-D 3.4 inch trailing", 0, 0, 3, 4, 0},
      {"RS-274-X 4.2 inch leading", 1, 0, 4, 2, 1},
      {"RS-274-D 4.3 inch leading", 0, 0, 4, 3, 1},
      {"RS-274-X 4.4 inch trailing", 1, 0, 4, 4, 0},
      {"RS-274-X 3.2 mm leading", 1, 1, 3, 2, 1},
      {"RS-274-D 3.3 mm trailing", 0, 1, 3, 3, 0},
      {"RS-274-X 3.4 mm trailing", 1, 1, 3, 4, 0},
      {"RS-274-D 4.2 mm leading", 0, 1, 4, 2, 1},
      {"RS-274-X 4.3 mm leading", 1, 1, 4, 3, 1},
      {"RS-274-D 4.4 mm trailing", 0, 1, 4, 4, 0},
      {"RS-274-X 2.4 inch leading, mirrored and offset", 1, 0, 2, 4, 1, true, 5, 7},
      {"RS-274-D 3.3 mm trailing, mirrored", 0, 1, 3, 3, 0, true},
      {"RS-274-D 2.4 inch leading, scaled 1.5 and offset", 0, 0, 2, 4, 1, false, 101.6, 3, 1.5},
      {"RS-274-X 4.4 mm trailing, mirrored and scaled 0.8", 1, 1, 4, 4, 0, true, 0, 0, 0.8},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(Run(s), names);
    EXPECT_EQ(LastAction(), "GERBER ASCII Output Completed");
    const Films films = Read(names, s.dialect == 0);
    const Placement p{width, s.scale, s.offsetX / 25.4, s.offsetY / 25.4, s.mirror};
    for (const std::string& name : names) {
      const Film& f = films.at(name);
      const Film& r = references[s.dialect].at(name);
      EXPECT_EQ(f.flashes.size(), r.flashes.size()) << name;
      EXPECT_EQ(f.draws.size(), r.draws.size()) << name;
      EXPECT_EQ(Differences(r, f, p, Tolerance(s)), 0) << name;
    }
  }

  // Two integer digits of a millimetre end at 99.99..: the 100 mm board is
  // refused, and no film is left.
  for (const Setting& s :
       {Setting{"RS-274-X 2.4 mm", 1, 1, 2, 4, 1}, Setting{"RS-274-D 2.3 mm", 0, 1, 2, 3, 0}}) {
    SCOPED_TRACE(s.what);
    rt::TheUser().AnswerBox(1, "Range Error - format:");
    EXPECT_TRUE(Run(s).empty());
    EXPECT_EQ(LastAction(), "Gerber ASCII Output Cancelled\n'Continue' to start processing");
  }
}

// A settings file may hold a format that the setup cannot show: zeros
// other than 0 and 1, seven decimals, an empty scale. The films are then in
// the format that their headers and job report declare, which gerbv reads
// without a word, and hold the copper where the finest format has it.
TEST_F(NumberFormats, AStoredFormatTheSetupCannotShowIsTheOneTheFilmsDeclare) {
  if (!HaveGerbv()) GTEST_SKIP() << "gerbv is not installed";
  AddCopper();
  const std::vector<std::string> names = Run(kFinest);
  const Films finestX = Read(names, false);
  Setting finestD = kFinest;
  finestD.dialect = 0;
  EXPECT_EQ(Run(finestD), names);
  const Films references[] = {Read(names, true), finestX};
  struct Stored {
    const char* what;
    std::vector<std::pair<const char*, const char*>> keys;
    Setting declared;  // as the films then declare it
  };
  const Stored cases[] = {
      {"zeros -1, RS-274-X",
       {{"OutFormat", "1"}, {"OMZeros", "-1"}, {"XYFormB", "3"}, {"XYFormA", "4"}},
       {"", 1, 0, 3, 4, 0}},
      {"zeros 2, RS-274-D",
       {{"OutFormat", "0"}, {"OMZeros", "2"}, {"XYFormB", "2"}, {"XYFormA", "4"}},
       {"", 0, 0, 2, 4, 0}},
      {"seven decimals",
       {{"OutFormat", "1"}, {"OMZeros", "1"}, {"XYFormB", "2"}, {"XYFormA", "7"}},
       {"", 1, 0, 2, 3, 1}},
      {"an empty scale",
       {{"OutFormat", "1"}, {"OMZeros", "0"}, {"XYFormB", "2"}, {"XYFormA", "4"}, {"XYScale", ""}},
       {"", 1, 0, 2, 4, 0}},
  };
  const layed::BoardFacts& board = layed::Board();
  const double width = (board.boardFrame[2] - board.boardFrame[0]) / kInch;
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t error = 0;
    layps::WriteIniString("POSTGBR", "XYcunit", "0", error);
    layps::WriteIniString("POSTGBR", "XYScale", "1", error);
    for (const auto& [key, value] : c.keys) layps::WriteIniString("POSTGBR", key, value, error);
    ASSERT_EQ(error, 0);
    layps::LoadGerberSettings();
    layps::StepRepeat().offsetX = layps::StepRepeat().offsetY = 0;
    for (layps::ArtworkRecord& a : layps::Artworks()) a.mirror = 0;
    EXPECT_EQ(RunAsSet(), names);
    const Films films = Read(names, c.declared.dialect == 0);
    for (const std::string& name : names) {
      EXPECT_EQ(Differences(references[c.declared.dialect].at(name), films.at(name),
                            Placement{width, 1, 0, 0, false}, Tolerance(c.declared)),
                0)
          << name;
    }
  }
}

}  // namespace
