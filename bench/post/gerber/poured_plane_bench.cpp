// A Gerber run of a poured ground plane: genboard.py's board of 400
// components (12,600 mil square), one net's pour over the whole board on the
// component side, every foreign pad and trace cut out with its gap and the
// plane's own pads joined, written as a positive mixed-polarity file. The
// generated board is unrouted: every other net gets its nodes joined in
// order by L-shaped traces on the pour's side (crossing each other as they
// may; the pour only sees their copper).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/post/gerber/genboard_file.h"
#include "frame/design_attach.h"
#include "frame/library.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/run_state.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "tests/post/gerber/plotter_settings.h"

namespace {

constexpr int32_t kComponents = 400, kSideMil = 12600;
constexpr const char* kPlaneNet = "N1";
constexpr int32_t kPourLayer = 2;
constexpr int32_t kTraceWidth = 10 * 2540, kTraceGap = 12 * 2540;

std::filesystem::path Folder() { return std::filesystem::temp_directory_path() / "qrt_bench_poured_plane"; }

// The pour: the board's square, 50 mil inside its edges.
void AddPlane(int32_t net) {
  const double inset = 50 * 2540.0, side = kSideMil * 2540.0;
  const std::vector<std::array<double, 2>> corners = {
      {inset, inset}, {inset, side - inset}, {side - inset, side - inset}, {side - inset, inset}};
  std::vector<layed::PolygonVertexRecord> points;
  for (const auto& c : corners) points.push_back({0, c[0], c[1]});
  points.push_back(points.front());
  ItemRecord line;
  line.kind = KRN_ITEM_LINE;
  line.status = 0x48;  // a polyline line of a pour outline
  line.link = net;
  line.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + kPourLayer);
  line.width = 25400;
  int32_t error = 0, first = 0, last = 0;
  layed::CreatePolylineItems(error, layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour), line, points,
                             first, last);
  if (error != 0) std::fprintf(stderr, "the pour could not be made: %d\n", error);
}

// Each net but the plane's: node k to node k + 1, across then up. Returns
// the number of traces.
int32_t AddTraces(int32_t planeNet) {
  int32_t traces = 0, nets = 0, cursor = 0;
  N_SetNodeView(1);  // nodes where the layout's pins are
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0); net > 0;
       net = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) {
    if (net == planeNet) continue;
    ++nets;
    std::vector<NodeRecord> nodes;
    int32_t at = 0;
    for (int32_t k = OM_SearchMask(N_NodeMap(net), at, 0, 0); k > 0;
         k = OM_SearchMask(N_NodeMap(net), at, 0, 0))
      if (NodeRecord r; N_ReadNode(net, k, r) != 0) nodes.push_back(r);
    for (size_t k = 1; k < nodes.size(); ++k) {
      const NodeRecord &a = nodes[k - 1], &b = nodes[k];
      const int32_t id = T_CreateTrace(0, 1, net);
      if (id == 0) continue;
      ++traces;
      const std::array<std::array<int32_t, 2>, 3> path = {{{a.x, a.y}, {b.x, a.y}, {b.x, b.y}}};
      for (int32_t v = 0; v < 3; ++v) {
        const auto& p = path[static_cast<size_t>(v)];
        T_InsertRecord(id, -1, KRN_REC_BEND, T_CreateBendPoint(0, 0, p[0], p[1]), kPourLayer, kTraceWidth);
        T_ChangeRecordGap(id, v + 1, kTraceGap);
      }
    }
  }
  if (traces == 0) std::fprintf(stderr, "no traces made over %d nets\n", nets);
  OM_MaskAll(DB_TraceMap(), 1, 1);
  return traces;
}

// The traces laid; -1, with the benchmark skipped, when there is no board.
int32_t Prepare(benchmark::State& state) {
  if (!layps::bench::BoardReady(state, layps::bench::OpenGenboard(Folder(), kComponents, kSideMil)))
    return -1;
  frame::UseLibrary(frame::kPostProcessor);
  frame::Design() = frame::DesignAttachment{DB_DataBase(), "PLANE", DB_CurHier(), ""};
  layps::InitUnitConstants();
  layps::EnsureSpecialSymbols();
  layed::UpdateBoardFrame();
  frame::Tables().defaultGaps[0] = 12 * 2540;
  const int32_t planeNet = OM_FindName(DB_NetMap(), kPlaneNet);
  const int32_t traces = AddTraces(planeNet);
  AddPlane(planeNet);
  layps::testing::UsePlotterSettings();
  layps::StepRepeat().copiesX = layps::StepRepeat().copiesY = 1;
  layps::ArtworkRecord a = layps::NewArtwork(kPourLayer, "Ground");
  a.copperPourAreas = -1;
  a.pmdPads = a.smdPads = a.viaPads = a.traceSegments = -1;
  a.boardOutline = a.graphicPrimitives = a.copperPlanes = a.texts = 0;
  a.referenceNetCount = 1;
  a.referenceNets[1] = {-1, -1, kPlaneNet};
  layps::Artworks().assign(1, layps::ArtworkRecord{});
  layps::Artworks().push_back(a);
  layps::GerberNames().nameBase = "PLANE";
  layps::GerberNames().outputDirectory = (Folder() / "out").string();
  std::filesystem::create_directories(layps::GerberNames().outputDirectory);
  return traces;
}

void GerberRunOfAPouredGroundPlane(benchmark::State& state) {
  const int32_t traces = Prepare(state);
  if (traces < 0) return;
  state.counters["traces"] = traces;
  for (auto _ : state) layps::RunGerberOutput();
  const auto path = Folder() / "out" / "PLANE-02.GBR";
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0);
}
BENCHMARK(GerberRunOfAPouredGroundPlane)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
