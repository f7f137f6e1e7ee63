// The theoretical density graph through the host on the bundled example
// (jobs/density_graph.qjs): the picture the window shows as it opens holds
// the class colours of the cells the graph computes here from the same
// design, and the settings the job saved read back, by a reader of this
// test's own, as the three widths of 0.5 mm it gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "frame/design_attach.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/verify/density_settings.h"
#include "layout/verify/outline_connections.h"
#include "layout/verify/theoretical_density.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"

namespace {

TEST(DensityJob, TheExamplesGraphShowsItsClassesAndTheSetupIsKeptInTheDesign) {
  rt::testing::Fixture fixture;
  KRN_ResetForTests();
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/density-c";
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC + " " +
                              QRT_SOURCE_DIR + "/tests/layout/verify/jobs/density_graph.qjs";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  ASSERT_EQ(DB_LoadDataBase((driveC + "/DENSITY.QDB").c_str()), 1) << DB_GetLastError();
  const int32_t object = OM_FindName(DB_FileMap(), "@@DENSDATA");
  ASSERT_NE(object, 0);
  std::string bytes(static_cast<size_t>(F_GetLength(object)), '\0');
  F_Seek(object, 0, 0);
  ASSERT_EQ(F_Read(object, bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
  ASSERT_GE(bytes.size(), 8U);
  ASSERT_EQ((bytes.size() - 8) % 40, 0U);
  int32_t clearance = 0, mask = 0;
  std::memcpy(&clearance, bytes.data(), 4);
  std::memcpy(&mask, bytes.data() + 4, 4);
  EXPECT_EQ(clearance, 20320);
  EXPECT_NE(mask & (1 << 2), 0);
  std::map<std::string, double> widths;
  for (size_t at = 8; at < bytes.size(); at += 40) {
    double w = 0;
    std::memcpy(&w, bytes.data() + at + 16, 8);
    widths[bytes.substr(at, 15)] = w;
  }
  EXPECT_EQ(widths.size(), static_cast<size_t>(OM_GetCount(DB_NetMap())));
  int32_t half = 0;
  for (const auto& [name, w] : widths) {
    half += w == 50000 ? 1 : 0;
    EXPECT_TRUE(w == 50000 || w == 20320 || w == 40640) << name << " " << w;
  }
  EXPECT_EQ(half, 3);

  // The picture: fitted about the board's centre, every whole cell in the
  // colour of its class as the graph computes it from this design (the
  // widths as they were when it opened: the defaults).
  const auto image = rt::gdi::ReadPng(driveC + "/DENSITY.PNG");
  ASSERT_TRUE(image.has_value());
  frame::Design().currentHierarchy = DB_CurHier();
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  frame::LoadSystemTables();
  frame::LoadLayerTable();
  layed::UpdateBoardFrame();
  layed::OutlinePaths outline;
  outline.Load(layed::Board().boardFrame);
  layed::TheoreticalConnections c = layed::BuildConnections(outline);
  OM_Delete(DB_FileMap(), object);
  layed::LoadDensityData();
  layed::AssignNetWidths(c.segments, layed::Density().NetWidths);
  layed::DensityGrid g;
  g.cellSize = 508000;
  g.layerCount = layed::Density().LayerCount;
  g.clearance = layed::Density().TraceClearance;
  ASSERT_EQ(g.Compute(c.segments, layed::Board().boardFrame), layed::DensityGrid::Outcome::Computed);
  const auto& f = layed::Board().boardFrame;
  const double w = f[2] - f[0], h = f[3] - f[1];
  const double scale = std::max(std::nearbyint(w / image->width), std::nearbyint(h / image->height));
  const double cx = std::nearbyint(w / 2 + f[0]), cy = std::nearbyint(h / 2 + f[1]);
  static constexpr int32_t kColour[] = {0, 15, 2, 14, 13, 12};  // black, then the legend's colours
  std::set<int32_t> classes;
  for (int32_t col = 0; col < g.Columns(); ++col)
    for (int32_t row = 0; row < g.Rows(); ++row) {
      const double x = f[0] + (col + 0.5) * g.cellSize, y = f[1] + (row + 0.5) * g.cellSize;
      const auto px = static_cast<int32_t>(std::nearbyint(image->width / 2 + (x - cx) / scale));
      const auto py = static_cast<int32_t>(std::nearbyint(image->height / 2 - (y - cy) / scale));
      const int32_t cls = g.ClassAt(col, row);
      classes.insert(cls);
      EXPECT_EQ(image->At(px, py),
                static_cast<uint32_t>(frame::Tables().paletteColours[static_cast<size_t>(kColour[cls + 1])]))
          << "cell " << col << "," << row << " of class " << cls;
    }
  EXPECT_GE(classes.size(), 2U);
  KRN_ResetForTests();
}

}  // namespace
