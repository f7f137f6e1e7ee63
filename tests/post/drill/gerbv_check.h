// Reading an Excellon file back with gerbv: no warning, every hole of the
// file at its place with its tool's diameter, and gerbv's picture of the
// holes against our own raster of the same discs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/post/gerbv_picture.h"

namespace layps::testing {

struct DrillHit {
  double x = 0, y = 0, diameter = 0;  // inches
};

// The holes of gerbv's own drill export (inch, 2.4 with trailing zeros
// omitted, as gerbv writes it).
inline std::vector<DrillHit> GerbvDrillExport(const std::string& path, const std::string& folder) {
  const std::string out = folder + "/gerbv_export.drl";
  const std::string log = folder + "/gerbv_export.log";
  const std::string command = "gerbv -x drill -o '" + out + "' '" + path + "' >'" + log + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(log);
  const std::string lines = ReadText(log);
  EXPECT_EQ(lines.find("arning"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("rror"), std::string::npos) << lines;
  std::map<int, double> tools;
  std::vector<DrillHit> hits;
  double diameter = 0;
  std::istringstream in(ReadText(out));
  std::string line;
  const std::regex tool(R"(^T(\d+)C([0-9.]+))"), pick(R"(^T(\d+)\s*$)"), xy(R"(^X(-?[0-9.]+)Y(-?[0-9.]+))");
  std::smatch m;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, m, tool)) {
      tools[std::stoi(m[1])] = std::stod(m[2]);
    } else if (std::regex_search(line, m, pick)) {
      diameter = tools[std::stoi(m[1])];
    } else if (std::regex_search(line, m, xy)) {
      auto value = [](const std::string& t) {
        return t.find('.') != std::string::npos ? std::stod(t) : std::stod(t) / 10000.0;
      };
      hits.push_back({value(m[1]), value(m[2]), diameter});
    }
  }
  return hits;
}

// gerbv's picture of the file (200 dpi) against the expected discs.
inline void ExpectGerbvPictureOfHoles(const std::string& path, const std::vector<DrillHit>& expected,
                                      const std::string& folder) {
  double width = 0, height = 0;
  for (const DrillHit& h : expected) {
    width = std::max(width, h.x + h.diameter);
    height = std::max(height, h.y + h.diameter);
  }
  const int dpi = 200;
  const std::optional<rt::gdi::Image> image =
      GerbvPicture({path}, dpi, width + 0.1, height + 0.1, folder + "/gerbv_holes.png");
  ASSERT_TRUE(image.has_value());
  const PictureComparison c = ComparePicture(
      *image, dpi, [](double, double) { return true; },
      [&](double x, double y) {
        for (const DrillHit& h : expected)
          if (std::hypot(x - h.x, y - h.y) <= h.diameter / 2) return true;
        return false;
      });
  EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel in " << folder << "/gerbv_holes.png";
}

// Each expected hole is in gerbv's reading exactly once (0.0001 in).
inline void ExpectGerbvReadsHoles(const std::string& path, const std::vector<DrillHit>& expected,
                                  const std::string& folder) {
  const std::vector<DrillHit> hits = GerbvDrillExport(path, folder);
  EXPECT_EQ(hits.size(), expected.size());
  for (const DrillHit& e : expected) {
    int found = 0;
    for (const DrillHit& h : hits)
      if (std::fabs(h.x - e.x) < 1.5e-4 && std::fabs(h.y - e.y) < 1.5e-4 &&
          std::fabs(h.diameter - e.diameter) < 1.5e-3)
        ++found;
    EXPECT_EQ(found, 1) << e.x << "," << e.y << " d " << e.diameter;
  }
  ExpectGerbvPictureOfHoles(path, expected, folder);
}

}  // namespace layps::testing
