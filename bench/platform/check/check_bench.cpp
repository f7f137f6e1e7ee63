// The clearance engine on one layer of a dense board: rows of round and
// square pads at a 2.54 mm pitch, traces in the channels between the rows
// (straight runs, 45-degree jogs and chorded arcs), nets of a few dozen
// records each, a few planted violations, and optionally traces running
// across the whole board; checked at 8 mil. The target is 200,000 records in
// under a second (Release). Besides, layers full of faults: two hatched
// planes of different nets laid over each other (every crossing a place of
// one fault) and rows of pads each grazed by a trace of its own. Counters:
// the result, the error records written and the process's peak memory (MiB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/check.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

constexpr int32_t kPitch = 254000;
constexpr int32_t kGapValue = 20320 - 1;

struct Layer {
  std::vector<CheckPadRecord> pads;
  std::vector<CheckTraceRecord> traces;
};

// About `records` records: per cell of the pitch grid one pad and one trace
// segment through the channel beside it.
// With `longRuns` traces across the whole board besides, in the gaps
// between the pad columns.
Layer MakeLayer(int64_t records, int64_t longRuns) {
  Layer layer;
  std::mt19937 random(1);
  const auto side = static_cast<int32_t>(std::sqrt(static_cast<double>(records) / 2));
  for (int32_t row = 0; row < side; ++row)
    for (int32_t column = 0; column < side; ++column) {
      const int32_t x = column * kPitch, y = row * kPitch * 2;
      const int32_t net = 1 + (row * side + column) / 20;
      if ((row + column) % 3 == 0)
        layer.traces.push_back({-150000, net, x - 75000, y, x + 75000, y});  // a square pad
      else
        layer.pads.push_back({150000, net, x, y});
      // The channel between this row and the next: a run, a jog or a chord.
      const int32_t cy = y + kPitch, kind = static_cast<int32_t>(random() % 3);
      const int32_t traceNet = 100000 + row * side + column;
      if (kind == 0)
        layer.traces.push_back({25400, traceNet, x + 30000, cy, x + kPitch - 60000, cy});
      else if (kind == 1)
        layer.traces.push_back({25400, traceNet, x, cy - 30000, x + 30000, cy});
      else
        layer.traces.push_back({25400, traceNet, x, cy, x + 92000, cy - 8000});
    }
  // Planted violations: a trace grazing every 4,000th pad.
  for (size_t i = 0; i < layer.pads.size(); i += 4000) {
    const CheckPadRecord& p = layer.pads[i];
    layer.traces.push_back({25400, -1, p.x - 200000, p.y + 90000, p.x + 200000, p.y + 90000});
  }
  for (int32_t k = 0; k < longRuns && k < side; ++k) {
    const int32_t x = k * kPitch + kPitch / 2;
    layer.traces.push_back({25400, 200000 + k, x, -kPitch, x, 2 * side * kPitch});
  }
  return layer;
}

// `lines` lines each way per net, 1 mm apart, the second net's grid half
// a pitch off.
Layer CrossedHatches(int32_t lines) {
  constexpr int32_t kHatchPitch = 100000;
  Layer layer;
  const int32_t length = lines * kHatchPitch;
  for (int32_t net = 1; net <= 2; ++net)
    for (int32_t k = 0; k < lines; ++k) {
      const int32_t at = k * kHatchPitch + (net - 1) * kHatchPitch / 2;
      layer.traces.push_back({25400, net, 0, at, length, at});
      layer.traces.push_back({25400, net, at, 0, at, length});
    }
  return layer;
}

// `faults` pads in rows, each grazed by a trace of a net of its own.
Layer GrazedPads(int32_t faults) {
  Layer layer;
  const auto side = static_cast<int32_t>(std::sqrt(static_cast<double>(faults))) + 1;
  for (int32_t k = 0; k < faults; ++k) {
    const int32_t x = k % side * 500000, y = k / side * 500000;
    layer.pads.push_back({150000, 2 * k + 1, x, y});
    layer.traces.push_back({25400, 2 * k + 2, x - 100000, y + 90000, x + 100000, y + 90000});
  }
  return layer;
}

template <typename Record>
int32_t FileOf(const char* name, const std::vector<Record>& records) {
  const int32_t file = F_CreateFile(0, name);
  F_Write(file, records.data(), static_cast<int32_t>(records.size() * sizeof(Record)));
  return file;
}

void Check(benchmark::State& state, const Layer& layer) {
  const int32_t pads = FileOf("@PADFILE  2", layer.pads), traces = FileOf("@TRACEFILE  2", layer.traces);
  const int32_t errors = F_CreateFile(0, "@ERRFILE");
  int32_t result = 0;
  for (auto _ : state) {
    result = LayCheck(pads, traces, errors, kGapValue, kGapValue, kGapValue);
    benchmark::DoNotOptimize(result);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["records"] = static_cast<double>(layer.pads.size() + layer.traces.size());
  state.counters["result"] = result;
  state.counters["errors"] = F_GetLength(errors) / 12.0;
  state.counters["peakMiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

template <Layer (*make)(benchmark::State&)>
void BM_Check(benchmark::State& state) {
  KRN_ResetForTests();
  DB_CreateDataBase("Bench", "MAINHIER", "MAINPAGE");
  Check(state, make(state));
  KRN_ResetForTests();
}

Layer Dense(benchmark::State& s) { return MakeLayer(s.range(0), s.range(1)); }
Layer Hatches(benchmark::State& s) { return CrossedHatches(static_cast<int32_t>(s.range(0))); }
Layer Grazed(benchmark::State& s) { return GrazedPads(static_cast<int32_t>(s.range(0))); }

BENCHMARK(BM_Check<Dense>)
    ->Args({20000, 0})
    ->Args({200000, 0})
    ->Args({200000, 300})
    ->Unit(benchmark::kMillisecond);
// The peak memory is the process's so far: run one at a time (--benchmark_filter).
BENCHMARK(BM_Check<Hatches>)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Check<Grazed>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
