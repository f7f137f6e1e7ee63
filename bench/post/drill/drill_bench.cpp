// The NC-drill database on 50,000 holes: collection with the multiple-hole
// check (a hash on x, y and diameter, checked against the linear scan of
// the rule it stands for) and the two drilling orders.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/runtime/forms/project.h"
#include "post/drill/drill_database.h"
#include "post/drill/drill_path.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"

RT_PROJECT("Qrtlayps", "Qarto32 - Postprocessing")

namespace {

using layps::DrillHoleRecord;

constexpr int32_t kHoles = 50000;

struct Hole {
  int32_t diameter, x, y;
};

// Pins on a 1.27 mm grid over a 300 mm board with five diameters; one hole
// in fifty repeats an earlier one.
std::vector<Hole> BoardHoles(int32_t count = kHoles) {
  std::mt19937 random(31);
  std::uniform_int_distribution<int32_t> cell(0, 236 * 236 - 1), tool(0, 4);
  std::vector<Hole> holes;
  holes.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0 && i % 50 == 0) {
      holes.push_back(holes[static_cast<size_t>(random()) % holes.size()]);
      continue;
    }
    const int32_t c = cell(random);
    holes.push_back({60000 + 20000 * tool(random), (c % 236) * 127000, (c / 236) * 127000});
  }
  return holes;
}

void Settings() {
  layps::InitUnitConstants();
  layps::InitOutputCodeTables();
  layps::DrillSettings& s = layps::OutputSettings().drill;
  s.Toolunt = 1;
  s.Tooldgt = 1;
  layps::DrillRun().multipleHoleCheck = true;
}

void Collect(const std::vector<Hole>& holes) {
  layps::DrillDatabase().ClearHoles();
  layps::DrillDatabase().duplicates.assign(1, layps::DuplicateHoleRecord{});
  for (const Hole& h : holes) layps::AddDrillHole(0, h.diameter, 0, h.x, h.y, "H");
}

// The rule as written: a linear scan of the list per new hole.
bool SameAsLinearScan(const std::vector<Hole>& holes) {
  std::vector<DrillHoleRecord> list;
  size_t duplicates = 0;
  for (const Hole& h : holes) {
    const int32_t d = layps::ToToolPrecision(h.diameter);
    bool found = false;
    for (const DrillHoleRecord& r : list) found = found || (r.X == h.x && r.Y == h.y && r.Diameter == d);
    if (found) {
      ++duplicates;
    } else {
      list.push_back({0, 0, d, h.x, h.y});
    }
  }
  const layps::NcDrillDatabase& db = layps::DrillDatabase();
  return db.holes.size() == list.size() + 1 && std::equal(list.begin(), list.end(), db.holes.begin() + 1) &&
         db.duplicates.size() == duplicates + 1;
}

void BM_CollectWithMultipleHoleCheck(benchmark::State& state) {
  Settings();
  const std::vector<Hole> holes = BoardHoles();
  for (auto _ : state) {
    Collect(holes);
    layps::SortPatchTools();
    benchmark::DoNotOptimize(layps::DrillDatabase().holes.data());
  }
  if (!SameAsLinearScan(holes)) state.SkipWithError("the hash check differs from the linear scan");
  state.counters["holes"] = static_cast<double>(layps::DrillDatabase().HoleCount());
  state.counters["duplicates"] = static_cast<double>(layps::DrillDatabase().duplicateCount);
}
BENCHMARK(BM_CollectWithMultipleHoleCheck)->Unit(benchmark::kMillisecond);

void BM_DrillOrder(benchmark::State& state) {
  Settings();
  Collect(BoardHoles(static_cast<int32_t>(state.range(1))));
  const std::vector<DrillHoleRecord> collected = layps::DrillDatabase().holes;
  layps::OutputSettings().drill.OptType = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    layps::DrillDatabase().holes = collected;
    state.ResumeTiming();
    layps::OptimiseDrillPath();
  }
  // The travel of the order found, in metres.
  const std::vector<DrillHoleRecord>& h = layps::DrillDatabase().holes;
  double travel = 0;
  for (size_t i = 2; i < h.size(); ++i)
    travel += std::abs(static_cast<double>(h[i].X) - h[i - 1].X) +
              std::abs(static_cast<double>(h[i].Y) - h[i - 1].Y);
  state.counters["travel_m"] = travel / 1e8;
}
// Both orders at 5,000 and 50,000 holes, to read the growth per 10 times
// as many holes.
BENCHMARK(BM_DrillOrder)
    ->ArgsProduct({{1, 2}, {kHoles / 10, kHoles}})
    ->ArgNames({"method", "holes"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
