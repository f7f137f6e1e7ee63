// Design files and the spatial index on boards of genboard.py (2,000 and
// 20,000 components, seed 1, on its comparison sizes), written into a
// temporary folder on first use. Each figure has its reference beside it:
// an open against reading and parse-validating the file with the parser
// alone, a save against one buffered write of the same bytes with fsync and
// rename. Run by hand:
//   bench_kernel --benchmark_filter='Board' --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/kernel.h"
#include "platform/kernel/files/file_io.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"

namespace {

std::filesystem::path Folder() {
  const auto dir = std::filesystem::temp_directory_path() / "qrt_bench_genboard";
  std::filesystem::create_directories(dir);
  return dir;
}

// The design file of genboard.py for the benchmark's components (2,000 or
// 20,000); empty, with the benchmark skipped and the reason given, when it
// cannot be made: an empty design would be timed instead.
std::string BoardFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string path = (Folder() / ("B" + std::to_string(n) + ".QDB")).string();
  if (!std::filesystem::exists(path)) {
    if (!std::filesystem::exists(QRT_GENBOARD)) {
      state.SkipWithError("no board: the generator " QRT_GENBOARD " is missing (configure QRT_GENBOARD)");
      return {};
    }
    const int mil = n <= 2000 ? 28200 : 86400;
    const std::string command = "python3 '" + std::string(QRT_GENBOARD) + "' --n " + std::to_string(n) +
                                " --seed 1 --width " + std::to_string(mil) + " --height " +
                                std::to_string(mil) + " --qdb '" + path + "' > /dev/null";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path)) {
      state.SkipWithError(("no board: genboard.py failed: " + command).c_str());
      return {};
    }
  }
  return path;
}

// Opens the benchmark's board; false, with the benchmark skipped, when it
// cannot be.
bool Open(benchmark::State& state) {
  const std::string path = BoardFile(state);
  if (path.empty()) return false;
  if (DB_LoadDataBase(path.c_str()) == 1) return true;
  state.SkipWithError(("the board " + path + " cannot be opened: " + DB_GetLastError()).c_str());
  return false;
}

std::string ReadAll(const std::string& path) {
  std::string text, error;
  krn::ReadWholeFile(path, text, error);
  return text;
}

void BoardOpen(benchmark::State& state) {
  const std::string path = BoardFile(state);
  if (path.empty()) return;
  for (auto _ : state) DB_LoadDataBase(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

// The reference of an open: the file read and parse-validated by the parser alone.
void BoardReadAndParseAlone(benchmark::State& state) {
  const std::string path = BoardFile(state);
  if (path.empty()) return;
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::accept(ReadAll(path)));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BoardSave(benchmark::State& state) {
  if (!Open(state)) return;
  const std::string path = (Folder() / "saved.QDB").string();
  for (auto _ : state) DB_SaveDataBase(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

// The reference of a save: the same bytes in one buffered write, flushed and renamed.
void BoardWriteSameBytes(benchmark::State& state) {
  if (!Open(state)) return;
  const std::string path = (Folder() / "saved.QDB").string();
  DB_SaveDataBase(path.c_str());
  const std::string text = ReadAll(path);
  const std::string temporary = path + ".new";
  for (auto _ : state) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FILE* f = ::fdopen(fd, "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
    ::fsync(fd);
    std::fclose(f);
    std::rename(temporary.c_str(), path.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The whole index built again, as after a load.
void BoardIndexBuild(benchmark::State& state) {
  if (!Open(state)) return;
  for (auto _ : state) {
    krn::GeometryChanged();
    benchmark::DoNotOptimize(krn::index::ComponentsIn(*krn::Open(), krn::index::Area{0, 0, 0, 0}));
  }
}

// Pin positions of random components.
std::vector<std::pair<int32_t, int32_t>> Pins(int n) {
  std::mt19937 random(1);
  std::uniform_int_distribution<int32_t> pick(1, n);
  std::vector<std::pair<int32_t, int32_t>> pins;
  for (int i = 0; i < 1024; ++i) {
    SymbolEntryRecord e;
    if (L_ReadEntry(pick(random), 1, e) == 1) pins.emplace_back(e.x, e.y);
  }
  return pins;
}

// The first pick after a load: the index built, then one cover at a pin.
void BoardFirstPick(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Open(state)) return;
  const auto pins = Pins(n);
  int32_t entry = 0;
  for (auto _ : state) {
    krn::GeometryChanged();
    benchmark::DoNotOptimize(L_CoverComponent(pins[0].first, pins[0].second, 2540, entry));
  }
}

void BoardPickAtPin(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Open(state)) return;
  const auto pins = Pins(n);
  int32_t entry = 0;
  L_CoverComponent(pins[0].first, pins[0].second, 2540, entry);  // the index built before timing
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = pins[i++ % pins.size()];
    benchmark::DoNotOptimize(L_CoverComponent(p.first, p.second, 2540, entry));
  }
}

// One open in a fresh process (bench_open_peak): the peak of resident
// memory above where it started, against what the open design holds
// afterwards.
void BoardOpenPeakMemory(benchmark::State& state) {
  const std::string board = BoardFile(state);
  if (board.empty()) return;
  const std::string command = "'" + std::string(QRT_OPEN_PEAK) + "' '" + board + "'";
  double peak = 0, held = 0;
  for (auto _ : state) {
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr || std::fscanf(out, "%lf %lf", &peak, &held) != 2)
      state.SkipWithError("bench_open_peak failed");
    if (out != nullptr) ::pclose(out);
  }
  state.counters["peak_MiB"] = peak;
  state.counters["held_MiB"] = held;
  state.counters["ratio"] = held > 0 ? peak / held : 0;
}

BENCHMARK(BoardOpen)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardReadAndParseAlone)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardSave)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardWriteSameBytes)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardIndexBuild)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardFirstPick)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoardPickAtPin)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoardOpenPeakMemory)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
