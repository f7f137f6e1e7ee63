// gerbv's picture of output files, white on black from the origin, compared
// pixel by pixel with what a model says the film shows there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/surface/surface.h"

namespace layps::testing {

inline bool GerbvInstalled() { return std::system("command -v gerbv >/dev/null 2>&1") == 0; }

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The files laid over each other at dpi dots an inch, width by height
// inches from the origin (x, y in inches), into png; gerbv must read them
// without a word.
inline std::optional<rt::gdi::Image> GerbvPicture(const std::vector<std::string>& files, double dpi,
                                                  double width, double height, const std::string& png,
                                                  double x = 0, double y = 0) {
  std::ostringstream command;
  // gerbv takes a window of at most 20 characters.
  command << std::setprecision(9) << "gerbv -x png -D " << dpi << std::setprecision(6) << " -B 0 -O " << x
          << "x" << y << " -W " << width << "x" << height << " -b '#000000'";
  for (size_t i = 0; i < files.size(); ++i) command << " -f '#FFFFFFFF'";
  command << " -o '" << png << "'";
  for (const std::string& f : files) command << " '" << f << "'";
  const std::string log = png + ".log";
  command << " >'" << log << "' 2>&1";
  const int rc = std::system(command.str().c_str());
  const std::string said = ReadText(log);
  EXPECT_EQ(rc, 0) << command.str() << "\n" << said;
  EXPECT_EQ(said.find("arning"), std::string::npos) << said;
  EXPECT_EQ(said.find("rror"), std::string::npos) << said;
  return rt::gdi::ReadPng(png);
}

struct PictureComparison {
  int compared = 0;  // pixels the model speaks for
  int lit = 0;       // of them, those the model lights
  int shown = 0;     // those gerbv lights
  int bad = 0;       // those gerbv shows otherwise, but at an edge
};

// Each pixel whose centre (x, y in inches from the origin) the model speaks
// for (covered) against what it says (lit). A pixel that differs is at an
// edge when either picture has the other's value within one pixel of it.
template <class Covered, class Lit>
PictureComparison ComparePicture(const rt::gdi::Image& image, int dpi, Covered covered, Lit lit) {
  const auto white = [&](int px, int py) {
    const uint32_t c = image.At(px, py);
    return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) > 3 * 128;
  };
  const auto model = [&](int px, int py) { return lit((px + 0.5) / dpi, (image.height - py - 0.5) / dpi); };
  const auto near = [&](int px, int py, bool value, auto&& at) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int qx = px + dx, qy = py + dy;
        if (qx >= 0 && qy >= 0 && qx < image.width && qy < image.height && at(qx, qy) == value) return true;
      }
    return false;
  };
  PictureComparison r;
  for (int py = 0; py < image.height; ++py) {
    for (int px = 0; px < image.width; ++px) {
      if (!covered((px + 0.5) / dpi, (image.height - py - 0.5) / dpi)) continue;
      const bool expected = model(px, py);
      ++r.compared;
      r.lit += expected ? 1 : 0;
      const bool shown = white(px, py);
      r.shown += shown ? 1 : 0;
      if (shown != expected && !near(px, py, expected, white) && !near(px, py, shown, model)) ++r.bad;
    }
  }
  return r;
}

}  // namespace layps::testing
