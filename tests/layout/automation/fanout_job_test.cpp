// Autofanouts through the host on the example with a GND pour on layer 2
// under U1's pin 7 and a trace beside U1 (jobs/fanout_setup.qjs,
// jobs/fanout_checked.qjs), checked on the designs the jobs saved with a
// reader and geometry of the test's own: the stored records, one stub per
// free surface pad of the chosen nets, and with the conflict check every
// new via the clearance from the pads, vias and traces around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "layout/automation/fanout/fanout_net_store.h"
#include "layout/data/board.h"
#include "platform/kernel.h"
#include "qrt_paths.h"
#include "tests/layout/automation/fanout_board.h"
#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;

const std::vector<std::string> kNets = {"GND", "CLK", "EN_N"};
constexpr int32_t kLayer2 = 98;  // the layer byte of copper layer 2
constexpr int32_t kClearance = 20000, kMin = 50000, kMax = 100000;
// The trace beside U1: left of its left pin row, on layer 2.
constexpr int32_t kTraceX = 2540000, kTraceY1 = 3937000, kTraceY2 = 4699000;

// A rectangle by its edges.
struct Box {
  double left, bottom, right, top;
};
double Gap(const Box& a, const Box& b) {
  const double dx = std::max({0.0, a.left - b.right, b.left - a.right});
  const double dy = std::max({0.0, a.bottom - b.top, b.bottom - a.top});
  return std::hypot(dx, dy);
}

// A pad of the design on layer 2: its frame, or a circle of radius r at the
// frame's centre.
struct Pad {
  std::string component;
  int entry = 0;
  bool drilled = false;
  Box frame{};
  double radius = 0;  // 0: a rectangle
  double x = 0, y = 0;
};

// Every component pad's copper on layer 2, placed and turned (quarter turns)
// from the saved package.
std::vector<Pad> Pads(const json& design) {
  std::vector<Pad> pads;
  for (const auto& c : design["layoutComponents"]) {
    const json* package = layedtest::ById(design["symbols"], c["package"].get<int>());
    if (package == nullptr) continue;
    const int turns = c["rotation"].get<int>() / 90000;
    const auto turn = [turns](double& x, double& y) {
      for (int k = 0; k < (turns % 4 + 4) % 4; ++k) {
        const double t = x;
        x = -y;
        y = t;
      }
    };
    int entry = 0;
    for (const auto& e : (*package)["entries"]) {
      ++entry;
      const json* stack = nullptr;
      for (const auto& s : (*package)["padStacks"])
        if (s["number"] == e["w5"]) stack = &s;
      if (stack == nullptr) continue;
      double ex = e["x"].get<double>(), ey = e["y"].get<double>();
      turn(ex, ey);
      Pad pad{c["name"].get<std::string>(), entry, (*stack)["hole"].get<int>() > 0};
      pad.x = c["x"].get<double>() + ex;
      pad.y = c["y"].get<double>() + ey;
      for (const auto& item : (*stack)["items"]) {
        if (item["layer"] != kLayer2) continue;
        if (item["kind"] == 4) {
          pad.radius = item["shape"][0].get<double>() / 2;
          pad.frame = {pad.x - pad.radius, pad.y - pad.radius, pad.x + pad.radius, pad.y + pad.radius};
        } else {
          double x1 = item["x"].get<double>(), y1 = item["y"].get<double>();
          double x2 = x1 + item["shape"][0].get<double>(), y2 = y1 + item["shape"][1].get<double>();
          turn(x1, y1);
          turn(x2, y2);
          pad.frame = {pad.x + std::min(x1, x2), pad.y + std::min(y1, y2), pad.x + std::max(x1, x2),
                       pad.y + std::max(y1, y2)};
        }
        pads.push_back(pad);
      }
    }
  }
  return pads;
}

// The pads of the chosen nets, by component and entry.
std::set<std::pair<std::string, int>> NetPads(const json& design) {
  std::set<std::pair<std::string, int>> pins;
  for (const std::string& name : kNets)
    for (const auto& node : (*layedtest::ByName(design["nets"], name))["nodes"])
      pins.insert({(*layedtest::ById(design["layoutComponents"], node["layout"][0].get<int>()))["name"],
                   node["layout"][1].get<int>()});
  return pins;
}

// A stub the run made: the pad it leaves, where it ends and on what.
struct Stub {
  Pad pad;
  int endKind = 0;  // 4 bend point, 8 via
  double x = 0, y = 0, width = 0;
  int via = 0;
};

// The traces of `after` that `before` lacks, each matched to the pad under
// its first record.
std::vector<Stub> Stubs(const json& before, const json& after) {
  std::set<int> old;
  for (const auto& t : before["traces"]) old.insert(t["id"].get<int>());
  const std::vector<Pad> pads = Pads(after);
  std::vector<Stub> stubs;
  for (const auto& t : after["traces"]) {
    if (old.count(t["id"].get<int>()) != 0) continue;
    const json& r = t["records"];
    EXPECT_EQ(r.size(), 2u) << t;
    if (r.size() != 2) continue;
    // One record is the pad's node, the other the stub's end.
    const size_t node = layedtest::RecordKind(r[0]) == 2 ? 0 : 1, end = 1 - node;
    EXPECT_EQ(layedtest::RecordKind(r[node]), 2) << t;
    Stub s;
    for (const Pad& p : pads)
      if (p.x == r[node][5].get<double>() && p.y == r[node][6].get<double>()) s.pad = p;
    s.endKind = layedtest::RecordKind(r[end]);
    s.via = s.endKind == 8 ? r[end][1].get<int>() : 0;
    s.x = r[end][5].get<double>();
    s.y = r[end][6].get<double>();
    s.width = r[end][3].get<double>();
    stubs.push_back(s);
  }
  return stubs;
}

// The distance from the pad's edge to the stub's end along its escape; -1
// when the end lies off the pad's four escape lines.
double Escape(const Stub& s) {
  const Box& f = s.pad.frame;
  if (s.y == s.pad.y && s.x > f.right) return s.x - f.right;
  if (s.y == s.pad.y && s.x < f.left) return f.left - s.x;
  if (s.x == s.pad.x && s.y > f.top) return s.y - f.top;
  if (s.x == s.pad.x && s.y < f.bottom) return f.bottom - s.y;
  return -1;
}

class FanoutJob : public layedtest::DataTest, protected layedtest::FanoutBoardMaker {
 protected:
  // The example with the pour and the trace saved on drive C: as BOARD.QDB,
  // and with the checked records of the three nets as CHECKED.QDB.
  void SetUp() override {
    DataTest::SetUp();
    Open("examples/design/EXAMPLE.QDB");
    layed::EnsureBoardSymbols();
    layed::EnsureDefaultViaPadstacks();
    const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
    Pour(gnd, 2, {{2540000, 3700000}, {2900000, 3700000}, {2900000, 3890000}, {2540000, 3890000}});
    Trace(2, 12700, {{kTraceX, kTraceY1}, {kTraceX, kTraceY2}});
    ASSERT_EQ(DB_SaveDataBase(C("BOARD.QDB").c_str()), 1) << DB_GetLastError();
    std::vector<layed::FanoutNetRecord> records;
    for (const std::string& name : kNets) {
      layed::FanoutNetRecord r = Record(OM_FindName(DB_NetMap(), name.c_str()));
      r.escapeDirection = 1;
      r.minLength = kMin;
      r.maxLength = kMax;
      r.checkConflicts = 1;
      r.clearance = kClearance;
      records.push_back(r);
    }
    layed::SaveFanoutNets(records);
    ASSERT_EQ(DB_SaveDataBase(C("CHECKED.QDB").c_str()), 1) << DB_GetLastError();
    board_ = layedtest::LoadDesign(C("BOARD.QDB"));
  }
  std::string C(const std::string& name) const { return drive_.path + "/" + name; }
  // Runs the job kept with these tests on drive C:; false when it failed.
  bool Run(const std::string& job) const {
    const std::string command = layedtest::kHost + " --drive-c " + drive_.path + " " + QRT_SOURCE_DIR +
                                "/tests/layout/automation/jobs/" + job + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  json Saved(const std::string& name) const { return layedtest::LoadDesign(C(name)); }

  layedtest::TempFolder drive_;
  json board_;
};

std::string Base64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char ch : text) {
    const size_t v = digits.find(ch);
    if (v == std::string::npos) continue;  // padding
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>(bits >> count & 0xFF));
    }
  }
  return bytes;
}

// The stored object's records as the words of an independent reader.
std::vector<std::array<int32_t, 18>> StoredRecords(const json& design) {
  std::vector<std::array<int32_t, 18>> records;
  const json* file = layedtest::ByName(design["files"], "#FANOUTNETS01");
  if (file == nullptr) return records;
  const std::string bytes = Base64((*file)["data"].get<std::string>());
  EXPECT_EQ(bytes.size() % 72, 0u);
  for (size_t at = 0; at + 72 <= bytes.size(); at += 72) {
    std::array<int32_t, 18> words{};
    for (size_t k = 0; k < 18; ++k) {
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at + 4 * k);
      words[k] = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    records.push_back(words);
  }
  return records;
}

TEST_F(FanoutJob, SetupStoresTheNetsAndGenerateStubsEveryFreeSurfacePadOnce) {
  ASSERT_TRUE(Run("fanout_setup.qjs"));
  const json setup = Saved("SETUP.QDB");
  const auto records = StoredRecords(setup);
  ASSERT_EQ(records.size(), kNets.size());
  for (size_t k = 0; k < kNets.size(); ++k) {
    const auto& w = records[k];
    EXPECT_EQ(w[0], (*layedtest::ByName(setup["nets"], kNets[k]))["id"]) << kNets[k];
    // Width 0.5 mil x 25.4, outward-or-not any direction, via type 1 on the
    // component side, no check: the defaults; min length half the via pad.
    EXPECT_EQ(w[1], 12700);
    EXPECT_EQ(w[6], 1);
    EXPECT_EQ(w[11], 2 * w[2]) << "min length is half the via pad";
    EXPECT_EQ(w[3], w[11]);
    EXPECT_EQ(w[14], 2);
    EXPECT_EQ(w[15], 8);
    EXPECT_EQ(w[16], 0);
  }
  // Cancel keeps what Accept stored.
  EXPECT_EQ(StoredRecords(Saved("CANCELLED.QDB")), records);

  const json fanned = Saved("FANOUT.QDB");
  const std::vector<Stub> stubs = Stubs(board_, fanned);
  std::set<std::pair<std::string, int>> want;
  for (const Pad& p : Pads(board_))
    if (!p.drilled && NetPads(board_).count({p.component, p.entry}) != 0) want.insert({p.component, p.entry});
  ASSERT_FALSE(want.empty());
  std::set<std::pair<std::string, int>> got;
  const int32_t min = records[0][2];
  for (const Stub& s : stubs) {
    EXPECT_TRUE(got.insert({s.pad.component, s.pad.entry}).second) << s.pad.component << "," << s.pad.entry;
    EXPECT_EQ(Escape(s), min) << s.pad.component << "," << s.pad.entry;
    // U1's pin 7 lies in its net's pour: a bend point; the others a via.
    EXPECT_EQ(s.endKind, s.pad.component == "U1" && s.pad.entry == 7 ? 4 : 8)
        << s.pad.component << "," << s.pad.entry;
  }
  EXPECT_EQ(got, want);
  // A second run finds every pad done.
  EXPECT_EQ(Saved("AGAIN.QDB")["traces"], fanned["traces"]);
  EXPECT_EQ(Saved("AGAIN.QDB")["vias"], fanned["vias"]);
}

TEST_F(FanoutJob, CheckedViasKeepTheClearanceFromPadsViasAndTraces) {
  ASSERT_TRUE(Run("fanout_checked.qjs"));
  const json out = Saved("CHECKEDOUT.QDB");
  const std::vector<Stub> stubs = Stubs(board_, out);
  ASSERT_FALSE(stubs.empty());
  // The via pads are squares of the via type's pad on layer 2.
  double half = 0;
  for (const auto& s : out["padStacks"])
    if (s["number"] == 1)
      for (const auto& item : s["items"])
        if (item["layer"] == kLayer2) half = item["shape"][0].get<double>() / 2;
  ASSERT_GT(half, 0);
  const std::vector<Pad> pads = Pads(out);
  for (const Stub& s : stubs) {
    const std::string where = s.pad.component + "," + std::to_string(s.pad.entry);
    const double d = Escape(s);
    EXPECT_TRUE(d >= kMin && d <= kMax && std::fmod(d - kMin, kClearance / 2) == 0) << where << ": " << d;
    if (s.endKind != 8) continue;
    const Box via{s.x - half, s.y - half, s.x + half, s.y + half};
    for (const Pad& p : pads) {
      if (p.component == s.pad.component && p.entry == s.pad.entry) continue;
      const double gap = p.radius == 0 ? Gap(via, p.frame) : Gap(via, Box{p.x, p.y, p.x, p.y}) - p.radius;
      EXPECT_GE(gap, kClearance) << where << " to " << p.component << "," << p.entry;
    }
    for (const Stub& o : stubs) {
      if (&o == &s) continue;
      if (o.endKind == 8) {
        EXPECT_GE(Gap(via, Box{o.x - half, o.y - half, o.x + half, o.y + half}), kClearance) << where;
      }
      // The other stub's centre line widened by half its width.
      const Box line{std::min(o.pad.x, o.x), std::min(o.pad.y, o.y), std::max(o.pad.x, o.x),
                     std::max(o.pad.y, o.y)};
      EXPECT_GE(Gap(via, line) - o.width / 2, kClearance) << where << " to the stub of " << o.pad.component;
    }
    const Box beside{kTraceX, kTraceY1, kTraceX, kTraceY2};
    EXPECT_GE(Gap(via, beside) - 12700 / 2.0, kClearance) << where << " to the trace beside U1";
  }
}

}  // namespace
