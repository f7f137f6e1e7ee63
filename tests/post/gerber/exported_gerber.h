// What an RS-274-X file holds once gerbv has read it and written it back
// (inches, FSLA with its digits, apertures C or R): flashes with their
// aperture, draws, and the bounding boxes and corners of regions.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gerber_test {

struct Flash {
  double x = 0, y = 0, size = 0;
  bool square = false;
};
struct Draw {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, size = 0;
};
struct Box {
  // Starts inverted, so the first point taken through min and max sets all four sides; a region
  // with no points stays inverted.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

// A region's corners in order.
using Corners = std::vector<std::pair<double, double>>;

// Reads the format and apertures from the whole text first, then walks it line by line, carrying
// position and current aperture along. Results are in the file's own unit, and each null output is
// skipped.
inline std::vector<Flash> ExportedFlashes(const std::string& text, std::vector<Box>* regions = nullptr,
                                          std::vector<Draw>* draws = nullptr,
                                          std::vector<Corners>* regionCorners = nullptr) {
  std::vector<Flash> out;
  bool inRegion = false;
  double scale = 1e-6;
  std::smatch m;
  // The second digit is the number of decimals: FSLAX26 gives a scale of 1e-6, so X1500000 becomes
  // 1.5.
  if (std::regex_search(text, m, std::regex(R"(%FSLAX(\d)(\d)Y\d\d\*%)")))
    scale = std::pow(10.0, -std::stoi(m[2]));
  std::map<int, std::pair<double, bool>> apertures;
  const std::regex ad(R"(%ADD(\d+)([CR]),([0-9.]+))");
  // Only the first parameter is kept as the size, so R,0.05X0.03 is stored as 0.05 and square.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), ad); it != std::sregex_iterator(); ++it)
    apertures[std::stoi((*it)[1])] = {std::stod((*it)[3]), (*it)[2] == "R"};
  const std::regex block(R"((?:G\d\d)?(?:X(-?\d+))?(?:Y(-?\d+))?D(\d+)\*)");
  int current = 0;
  double x = 0, y = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '%' || line.rfind("G04", 0) == 0) continue;
    if (line == "G36*") {
      inRegion = true;
      if (regions) regions->push_back({});
      if (regionCorners) regionCorners->emplace_back();
      continue;
    }
    if (line == "G37*") inRegion = false;
    if (!std::regex_match(line, m, block)) continue;
    // Coordinates are modal: an omitted X or Y keeps its last value, and a draw starts where the
    // previous operation ended.
    const double fromX = x, fromY = y;
    if (m[1].matched) x = std::stod(m[1]) * scale;
    if (m[2].matched) y = std::stod(m[2]) * scale;
    // Moves count too, so an outline's starting point is its first corner, and a closing draw
    // repeats it.
    if (inRegion && regionCorners) regionCorners->back().emplace_back(x, y);
    if (inRegion && regions) {
      Box& b = regions->back();
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
      continue;
    }
    const int d = std::stoi(m[3]);
    // Codes from 10 up select an aperture; D01 draws, D03 flashes, and D02 only updates the
    // position.
    if (d >= 10) current = d;
    if (d == 3) out.push_back({x, y, apertures[current].first, apertures[current].second});
    if (d == 1 && draws) draws->push_back({fromX, fromY, x, y, apertures[current].first});
  }
  return out;
}

}  // namespace gerber_test
