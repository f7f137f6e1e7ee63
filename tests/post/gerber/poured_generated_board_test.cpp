// A ground plane poured over boards of genboard.py (8 components on 3,000 x
// 2,400 mil, 400 on 12,600 mil square; seed 1) and over the bundled example:
// the plane net's pour on the component side 50 mil inside the board's
// edges, every other net's nodes joined in order by L-shaped traces on that
// side with a via at each bend; the Gerber run writes one mixed-polarity
// file, and gerbv's picture of it at 400 dpi is compared with the exact
// copper from the design's own numbers: every foreign pad, via and trace cut
// out with its gap, the plane's pads joined to it. No foreign pad or via
// keeps less than the design's default clearance from the plane. The large
// board is compared in three squares (a corner of the pour, the middle, the
// opposite corner) to keep the picture small.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/library.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/run_state.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_settings.h"
#include "qrt_paths.h"
#include "tests/post/copper_model.h"
#include "tests/post/gerber/plotter_settings.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"
#include "tests/post/units_per_inch.h"

namespace layps {
namespace {

using testing::CopperModel;
using testing::Pt;
using testing::Shape;

constexpr int32_t kLayer = 2;  // the component side
constexpr int32_t kMil = 2540;
constexpr int32_t kInset = 50 * kMil;
constexpr int32_t kTraceWidth = 10 * kMil, kTraceGap = 12 * kMil;
constexpr int kDpi = 400;

// A square of the board compared with the model: lower-left corner and side, inches.
struct Square {
  double x, y, side;
};
struct GeneratedBoard {
  const char* file;
  const char* plane;
  int32_t width, height;  // mil
  bool vias;              // a via of pad stack 1 at each trace's bend
  std::vector<Square> squares;
  // The copper areas of film and model agree within this part of the
  // square: a board with more edges a square inch (crossing traces) has
  // more pixels that gerbv rounds one way at its edges.
  int32_t areaParts;
};

class PouredGeneratedBoard : public testing::PostDesign,
                             public ::testing::WithParamInterface<GeneratedBoard> {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    width_ = GetParam().width * kMil;
    height_ = GetParam().height * kMil;
    ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + GetParam().file).c_str()), 1)
        << DB_GetLastError();
    UseDesign();
    testing::StartPlotting().PosNegSingle = -1;
    layed::UpdateBoardFrame();
    plane_ = OM_FindName(DB_NetMap(), GetParam().plane);
    ASSERT_GT(plane_, 0);
  }
  void TearDown() override {
    frame::UseLibrary(frame::kLayoutEditor);
    PostDesign::TearDown();
  }

  // The nodes of a net where the layout's pins are.
  static std::vector<NodeRecord> Nodes(int32_t net) {
    std::vector<NodeRecord> nodes;
    int32_t at = 0;
    for (int32_t k = OM_SearchMask(N_NodeMap(net), at, 0, 0); k > 0;
         k = OM_SearchMask(N_NodeMap(net), at, 0, 0))
      if (NodeRecord r; N_ReadNode(net, k, r) != 0) nodes.push_back(r);
    return nodes;
  }

  // Each net but the plane's: node k to node k + 1, across then up.
  void AddTraces() {
    int32_t cursor = 0;
    for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0); net > 0;
         net = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) {
      if (net == plane_) continue;
      const std::vector<NodeRecord> nodes = Nodes(net);
      for (size_t k = 1; k < nodes.size(); ++k) {
        const Pt path[] = {{double(nodes[k - 1].x), double(nodes[k - 1].y)},
                           {double(nodes[k].x), double(nodes[k - 1].y)},
                           {double(nodes[k].x), double(nodes[k].y)}};
        const int32_t trace = T_CreateTrace(0, 1, net);
        ASSERT_NE(trace, 0);
        for (int32_t v = 0; v < 3; ++v) {
          const int32_t bend = T_CreateBendPoint(0, 0, int32_t(path[v].x), int32_t(path[v].y));
          ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, bend, kLayer, kTraceWidth), 0);
          T_ChangeRecordGap(trace, v + 1, kTraceGap);
        }
        for (int v = 0; v < 2; ++v) segments_.emplace_back(path[v], path[v + 1]);
        if (GetParam().vias) {
          ASSERT_NE(V_CreateVia(0, 1, int32_t(path[1].x), int32_t(path[1].y), 1, KRN_VIA_THROUGH_MASK), 0);
          vias_.push_back(path[1]);
        }
      }
    }
    OM_MaskAll(DB_TraceMap(), 1, 1);
  }

  std::vector<Pt> Pour() const {
    return {{kInset, kInset},
            {kInset, height_ - kInset},
            {width_ - kInset, height_ - kInset},
            {width_ - kInset, kInset}};
  }

  // The copper the file must show: every pad of the component side, every
  // trace and via, the pour less the foreign pads, vias and traces grown by
  // their gaps; no foreign pad or via comes nearer the pour than the
  // design's default clearance.
  CopperModel Model() const {
    CopperModel m;
    m.pour = Pour();
    for (const auto& [a, b] : segments_) {
      m.copper.push_back({Shape::kStroke, a, b, kTraceWidth / 2.0});
      m.openings.push_back({Shape::kStroke, a, b, kTraceWidth / 2.0 + kTraceGap});
    }
    int32_t clearance = 0;
    E_MemCopy(&clearance, E_SysTable(KRN_TABLE_GAPS), 4);
    EXPECT_GT(clearance, 0);
    if (!vias_.empty()) {
      const int32_t items = S_PadStackItemArray(OM_Object(DB_PadStackMap(), 1));
      for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
        ItemRecord r;
        if (I_ReadItem(OA_Object(items, i), r) == 0 || r.layerByte != KRN_LAYOUT_LAYER_BYTE + kLayer)
          continue;
        EXPECT_EQ(r.kind, KRN_ITEM_CIRCLE);
        EXPECT_GE(r.gap, clearance) << "the via's gap";
        for (const Pt& at : vias_) {
          m.copper.push_back({Shape::kDisc, at, {}, double(r.shape1)});
          m.openings.push_back({Shape::kDisc, at, {}, double(r.shape1 + r.gap)});
        }
      }
    }
    std::set<std::pair<int32_t, int32_t>> joined;  // the plane's pins
    N_SetNodeView(1);
    for (const NodeRecord& n : Nodes(plane_)) joined.insert({n.layoutComponentId, n.layoutEntry});
    int32_t cursor = 0;
    for (int32_t c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0); c > 0;
         c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) {
      LayoutComponentRecord comp;
      EXPECT_EQ(L_ReadComponent(c, comp), 1);
      for (int32_t e = 1; e <= OA_GetCount(S_SymbolEntryArray(comp.packageId)); ++e) {
        SymbolEntryRecord pin;
        EXPECT_EQ(L_ReadEntry(c, e, pin), 1);
        const int32_t items =
            S_PadStackItemArray(OM_Object(S_SymbolPadStackMap(comp.packageId), pin.padStackIndex));
        const bool turned = (comp.rotation + pin.rotation) / 90000 % 2 != 0;
        for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
          ItemRecord r;
          if (I_ReadItem(OA_Object(items, i), r) == 0 || r.layerByte != KRN_LAYOUT_LAYER_BYTE + kLayer)
            continue;
          const Pt at{double(pin.x), double(pin.y)};
          Shape pad{Shape::kDisc, at, {}, double(r.shape1)};
          if (r.kind == KRN_ITEM_RECTANGLE) {
            EXPECT_EQ(r.x, -r.shape1 / 2);  // centred
            pad = {Shape::kBox, at,
                   turned ? Pt{r.shape2 / 2.0, r.shape1 / 2.0} : Pt{r.shape1 / 2.0, r.shape2 / 2.0}};
          } else {
            EXPECT_EQ(r.kind, KRN_ITEM_CIRCLE);
          }
          m.copper.push_back(pad);
          if (joined.count({c, e}) != 0) continue;
          EXPECT_GE(r.gap, clearance) << "the gap of pin " << e << " of component " << c;
          pad.size += r.gap;
          pad.b = {pad.b.x + r.gap, pad.b.y + r.gap};
          m.openings.push_back(pad);
        }
      }
    }
    EXPECT_GT(joined.size(), 1u);
    return m;
  }

  int32_t plane_ = 0;
  double width_ = 0, height_ = 0;  // units
  std::vector<std::pair<Pt, Pt>> segments_;
  std::vector<Pt> vias_;
};

TEST_P(PouredGeneratedBoard, GerbvShowsTheExactCopper) {
  N_SetNodeView(1);
  AddTraces();
  ASSERT_GT(segments_.size(), 10u);
  std::vector<std::array<double, 2>> corners;
  for (const Pt& p : Pour()) corners.push_back({p.x, p.y});
  testing::AddPourArea(plane_, kLayer, corners);
  testing::UsePouredArtwork(kLayer, "Ground", {GetParam().plane});
  RunGerberOutput();
  const std::string file = rt::testing::Fixture::DriveC() + "/BOARD-02.GBR";
  ASSERT_NE(testing::ReadText(file).find("CRELIEVEC*%"), std::string::npos);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  CopperModel model = Model();
  model.Index(50 * kMil);
  for (const Square& q : GetParam().squares) {
    SCOPED_TRACE(::testing::Message() << "the square at " << q.x << ", " << q.y);
    const double w = std::min(q.side, width_ / kUnitsPerInch - q.x),
                 h = std::min(q.side, height_ / kUnitsPerInch - q.y);
    const std::optional<rt::gdi::Image> image =
        testing::GerbvPicture({file}, kDpi, w, h, rt::testing::Fixture::TempRoot() + "/plane.png", q.x, q.y);
    ASSERT_TRUE(image.has_value());
    const testing::PictureComparison c = testing::ComparePicture(
        *image, kDpi, [&](double x, double y) { return x <= w && y <= h; },
        [&](double x, double y) {
          return model.At({(q.x + x) * kUnitsPerInch, (q.y + y) * kUnitsPerInch});
        });
    EXPECT_GT(c.compared, 0.98 * w * h * kDpi * kDpi);
    EXPECT_GT(c.lit, c.compared / 2) << "the plane covers most of the board";
    EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel";
    // Gaps one or two pixels narrow would pass the edges: the areas tell
    // them. The round openings go out as 10-degree chords, a little smaller.
    EXPECT_NEAR(c.shown, c.lit, c.compared / GetParam().areaParts);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PouredGeneratedBoard,
    ::testing::Values(
        GeneratedBoard{"tests/fixtures/kernel/genboard_8.json", "N1", 3000, 2400, false, {{0, 0, 3}}, 625},
        GeneratedBoard{"tests/fixtures/post/genboard_400.QDB",
                       "N1",
                       12600,
                       12600,
                       false,
                       {{0, 0, 1.5}, {5.5, 5.5, 1.5}, {11, 11, 1.6}},
                       625},
        // 100 x 80 mm
        GeneratedBoard{"examples/design/EXAMPLE.QDB", "GND", 3937, 3149, true, {{0, 0, 4}}, 200}),
    [](const ::testing::TestParamInfo<GeneratedBoard>& info) {
      return std::string(info.index == 0 ? "Components8" : info.index == 1 ? "Components400" : "Example");
    });

}  // namespace
}  // namespace layps
