// The Gerber viewer's reader on a generated 20 MB RS-274-X file of traces,
// arcs, pads and regions: bytes read a second (the budget is a second per
// megabyte at most).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "frame/library.h"
#include "post/print/viewer/gerber_reader.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/art_file.h"

namespace {

constexpr size_t kBytes = 20u << 20;

// The directory is created on the first call only, when the static is initialised; later calls
// just return the stored path.
std::string Folder() {
  static const std::string folder = [] {
    const std::string f = (std::filesystem::temp_directory_path() / "qrt_gerber_bench").string();
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

// Inch 2.4, leading zeros omitted, on a 10 x 10 inch board.
std::string GeneratedFile() {
  const std::string path = Folder() + "/BOARD.GBR";
  // The fixed seed gives the same sequence of draws on every run, so timings compare like with
  // like.
  std::mt19937 random(7);
  // With four decimals the largest coordinate, 99999, reads as 9.9999 inches, which keeps every
  // drawn point on the board.
  std::uniform_int_distribution<int32_t> at(0, 99999), kind(0, 9), aperture(10, 29);
  std::string text = "%FSLAX24Y24*%\n%MOIN*%\n";
  // Even codes become circles and odd ones rectangles: 10 gives %ADD10C,0.010*%. The range must
  // cover every code the aperture distribution can draw.
  for (int32_t d = 10; d <= 29; ++d)
    text += "%ADD" + std::to_string(d) + (d % 2 == 0 ? "C," : "R,") + "0.0" + std::to_string(d) + "*%\n";
  auto xy = [&] { return "X" + std::to_string(at(random)) + "Y" + std::to_string(at(random)); };
  // The size is tested only between blocks, so the text ends slightly above kBytes.
  while (text.size() < kBytes) {
    // Of the ten equally likely kinds, five are traces, two arcs, two rows of pads and one a
    // region.
    const int32_t k = kind(random);
    text += "G54D" + std::to_string(aperture(random)) + "*\n";
    if (k < 5) {
      text += xy() + "D02*\n";
      for (int i = 0; i < 8; ++i) text += xy() + "D01*\n";
    } else if (k < 7) {
      // G03 stays in force until changed, so the closing G01 is needed to keep later D01 strokes
      // straight.
      text += xy() + "D02*\nG75*G03" + xy() + "I500J-500D01*G01*\n";
    } else if (k < 9) {
      for (int i = 0; i < 8; ++i) text += xy() + "D03*\n";
    } else {
      text += "G36*\n" + xy() + "D02*\n";
      for (int i = 0; i < 6; ++i) text += xy() + "D01*\n";
      text += "G37*\n";
    }
  }
  text += "M02*\n";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its size is taken.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void BM_ReadGerberIntoDisplayFile(benchmark::State& state) {
  frame::UseLibrary(frame::kPostProcessor);
  const std::string gerber = GeneratedFile();
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(gerber));
  for (auto _ : state) {
    // Fresh settings for each pass keep anything a previous read left there out of this one.
    layps::GerberViewer() = layps::GerberViewerSettings{};
    layps::GerberViewer().backgroundPath = gerber;
    layps::CurrentArtFile().path = Folder() + "/BOARD.ART";
    if (layps::PreprocessGerberFiles(1) != layps::GerberRunOutcome::Completed)
      state.SkipWithError("not completed");
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::filesystem::remove_all(Folder());
}
BENCHMARK(BM_ReadGerberIntoDisplayFile)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
