// A ground plane poured over a board of genboard.py (8 components, seed 1,
// 3,000 x 2,400 mil): N1's pour on the component side 50 mil inside the
// board's edges, every other net's nodes joined in order by L-shaped traces
// on that side; the Gerber run writes one mixed-polarity file, and gerbv's
// picture of it is compared with the exact copper from the design's own
// numbers: every foreign pad and trace cut out with its gap, N1's pads
// joined to the plane.
#include <gtest/gtest.h>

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
#include "tests/post/copper_model.h"
#include "tests/post/gerbv_picture.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

using testing::CopperModel;
using testing::Pt;
using testing::Shape;

constexpr int32_t kLayer = 2;  // the component side
constexpr int32_t kMil = 2540;
constexpr int32_t kWidth = 3000 * kMil, kHeight = 2400 * kMil, kInset = 50 * kMil;
constexpr int32_t kTraceWidth = 10 * kMil, kTraceGap = 12 * kMil;
constexpr int kDpi = 400;
constexpr double kUnitsPerInch = 2540000.0;

class PouredGeneratedBoard : public testing::PostDesign {
 protected:
  void SetUp() override {
    PostDesign::SetUp();
    ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/fixtures/kernel/genboard_8.json"), 1)
        << DB_GetLastError();
    UseDesign();
    frame::UseLibrary(frame::kPostProcessor);
    InitUnitConstants();
    EnsureSpecialSymbols();
    GerberRun() = GerberRunState{};
    GerberRunMode() = GerberRunKind{};
    StepRepeat() = StepAndRepeat{};
    Film() = FilmPlacement{};
    CancelRequested() = false;
    layed::UpdateBoardFrame();
    GerberSettings& g = OutputSettings().gerber;
    g = GerberSettings{};
    g.OutFormat = 1;
    g.XYFormB = 2;
    g.XYFormA = 4;
    g.XYScale = 1.0;
    g.Overwrt = -1;
    g.AutoApt = -1;
    g.Autofill = -1;
    g.ArcStep = 10;
    g.PosNegSingle = -1;
    GerberNames().nameBase = "BOARD";
    GerberNames().outputDirectory = "C:\\";
    plane_ = OM_FindName(DB_NetMap(), "N1");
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
      }
    }
    OM_MaskAll(DB_TraceMap(), 1, 1);
  }

  // The copper the file must show: every pad of the component side and
  // every trace, the pour less the foreign pads and traces grown by their gaps.
  CopperModel Model() const {
    CopperModel m;
    m.pour = {{kInset, kInset},
              {kInset, kHeight - kInset},
              {kWidth - kInset, kHeight - kInset},
              {kWidth - kInset, kInset}};
    for (const auto& [a, b] : segments_) {
      m.copper.push_back({Shape::kStroke, a, b, kTraceWidth / 2.0});
      m.openings.push_back({Shape::kStroke, a, b, kTraceWidth / 2.0 + kTraceGap});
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
  std::vector<std::pair<Pt, Pt>> segments_;
};

TEST_F(PouredGeneratedBoard, GerbvShowsTheExactCopper) {
  N_SetNodeView(1);
  AddTraces();
  ASSERT_GT(segments_.size(), 10u);
  testing::AddPourArea(plane_, kLayer,
                       {{kInset, kInset},
                        {kInset, kHeight - kInset},
                        {kWidth - kInset, kHeight - kInset},
                        {kWidth - kInset, kInset}});
  ArtworkRecord a = NewArtwork(kLayer, "Ground");
  a.copperPourAreas = -1;
  a.pmdPads = a.smdPads = a.viaPads = a.traceSegments = -1;
  a.boardOutline = a.graphicPrimitives = a.copperPlanes = a.texts = 0;
  a.referenceNetCount = 1;
  a.referenceNets[1] = {-1, -1, "N1"};
  Artworks().assign(1, ArtworkRecord{});
  Artworks().push_back(a);
  RunGerberOutput();
  const std::string file = rt::testing::Fixture::DriveC() + "/BOARD-02.GBR";
  ASSERT_NE(testing::ReadText(file).find("CRELIEVEC*%"), std::string::npos);
  if (!testing::GerbvInstalled()) GTEST_SKIP() << "gerbv is not installed";
  const std::optional<rt::gdi::Image> image =
      testing::GerbvPicture({file}, kDpi, kWidth / kUnitsPerInch, kHeight / kUnitsPerInch,
                            rt::testing::Fixture::TempRoot() + "/plane.png");
  ASSERT_TRUE(image.has_value());
  CopperModel model = Model();
  model.Index(50 * kMil);
  const testing::PictureComparison c = testing::ComparePicture(
      *image, kDpi,
      [](double x, double y) { return x * kUnitsPerInch <= kWidth && y * kUnitsPerInch <= kHeight; },
      [&](double x, double y) {
        return model.At({x * kUnitsPerInch, y * kUnitsPerInch});
      });
  EXPECT_GT(c.compared, 1190 * 950);
  EXPECT_GT(c.lit, c.compared / 2) << "the plane covers most of the board";
  EXPECT_EQ(c.bad, 0) << "pixels off by more than one pixel";
  // Gaps one or two pixels narrow would pass the edges: the areas tell them.
  EXPECT_NEAR(c.shown, c.lit, c.compared / 2000);
}

}  // namespace
}  // namespace layps
