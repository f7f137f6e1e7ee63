// The part airgaps kept per film on genboard.py's board of 2,000 components
// (28,200 mil square), with the airgaps of drilled pads, surface pads and
// the packages' conductors set for the component and the solder film
// (argument 1) or not (0): one film put on the parts' copper and taken off,
// with the next pick after it; the aperture list made for both films; a
// Gerber run writing both films.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/post/gerber/genboard_file.h"
#include "frame/design_attach.h"
#include "frame/library.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "post/gerber/apertures.h"
#include "post/gerber/gerber_run.h"
#include "post/gerber/run_state.h"
#include "post/services/artworks.h"
#include "post/services/film_part_airgaps.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "tests/post/gerber/plotter_settings.h"

namespace {

constexpr int32_t kComponents = 2000, kSideMil = 28200;

std::filesystem::path Folder() { return std::filesystem::temp_directory_path() / "qrt_bench_film_airgaps"; }

// False, with the benchmark skipped, when there is no board.
bool Prepare(benchmark::State& state, bool airgaps) {
  static bool loaded = false;
  static std::string failure;
  if (!loaded) {
    loaded = true;
    failure = layps::bench::OpenGenboard(Folder(), kComponents, kSideMil);
  }
  if (!layps::bench::BoardReady(state, failure)) return false;
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    frame::UseLibrary(frame::kPostProcessor);
    frame::Design() = frame::DesignAttachment{DB_DataBase(), "FILMS", DB_CurHier(), ""};
    layps::InitUnitConstants();
    layed::UpdateBoardFrame();
    layps::testing::UsePlotterSettings();
    layps::StepRepeat().copiesX = layps::StepRepeat().copiesY = 1;
    layps::Artworks().assign(1, layps::ArtworkRecord{});
    layps::Artworks().push_back(layps::NewArtwork(2, "Top"));
    layps::Artworks().push_back(layps::NewArtwork(29, "Bottom"));
    layps::GerberNames().nameBase = "FILMS";
    layps::GerberNames().outputDirectory = (Folder() / "out").string();
    std::filesystem::create_directories(layps::GerberNames().outputDirectory);
  }
  for (int32_t layer : {2, 29}) {
    layps::SetFilmPartAirgap(layer, layps::PartCopper::kDrilledPads, airgaps ? 30000 : -1);
    layps::SetFilmPartAirgap(layer, layps::PartCopper::kSurfacePads, airgaps ? 25000 : -1);
    layps::SetFilmPartAirgap(layer, layps::PartCopper::kConductors, airgaps ? 20000 : -1);
  }
  return true;
}

void FilmAirgapsPutOnAndTakenOff(benchmark::State& state) {
  if (!Prepare(state, true)) return;
  const auto& b = layed::Board();
  for (auto _ : state) {
    { const layps::FilmPartAirgapScope film(2, false); }
    int32_t entry = 0;
    benchmark::DoNotOptimize(L_CoverComponent(b.boardFrame[0], b.boardFrame[1], 2540, entry));
  }
}
BENCHMARK(FilmAirgapsPutOnAndTakenOff)->Unit(benchmark::kMillisecond)->Iterations(3);

void ApertureListOfTwoFilms(benchmark::State& state) {
  if (!Prepare(state, state.range(0) != 0)) return;
  for (auto _ : state) layps::AutogenerateApertureTable();
}
BENCHMARK(ApertureListOfTwoFilms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void GerberRunOfTwoFilms(benchmark::State& state) {
  if (!Prepare(state, state.range(0) != 0)) return;
  for (auto _ : state) layps::RunGerberOutput();
}
BENCHMARK(GerberRunOfTwoFilms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
