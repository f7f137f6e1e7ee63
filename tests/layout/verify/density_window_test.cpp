// The density graph windows in the editor on the bundled example: blank
// until "DRAW", then every cell in its class colour; the compute word in any
// case; zooming; the bar graph's view; the setup dialog's widths, layers and
// refusals; and the windows going when the editor enters a command state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/editing/command_state.h"
#include "layout/verify/density_settings.h"
#include "layout/verify/laydsta.h"
#include "layout/verify/laydstt.h"
#include "layout/verify/layopt.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/win32/win32.h"
#include "tests/layout/window/example_editor.h"

namespace {

using layed::LAYDSTA;
using layed::LAYDSTT;

rt::User& U() { return rt::TheUser(); }

class DensityWindows : public layedtest::ExampleEditor {
 protected:
  layed::LAYMAIN& StartOnExample() {
    layed::LAYMAIN& main = ExampleEditor::StartOnExample();
    layed::Density() = {};
    return main;
  }
  // A straight trace of the example's first net across the board.
  static void AddTrace(int32_t y, int32_t width) {
    int32_t cursor = OM_GetFirst(DB_NetMap());
    const int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0);
    const auto& f = layed::Board().boardFrame;
    const int32_t t = T_CreateTrace(0, 0, net);
    T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, f[0] + 100000, y), 2, width);
    T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, f[2] - 100000, y), 2, width);
  }
  // The actual graph of the example with one trace, opened and drawn.
  LAYDSTA& OpenActualGraph() {
    StartOnExample();
    AddTrace(layed::Board().boardFrame[1] + 2000000, 20000);
    LAYDSTA& w = rt::Default<LAYDSTA>();
    w.Load();
    w.Show(0);
    w.F_Draw.SetText("DRAW");
    return w;
  }
  static std::vector<uint32_t> Pixels(rt::PictureBox& p) { return rt::gdi::SurfaceImage(p.hDC())->pixels; }
  // Every whole cell in the colour the legend's swatch gives its class
  // (black when empty), but the corner one under the outline's datum square;
  // the classes met.
  static std::set<int32_t> ExpectCellsInLegendColours(layed::DensityWindow& w) {
    const layed::DensityGrid& g = w.Grid();
    const auto& f = layed::Board().boardFrame;
    const int32_t cell = static_cast<int32_t>(g.cellSize);
    std::set<int32_t> classes;
    for (int32_t c = 0; c < g.Columns(); ++c)
      for (int32_t r = 0; r < g.Rows(); ++r) {
        const int32_t cls = g.ClassAt(c, r);
        classes.insert(cls);
        if (c == 0 && r == 0) continue;
        const auto swatch = cls < 0 ? 0u : static_cast<uint32_t>(w.Label3(cls).BackColor());
        EXPECT_EQ(PixelAt(w.ViewPicture, f[0] + c * cell + cell / 2, f[1] + r * cell + cell / 2), swatch)
            << "cell " << c << "," << r << " of class " << cls;
      }
    return classes;
  }
  static uint32_t PixelAt(rt::PictureBox& p, int32_t x, int32_t y) {
    rt::gdi::Point pt{x, y};
    rt::gdi::LPtoDP(p.hDC(), &pt, 1);
    const rt::gdi::Image image = rt::gdi::SurfaceImage(p.hDC()).value();
    const bool inside = pt.x >= 0 && pt.x < image.width && pt.y >= 0 && pt.y < image.height;
    EXPECT_TRUE(inside) << x << "," << y << " is out of the view";
    return inside ? image.At(pt.x, pt.y) : 0xFFFFFFFFu;
  }
};

TEST_F(DensityWindows, AGraphIsBlankUntilDrawThenEveryCellShowsItsClassColour) {
  StartOnExample();
  LAYDSTT& w = rt::Default<LAYDSTT>();
  w.Load();
  w.Show(0);
  const std::vector<uint32_t> blank = Pixels(w.ViewPicture);
  EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](uint32_t p) { return p == 0; }));
  w.F_Draw.SetText("draw");
  EXPECT_EQ(Pixels(w.ViewPicture), blank) << "the word is taken only in capitals";
  w.F_Draw.SetText("DRAW");
  ASSERT_TRUE(w.Grid().HasGraph());
  EXPECT_GE(ExpectCellsInLegendColours(w).size(), 2U) << "the example's nets fill some cells";
  w.Unload();
}

// On one layer the example's connections fill small cells up to the
// fullest class; each is drawn in the colour of its legend swatch, and the swatches
// are white, green, yellow, magenta and red.
TEST_F(DensityWindows, EveryClassIsDrawnInTheColourOfItsLegendSwatch) {
  StartOnExample();
  for (int32_t layer = 3; layer <= 29; ++layer) frame::LayerTable()[static_cast<size_t>(layer)].Shown = 0;
  LAYDSTT& w = rt::Default<LAYDSTT>();
  w.Load();
  w.Show(0);
  w.F_Draw.SetText("DRAW");
  U().Click(w.F_ShowCell(2));
  ASSERT_EQ(w.Grid().cellSize, 127000);
  const std::set<int32_t> classes = ExpectCellsInLegendColours(w);
  for (int32_t cls : {1, 2, 3, 4}) EXPECT_EQ(classes.count(cls), 1U) << cls;
  const std::array<uint32_t, 5> swatches{0xFFFFFF, 0x008000, 0x00FFFF, 0xFF00FF, 0x0000FF};  // 0x00BBGGRR
  for (int32_t i = 0; i <= 4; ++i)
    EXPECT_EQ(static_cast<uint32_t>(w.Label3(i).BackColor()), swatches[static_cast<size_t>(i)]) << i;
  w.Unload();
}

TEST_F(DensityWindows, TheComputeWordInAnyCaseComputesAndTheBoxEmpties) {
  StartOnExample();
  LAYDSTT& w = rt::Default<LAYDSTT>();
  w.Load();
  w.Show(0);
  const int32_t width = layed::Board().boardWidth;
  EXPECT_EQ(w.Grid().Columns(), width / 508000);
  layed::Density().CellSize = 127000;
  w.F_InPut.SetText(" comp ");
  EXPECT_EQ(w.Grid().Columns(), width / 127000);
  EXPECT_EQ(w.F_InPut.Text(), "");
  // The cell-size buttons: 0.2, 0.1 and 0.05 inch.
  U().Click(w.F_ShowCell(1));
  EXPECT_EQ(w.Grid().Columns(), width / 254000);
  w.Unload();
}

// Each cell-size button shows its own picture on the screen, the cells
// getting smaller from the first button to the last, in both windows.
TEST_F(DensityWindows, TheCellSizeButtonsShowCellsFromLargestToSmallest) {
  LAYDSTA& actual = OpenActualGraph();
  auto check = [](layed::DensityWindow& w) {
    std::vector<std::vector<uint32_t>> pictures;
    std::vector<int32_t> changes;
    for (int32_t i = 0; i <= 2; ++i) {
      rt::SSRibbon& b = w.F_ShowCell(i);
      const rt::Picture& p = b.GetPicture();
      ASSERT_FALSE(p.Empty()) << w.Name() << " button " << i;
      win::RECT r{};
      win::GetWindowRect(b.hWnd(), &r);
      const rt::gdi::Image face = rt::gdi::CaptureScreen(r.left, r.top, r.right, r.bottom).value();
      // The picture appears whole somewhere on the button's face.
      const auto shownAt = [&](int32_t left, int32_t top) {
        for (int32_t y = 0; y < p.HeightPx(); ++y)
          for (int32_t x = 0; x < p.WidthPx(); ++x)
            if (face.At(left + x, top + y) != p.Pixels()[static_cast<size_t>(y * p.WidthPx() + x)])
              return false;
        return true;
      };
      bool shown = false;
      for (int32_t top = 0; top + p.HeightPx() <= face.height && !shown; ++top)
        for (int32_t left = 0; left + p.WidthPx() <= face.width && !shown; ++left) shown = shownAt(left, top);
      EXPECT_TRUE(shown) << w.Name() << " button " << i;
      // Colour changes along a row of cells above the trace: more for smaller cells.
      int32_t n = 0;
      for (int32_t x = 1; x < p.WidthPx(); ++x)
        n += p.Pixels()[static_cast<size_t>(4 * p.WidthPx() + x)] !=
             p.Pixels()[static_cast<size_t>(4 * p.WidthPx() + x - 1)];
      changes.push_back(n);
      pictures.push_back(p.Pixels());
    }
    EXPECT_LT(changes[0], changes[1]) << w.Name();
    EXPECT_LT(changes[1], changes[2]) << w.Name();
    EXPECT_NE(pictures[0], pictures[2]);
  };
  check(actual);
  // The theoretical window opens over the actual one, on the same place.
  LAYDSTT& theoretical = rt::Default<LAYDSTT>();
  theoretical.Load();
  theoretical.Show(0);
  check(theoretical);
  theoretical.Unload();
  actual.Unload();
}

// The routed copper's density does not hang on the nets' names: a net
// whose name is longer than 15 characters, and the net its first 15
// characters name, fill their cells as nets of short names with the same
// traces do.
TEST_F(DensityWindows, TheActualGraphGivesEveryNetItsOwnWidthWhateverItsName) {
  layed::LAYMAIN& main = StartOnExample();
  for (int32_t layer = 3; layer <= 29; ++layer) frame::LayerTable()[static_cast<size_t>(layer)].Shown = 0;
  const auto& f = layed::Board().boardFrame;
  const auto trace = [&f](const char* name, int32_t row, int32_t width) {
    const int32_t t = T_CreateTrace(0, 0, N_CreateNet(0, 0, name));
    const int32_t y = f[1] + 400000 + row * 800000;
    T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, f[0] + 100000, y), 2, width);
    T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, f[2] - 100000, y), 2, width);
  };
  // The cut name's net comes first, so the long name's width would land
  // on it.
  trace("CLOCK_TO_THE_FP", 0, 10000);
  trace("CLOCK_TO_THE_FPGA", 2, 200000);
  trace("THIN", 4, 10000);
  trace("WIDE", 6, 200000);
  U().ClickMenu(main.M_DensGraph(1));
  LAYDSTA& w = rt::Default<LAYDSTA>();
  ASSERT_EQ(w.Grid().cellSize, 800000) << "four times the widest trace";
  int32_t differ = 0;
  for (int32_t c = 1; c + 1 < w.Grid().Columns(); ++c) {
    const auto at = [&](int32_t r) {
      return PixelAt(w.ViewPicture, f[0] + c * 800000 + 400000, f[1] + r * 800000 + 400000);
    };
    EXPECT_EQ(w.Grid().ClassAt(c, 0), w.Grid().ClassAt(c, 4)) << "column " << c;
    EXPECT_EQ(w.Grid().ClassAt(c, 2), w.Grid().ClassAt(c, 6)) << "column " << c;
    EXPECT_EQ(at(0), at(4)) << "column " << c;
    EXPECT_EQ(at(2), at(6)) << "column " << c;
    differ += at(4) != at(6);
  }
  EXPECT_GT(differ, 0) << "wide and thin traces show apart";
  U().Click(w.F_Close);
}

// A routed arc fills the cells it runs through, not those about its
// centre: a half circle of radius 30 mm shows at its lowest point, and
// nothing at its centre.
TEST_F(DensityWindows, TheActualGraphShowsAnArcAlongItsCircle) {
  layed::LAYMAIN& main = StartOnExample();
  const auto& f = layed::Board().boardFrame;
  const int32_t cx = f[0] + 5000000, cy = f[1] + 4000000, radius = 3000000;
  int32_t cursor = OM_GetFirst(DB_NetMap());
  const int32_t t = T_CreateTrace(0, 0, OM_SearchMask(DB_NetMap(), cursor, 0, 0));
  for (const int32_t x : {cx - radius, cx + radius})
    T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, cy), 2, 200000);
  // Counter-clockwise from the left end: the lower half.
  ASSERT_NE(T_InsertArcRecord(t, 2, 0, radius, 0, radius), 0);
  U().ClickMenu(main.M_DensGraph(1));
  LAYDSTA& w = rt::Default<LAYDSTA>();
  const int32_t cell = static_cast<int32_t>(w.Grid().cellSize);
  ASSERT_EQ(cell, 800000);
  // The class of the cell at (x, y) and the pixel at its centre.
  const auto cellOf = [&](int32_t x, int32_t y) {
    const int32_t c = (x - f[0]) / cell, r = (y - f[1]) / cell;
    return std::pair<int32_t, uint32_t>{
        w.Grid().ClassAt(c, r),
        PixelAt(w.ViewPicture, f[0] + c * cell + cell / 2, f[1] + r * cell + cell / 2)};
  };
  EXPECT_EQ(cellOf(cx, cy), (std::pair<int32_t, uint32_t>{-1, 0})) << "no copper about the centre";
  for (const double a : {-90.0, -45.0, -135.0}) {
    const double rad = a * std::acos(-1.0) / 180;
    const std::pair<int32_t, uint32_t> on = cellOf(cx + static_cast<int32_t>(radius * std::cos(rad)),
                                                   cy + static_cast<int32_t>(radius * std::sin(rad)));
    EXPECT_GE(on.first, 0) << a << " degrees";
    EXPECT_NE(on.second, 0U) << a << " degrees";
  }
  U().Click(w.F_Close);
}

// Traces 10 units wide give cells of 100 units: far too many on the
// example's board. The grid is refused with its message and the window
// shows an empty graph at once, ready to be closed.
TEST_F(DensityWindows, AGridRefusedForItsSizeLeavesAnEmptyGraph) {
  layed::LAYMAIN& main = StartOnExample();
  const auto& f = layed::Board().boardFrame;
  AddTrace(f[1] + 2000000, 10);
  U().AnswerBox(1, "Cell size too small to compute");
  U().ClickMenu(main.M_DensGraph(1));
  LAYDSTA& w = rt::Default<LAYDSTA>();
  ASSERT_FALSE(U().Boxes().empty());
  EXPECT_EQ(U().Boxes().back().prompt, "Cell size too small to compute");
  EXPECT_FALSE(w.Grid().HasGraph());
  EXPECT_EQ(PixelAt(w.ViewPicture, (f[0] + f[2]) / 2, (f[1] + f[3]) / 2), 0U);
  U().Click(w.F_Close);
  EXPECT_FALSE(w.Loaded());
}

TEST_F(DensityWindows, ZoomStepsAreFivePercentBetween100And2540000) {
  LAYDSTA& w = OpenActualGraph();
  // A board 104 pixels' worth of units per pixel across fits at 104.
  const int32_t vw = static_cast<int32_t>(w.ViewPicture.ScaleWidth());
  OM_Delete(DB_TraceMap(), -1);
  layedtest::MakeOutline(0, 0, 104 * vw, 50 * static_cast<int32_t>(w.ViewPicture.ScaleHeight()));
  U().Click(w.F_Redraw);
  ASSERT_EQ(w.Scale(), 104);
  w.SetFocus();
  U().Key('U', 1);
  EXPECT_EQ(w.Scale(), 100);
  U().Key('U', 1);
  EXPECT_EQ(w.Scale(), 100);
  U().Key('U', 2 | 1);
  EXPECT_EQ(w.Scale(), 100) << "Ctrl held: nothing";
  for (int i = 0; i < 400; ++i) w.StepDensityZoom(1);
  EXPECT_EQ(w.Scale(), 2540000);
  w.Unload();
}

TEST_F(DensityWindows, TheBarGraphAtLeastTriplesTheFitAboutTheBoard) {
  LAYDSTA& w = OpenActualGraph();
  const int32_t fitted = w.Scale();
  const std::array<int32_t, 2> centre = w.Centre();
  const auto& f = layed::Board().boardFrame;
  EXPECT_EQ(centre[0], (f[0] + f[2]) / 2);
  rt::gdi::EnableDrawLog(w.ViewPicture.hDC(), true);
  U().Click(w.F_BarGraph);
  EXPECT_GE(w.Scale(), 3 * fitted);
  EXPECT_EQ(w.Centre(), centre);
  // The first row's bar starts an inch right of the frame at its bottom
  // edge, the first column's an inch above it at its left edge.
  const auto drawnAt = [&w](int32_t x, int32_t y) {
    for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(w.ViewPicture.hDC()))
      if (r.operation == "POLYGON")
        for (const rt::gdi::Point& p : r.logical)
          if (p.x == x && p.y == y) return true;
    return false;
  };
  EXPECT_TRUE(drawnAt(f[2] + 2540000, f[1]));
  EXPECT_TRUE(drawnAt(f[0], f[3] + 2540000));
  rt::gdi::EnableDrawLog(w.ViewPicture.hDC(), false);
  w.Unload();
}

// The example's board has its corner at the origin. With the bar graph
// shown, the whole of the longest row bar and of the tallest column bar is
// in the view, in the colour of its value's class.
TEST_F(DensityWindows, TheBarGraphShowsItsBarsWholeWhereverTheBoardLies) {
  layed::LAYMAIN& main = StartOnExample();
  for (int32_t layer = 3; layer <= 29; ++layer) frame::LayerTable()[static_cast<size_t>(layer)].Shown = 0;
  U().ClickMenu(main.M_DensGraph(0));
  LAYDSTT& w = rt::Default<LAYDSTT>();
  U().Click(w.F_BarGraph);
  const layed::DensityGrid& g = w.Grid();
  const auto& f = layed::Board().boardFrame;
  const int32_t cell = static_cast<int32_t>(g.cellSize);
  int32_t row = 0, column = 0;
  for (int32_t r = 0; r <= g.Rows(); ++r) row = g.RowValue(r) > g.RowValue(row) ? r : row;
  for (int32_t c = 0; c <= g.Columns(); ++c) column = g.ColumnValue(c) > g.ColumnValue(column) ? c : column;
  ASSERT_GT(g.RowValue(row), 25);
  ASSERT_GT(g.ColumnValue(column), 25);
  const auto swatch = [&w](int32_t value) {
    return static_cast<uint32_t>(w.Label3(layed::DensityClassOf(value)).BackColor());
  };
  // Just short of each bar's far end, in the middle of its row or column.
  EXPECT_EQ(
      PixelAt(w.ViewPicture, f[2] + 2540000 + g.RowValue(row) * 50800 - 100000, f[1] + row * cell + cell / 2),
      swatch(g.RowValue(row)));
  EXPECT_EQ(PixelAt(w.ViewPicture, f[0] + column * cell + cell / 2,
                    f[3] + 2540000 + g.ColumnValue(column) * 50800 - 100000),
            swatch(g.ColumnValue(column)));
  U().Click(w.F_Close);
}

TEST_F(DensityWindows, EnteringACommandStateClosesTheGraphsAndTheSettingsAreSaved) {
  layed::LAYMAIN& main = StartOnExample();
  U().ClickMenu(main.M_DensGraph(0));
  ASSERT_EQ(layed::DensityWindowOpen(0), -1);
  EXPECT_EQ(OM_FindName(DB_FileMap(), layed::kDensityObjectName), 0) << "opening writes nothing";
  // Chosen again, the open window comes back with its view usable.
  U().ClickMenu(main.M_DensGraph(0));
  EXPECT_TRUE(rt::Default<LAYDSTT>().ViewPicture.Enabled());
  layed::EnterCommandState(99);
  EXPECT_EQ(layed::DensityWindowOpen(0), 0);
  EXPECT_FALSE(rt::Default<LAYDSTT>().Loaded());
  EXPECT_NE(OM_FindName(DB_FileMap(), layed::kDensityObjectName), 0);
  layed::EnterCommandState(0);
}

TEST_F(DensityWindows, SetupGivesTheSelectedNetsAWidthAndRefusesWhatIsNoLength) {
  layed::LAYMAIN& main = StartOnExample();
  U().ClickMenu(main.M_Mm);
  U().ClickMenu(main.M_DensGraph(0));
  LAYDSTT& w = rt::Default<LAYDSTT>();
  std::vector<std::string> chosen;
  U().OnShown("LAYOPT", [&](rt::Form& f) {
    auto& d = static_cast<layed::LAYOPT&>(f);
    ASSERT_GE(d.F_NetList.ListCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
      d.F_NetList.SetSelected(i, true);
      chosen.push_back(d.F_NetList.List(i).substr(0, d.F_NetList.List(i).find('\t')));
    }
    for (const char* bad : {"0", "-0.5", "25.5", "abc"}) {
      d.F_Twidth.SetText(bad);
      U().Click(d.F_Accept);
      EXPECT_EQ(d.F_Twidth.Text(), "") << bad;
    }
    d.F_Twidth.SetText("0,5");
    U().Click(d.F_Accept);
    EXPECT_EQ(rt::Trim(d.F_Twidth.Text()), "0.500");
    EXPECT_EQ(d.F_NetList.List(0), chosen[0] + "\t" + frame::FormatLength(50000));
    // A clearance of 0 is refused and the old one shown again.
    const std::string clearance = d.F_TrcGap.Text();
    d.F_TrcGap.SetFocus();
    d.F_TrcGap.SetText("0");
    d.F_Twidth.SetFocus();
    EXPECT_EQ(d.F_TrcGap.Text(), clearance);
    U().Click(d.F_Applay);
  });
  const size_t beeps = U().Beeps().size();
  U().Click(w.F_Option);
  EXPECT_GE(U().Beeps().size(), beeps + 5);
  for (const std::string& name : chosen) {
    const auto e = std::find_if(layed::Density().NetWidths.begin(), layed::Density().NetWidths.end(),
                                [&](const layed::NetWidthEntry& n) { return rt::Trim(n.name) == name; });
    ASSERT_NE(e, layed::Density().NetWidths.end()) << name;
    EXPECT_DOUBLE_EQ(e->width, 50000) << name;
  }
  w.Unload();
}

// A net renamed after the settings went into the design is no net without
// a width: it gets the default one, so the graph stays as it was, and the
// setup dialog lists it under its new name.
TEST_F(DensityWindows, ANetRenamedAfterTheSettingsWereKeptGetsTheDefaultWidth) {
  layed::LAYMAIN& main = StartOnExample();
  for (int32_t layer = 3; layer <= 29; ++layer) frame::LayerTable()[static_cast<size_t>(layer)].Shown = 0;
  LAYDSTT& w = rt::Default<LAYDSTT>();
  const auto classes = [&w] {
    U().Click(w.F_ShowCell(2));
    std::vector<int32_t> all;
    for (int32_t c = 0; c <= w.Grid().Columns(); ++c)
      for (int32_t r = 0; r <= w.Grid().Rows(); ++r) all.push_back(w.Grid().ClassAt(c, r));
    return all;
  };
  U().ClickMenu(main.M_DensGraph(0));
  const std::vector<int32_t> before = classes();
  U().Click(w.F_Close);
  ASSERT_NE(OM_FindName(DB_FileMap(), layed::kDensityObjectName), 0);
  // The net of the most pins gets a new name.
  int32_t cursor = OM_GetFirst(DB_NetMap()), widest = 0;
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0); net > 0;
       net = OM_SearchMask(DB_NetMap(), cursor, 0, 0))
    if (widest == 0 || OM_GetCount(N_NodeMap(net)) > OM_GetCount(N_NodeMap(widest))) widest = net;
  ASSERT_NE(O_Rename(OM_Object(DB_NetMap(), widest), "RENAMED"), 0);
  U().ClickMenu(main.M_DensGraph(0));
  EXPECT_EQ(classes(), before);
  bool listed = false;
  U().OnShown("LAYOPT", [&](rt::Form& f) {
    auto& d = static_cast<layed::LAYOPT&>(f);
    for (int32_t i = 0; i < d.F_NetList.ListCount(); ++i)
      listed |= d.F_NetList.List(i).rfind("RENAMED\t", 0) == 0;
    U().Click(d.F_Cancel);
  });
  U().Click(w.F_Option);
  EXPECT_TRUE(listed);
  U().Click(w.F_Close);
}

// The refused choice is not kept: after Cancel the layers are as before,
// and the graph computed again still fills its cells.
TEST_F(DensityWindows, ComputeWithoutALayerSaysSoAndKeepsTheDialogAndTheLayers) {
  layed::LAYMAIN& main = StartOnExample();
  U().ClickMenu(main.M_DensGraph(0));
  LAYDSTT& w = rt::Default<LAYDSTT>();
  const int32_t layers = layed::Density().LayerMask;
  ASSERT_NE(layers, 0);
  U().OnShown("LAYOPT", [&](rt::Form& f) {
    auto& d = static_cast<layed::LAYOPT&>(f);
    for (int32_t i = 0; i < d.F_Layers.ListCount(); ++i)
      if (d.F_Layers.List(i).find("Yes") != std::string::npos) U().Choose(d.F_Layers, i);
    U().AnswerBox(1);
    U().Click(d.F_Applay);
    EXPECT_TRUE(d.Visible());
    U().Click(d.F_Cancel);
  });
  U().Click(w.F_Option);
  ASSERT_FALSE(U().Boxes().empty());
  EXPECT_EQ(U().Boxes().back().prompt, "No Layer selected");
  EXPECT_EQ(layed::Density().LayerMask, layers);
  U().Click(w.F_Compute);
  ASSERT_TRUE(w.Grid().HasGraph());
  EXPECT_GE(ExpectCellsInLegendColours(w).size(), 2U);
  w.Unload();
}

}  // namespace
