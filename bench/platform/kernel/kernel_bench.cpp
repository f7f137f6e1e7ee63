// The kernel on a generated board: walks, lookups by id and by name, and
// saving and loading the design file. Run by hand:
//   bench_kernel --benchmark_counters_tabular=true
// The argument is the number of components; each has ten trace records, so
// 30,000 components come with 300,000 records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

using Json = nlohmann::ordered_json;

// A name of a letter and a number (written so, GCC 12 gives no false -Wrestrict warning).
std::string Numbered(const char* prefix, int n) {
  // Building the string in steps gives Numbered("U", 12) = "U12". LookupByName relies on the same
  // spelling to find the components that GenerateBoard named.
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// Fills in one drawing item with fixed defaults, leaving kind, layer and the four shape numbers to
// the caller. The "text" key is added only when a text is passed, so the package's graphics carry
// no such key at all.
Json Item(int kind, int layer, std::array<int, 4> shape, const char* text = nullptr) {
  Json j = {{"kind", kind}, {"status", 1},   {"link", 0}, {"x", 0},        {"y", 0},        {"layer", layer},
            {"style", 0},   {"width", 1000}, {"gap", 0},  {"rotation", 0}, {"shape", shape}};
  if (text) j["text"] = text;
  return j;
}

// A board of n components on a grid: one 14-pin package, a net per pair of
// components with a node on each, and per component one trace of ten records
// (node, eight bend points, node).
std::string GenerateBoard(int n) {
  Json layers = Json::array();
  // In nlohmann's brace syntax a list of pairs that each start with a string becomes an object,
  // while the plain numbers pushed into sizes become an array.
  for (int k = 0; k < 32; ++k) layers.push_back({{"name", Numbered("Layer ", k)}, {"type", 1}});
  Json sizes = Json::array();
  for (int k = 0; k < 32; ++k) sizes.push_back({8467, 8467, 6350});
  Json entries = Json::array();
  // Two rows of seven: e % 7 gives the column and e / 7 the row. Entry 6 lands at (152400, 0),
  // entry 7 at (0, 76200) and entry 13 at (152400, 76200).
  for (int e = 0; e < 14; ++e)
    entries.push_back({{"flags", 1},
                       {"x", (e % 7) * 25400},
                       {"y", (e / 7) * 76200},
                       {"rotation", 0},
                       {"w5", 1},
                       {"w6", 0},
                       {"w7", 0},
                       {"type", 0}});
  // Each component refers to this package through "package": 1, so its id and that number must
  // change together.
  Json package = {{"id", 1},
                  {"name", "DIP14"},
                  {"status", 2},
                  {"entries", entries},
                  {"items", {Item(1, 96, {150000, 0, 0, 0})}},
                  {"padStacks",
                   {{{"number", 1},
                     {"status", 0},
                     {"hole", 8000},
                     {"category", 0},
                     {"items", {Item(4, 98, {6000, 0, 0, 0})}}}}}};
  Json components = Json::array(), nets = Json::array(), traces = Json::array(), bends = Json::array();
  // Counts on across the traces instead of restarting for each one, so bend point ids are unique
  // on the board. It ends at 8 * n, which is 24,000 for 3,000 components.
  int bend = 0;
  for (int c = 1; c <= n; ++c) {
    // Rows are 200 columns wide. Because c starts at 1, component 1 sits at x = 254000, component
    // 199 ends the first row, and component 200 opens the next one at (0, 254000).
    const int x = (c % 200) * 254000, y = (c / 200) * 254000;
    const std::string name = Numbered("U", c);
    components.push_back({{"id", c},
                          {"name", name},
                          {"status", 1},
                          {"x", x},
                          {"y", y},
                          {"rotation", 0},
                          {"package", 1},
                          {"part", 0},
                          {"itemMask", 1},
                          {"gates", Json::array()},
                          {"texts", {Item(6, 96, {2000, 2000, 0, 0}, name.c_str())}}});
    // Components pair up by number: 1 and 2 give net 1, 3 and 4 give net 2. The odd one of a pair
    // writes the net with both nodes, so n should be even; otherwise the last net would name
    // component n + 1. Node ids equal component ids.
    const int net = (c + 1) / 2;
    if (c % 2 == 1)
      nets.push_back({{"id", net},
                      {"name", Numbered("N", net)},
                      {"status", 4},
                      {"nodes",
                       {{{"id", c}, {"status", 4}, {"sch", {0, 0}}, {"layout", {c, 1}}},
                        {{"id", c + 1}, {"status", 4}, {"sch", {0, 0}}, {"layout", {c + 1, 1}}}}}});
    Json records = Json::array();
    // A trace starts at the odd node of its pair and ends at the even one. Components 5 and 6
    // therefore each get a trace from node 5 to node 6, and both traces belong to net 3.
    records.push_back({3, c % 2 == 1 ? c : c - 1, 2, 2540, 0, x, y});
    for (int k = 0; k < 8; ++k) {
      // Raised before use, so ids begin at 1. The bend point and the trace record that refers to
      // it must share this id and the same coordinates.
      ++bend;
      bends.push_back({{"id", bend}, {"status", 1}, {"x", x + k * 1000}, {"y", y + 5000}});
      records.push_back({5, bend, 2, 2540, 0, x + k * 1000, y + 5000});
    }
    records.push_back({3, c % 2 == 1 ? c + 1 : c, 2, 2540, 0, x, y});
    traces.push_back({{"id", c}, {"status", 1}, {"net", net}, {"records", records}});
  }
  // An ordered_json writes its keys in the order given here. The heaps have empty free lists
  // because ids are handed out without gaps, and the bend point "high" is the last id used, which
  // is why this comes after the loop.
  Json doc = {{"format", "QRT-DESIGN"},
              {"version", 1},
              {"name", "Generated"},
              {"currentHierarchy", 1},
              {"currentPage", 1},
              {"hierarchies", {{{"id", 1}, {"name", "MAINHIER"}, {"status", 0}}}},
              {"pages",
               {{{"id", 1},
                 {"name", "MAINPAGE"},
                 {"status", 0},
                 {"number", 1},
                 {"centre", {0, 0}},
                 {"size", {0, 0}}}}},
              {"layers", layers},
              {"systemTables", Json::object()},
              {"textSizes", sizes},
              {"heaps",
               {{"bendPoints", {{"high", bend}, {"free", Json::array()}}},
                {"junctions", {{"high", 0}, {"free", Json::array()}}},
                {"nodes", {{"high", n + 1}, {"free", Json::array()}}}}},
              {"parts", Json::array()},
              {"symbols", {package}},
              {"padStacks", Json::array()},
              {"layoutComponents", components},
              {"schematicComponents", Json::array()},
              {"nets", nets},
              {"buses", Json::array()},
              {"branches", Json::array()},
              {"junctions", Json::array()},
              {"bendPoints", bends},
              {"vias", Json::array()},
              {"traces", traces},
              {"layoutTexts", Json::array()},
              {"files", Json::array()}};
  return doc.dump();
}

// The size is part of the file name, so boards of different sizes don't overwrite each other. Size
// 0 is not benchmarked; SaveDesign and LoadDesign use it as the stem of their ".saved" file.
std::string BoardPath(int n) {
  return (std::filesystem::temp_directory_path() / (Numbered("qrt_bench_board_", n) + ".json")).string();
}

// Opens the generated board of n components (generated once per process).
void OpenBoard(int n) {
  // The library may call a benchmark function several times while it settles the iteration count,
  // and this map keeps those calls from generating the board again. A size not seen before reads
  // as false.
  static std::map<int, bool> written;
  const std::string path = BoardPath(n);
  if (!written[n]) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load below reads the file.
    std::ofstream(path, std::ios::binary) << GenerateBoard(n);
    written[n] = true;
  }
  // Runs on every call, even when the file already exists, so each benchmark starts from a freshly
  // loaded board and not from what the previous one left open.
  if (DB_LoadDataBase(path.c_str()) != 1) std::fprintf(stderr, "load failed: %s\n", DB_GetLastError());
}

void WalkComponents(benchmark::State& state) {
  OpenBoard(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The cursor must go back to 0 in each iteration; otherwise only the first would walk the
    // whole map. DoNotOptimize keeps the compiler from dropping the count.
    int32_t cursor = 0, count = 0;
    while (OM_SearchMask(DB_LayCompMap(), cursor, 1, 1) != 0) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void WalkTraces(benchmark::State& state) {
  OpenBoard(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int32_t cursor = 0, count = 0;
    while (OM_SearchMask(DB_TraceMap(), cursor, 0, 0) != 0) ++count;
    benchmark::DoNotOptimize(count);
  }
  // The board has one trace per component, so the argument is also the number of traces.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LookupById(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OpenBoard(n);
  // A fixed seed repeats the same ids from run to run. They are drawn from 1 to n, so each lookup
  // asks for an id that was generated, and the cost of drawing is part of the time.
  std::mt19937 random(1);
  std::uniform_int_distribution<int32_t> pick(1, n);
  for (auto _ : state) benchmark::DoNotOptimize(OM_Object(DB_LayCompMap(), pick(random)));
  state.SetItemsProcessed(state.iterations());
}

void LookupByName(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OpenBoard(n);
  std::vector<std::string> names;
  // The names are built ahead of the loop so that making strings is not timed. Index 0 holds "U1",
  // hence the pick from 0 to n - 1.
  for (int c = 1; c <= n; ++c) names.push_back(Numbered("U", c));
  std::mt19937 random(1);
  std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
  for (auto _ : state) benchmark::DoNotOptimize(OM_FindName(DB_LayCompMap(), names[pick(random)].c_str()));
  state.SetItemsProcessed(state.iterations());
}

void SaveDesign(benchmark::State& state) {
  OpenBoard(static_cast<int>(state.range(0)));
  const std::string path = BoardPath(0) + ".saved";
  for (auto _ : state) DB_SaveDataBase(path.c_str());
  // The size is read after the loop because the file is written by the saves themselves.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void LoadDesign(benchmark::State& state) {
  OpenBoard(static_cast<int>(state.range(0)));
  const std::string path = BoardPath(0) + ".saved";
  // Saves the open board first, so the loop reads a file written by the kernel and not the
  // generator's JSON. This one save is outside the timing.
  DB_SaveDataBase(path.c_str());
  for (auto _ : state) DB_LoadDataBase(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

// The two sizes are ten times apart, to show how the cost grows, and both are even, as the pairing
// into nets needs.
BENCHMARK(WalkComponents)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkTraces)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupById)->Arg(3000)->Arg(30000);
BENCHMARK(LookupByName)->Arg(3000)->Arg(30000);
BENCHMARK(SaveDesign)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadDesign)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
