// The manufacturing output of genboard.py's boards of 2,000 and 20,000
// components (28,200 and 86,400 mil): the pick-and-place list's text, the
// NC-drill database with its drilling order, and a Gerber run of six
// artworks (silk, mask and copper of both sides). Read the growth per ten
// times as many components: a step that grows much faster than ten times is
// quadratic.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/post/gerber/genboard_file.h"
#include "bench/post/gerber/gerber_run_setup.h"
#include "platform/kernel.h"
#include "post/drill/drill_database.h"
#include "post/drill/drill_path.h"
#include "post/drill/pick_place_writer.h"
#include "post/gerber/gerber_run.h"
#include "post/services/artworks.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() { return fs::temp_directory_path() / "qrt_bench_output_runs"; }

// Loads the board of `components` unless it is still the design open, with
// the settings of the runs and the six artworks; false, with the benchmark
// skipped, when there is no board.
bool Board(benchmark::State& state) {
  static int64_t loaded = 0;
  static int32_t database = 0;
  const int64_t components = state.range(0);
  if (loaded == components && database != 0 && DB_DataBase() == database) return true;
  loaded = components;
  database = 0;
  const int32_t side = components <= 2000 ? 28200 : 86400;
  if (!layps::bench::BoardReady(state,
                                layps::bench::OpenGenboard(Folder(), static_cast<int32_t>(components), side)))
    return false;
  database = DB_DataBase();
  layps::bench::SetUpGerberRun(Folder());
  layps::InitOutputCodeTables();
  layps::OutputSettings().pickPlace = layps::PickPlaceSettings{};
  layps::PickPlaceSettings& p = layps::OutputSettings().pickPlace;
  p.CmpName = p.DevName = p.CpValue = p.CmpCRot = p.CmpPone = p.CmpSglb = p.CmpCglb = 1;
  layps::DrillSettings& d = layps::OutputSettings().drill;
  d.CmpHole = d.ThruVia = 1;
  d.Toolunt = d.Tooldgt = 1;
  d.OptType = 1;
  const std::pair<int32_t, const char*> artworks[] = {{0, "Top Silk"},       {1, "Top Mask"},
                                                      {2, "Component Side"}, {29, "Solder Side"},
                                                      {30, "Bottom Mask"},   {31, "Bottom Silk"}};
  for (const auto& [layer, name] : artworks) layps::Artworks().push_back(layps::NewArtwork(layer, name));
  return true;
}

void PickPlaceList(benchmark::State& state) {
  if (!Board(state)) return;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<layps::PickPlaceComponentEntry> list = layps::ExtractPickPlaceComponents();
    bytes = layps::ComponentBlockText(list, 0).size() + layps::ComponentBlockText(list, 1).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void DrillDatabaseAndOrder(benchmark::State& state) {
  if (!Board(state)) return;
  for (auto _ : state) {
    int32_t error = 0;
    layps::CollectPinAndViaHoles(error);
    layps::SortPatchTools();
    layps::OptimiseDrillPath();
    if (error != 0) state.SkipWithError("no holes collected");
  }
  state.counters["holes"] = static_cast<double>(layps::DrillDatabase().HoleCount());
}

void GerberRunOfSixArtworks(benchmark::State& state) {
  if (!Board(state)) return;
  for (auto _ : state) layps::RunGerberOutput();
  state.counters["copper_bytes"] = static_cast<double>(fs::file_size(Folder() / "BENCH-02.GBR") +
                                                       fs::file_size(Folder() / "BENCH-29.GBR"));
}

BENCHMARK(PickPlaceList)->Arg(2000)->Arg(20000)->ArgName("components")->Unit(benchmark::kMillisecond);
BENCHMARK(DrillDatabaseAndOrder)->Arg(2000)->Arg(20000)->ArgName("components")->Unit(benchmark::kMillisecond);
BENCHMARK(GerberRunOfSixArtworks)
    ->Arg(2000)
    ->Arg(20000)
    ->ArgName("components")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
