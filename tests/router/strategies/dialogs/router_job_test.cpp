// Host jobs on a generated board that tune the autorouter in its parameter
// dialogs or run a stored strategy, route, save and close the window; the
// saved design is then read back and checked apart from the engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/kernel.h"
#include "platform/kernel_records.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "router/strategies/strategy_file.h"
#include "router/strategies/strategy_lines.h"
#include "router/strategies/strategy_record.h"
#include "tests/host_job_folder.h"
#include "tests/router/engine/copper_counts.h"
#include "tests/router/saved_design_check.h"
#include "tests/router/strategies/strategy_files_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kMil = 2540;

// The routed copper of the open design by net name.
struct NetCopper {
  std::set<int32_t> widths, layers;
  int32_t segments = 0;
};

struct SavedCopper {
  std::map<std::string, NetCopper> nets;
  int32_t vias = 0;
};

SavedCopper ReadSavedCopper() {
  SavedCopper copper;
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t t; (t = OM_SearchMask(traces, cursor, 0, 0)) != 0;) {
    TraceRecord tr;
    if (t < 0 || !T_ReadTrace(t, tr)) continue;
    const char* name = O_GetName(OM_Object(DB_NetMap(), tr.netId));
    NetCopper& net = copper.nets[name != nullptr ? name : ""];
    TraceVertexRecord previous;
    for (int32_t i = 1; i <= tr.recordCount; ++i) {
      TraceVertexRecord r;
      if (!T_ReadRecord(t, i, r) || r.IsArc()) continue;
      if (i > 1 && (previous.x != r.x || previous.y != r.y)) {
        ++net.segments;
        net.widths.insert(previous.width);
        net.layers.insert(previous.layer & 31);
      }
      previous = r;
    }
  }
  cursor = OM_GetFirst(DB_ViaMap());
  for (int32_t v; (v = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) != 0;) ++copper.vias;
  return copper;
}

class RouterJob : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = hostjob::MakeJobFolder("router-job");
    // The generator puts the pads of edge parts on the outline itself: the
    // outline grows by 100 mils on every side, so that the board loads.
    nlohmann::json design = nlohmann::json::parse(
        std::ifstream(fs::path(QRT_SOURCE_DIR) / "tests/router/algorithms/fixtures/genboard30_seed1.QDB"));
    auto grow = [](nlohmann::json& x, nlohmann::json& y) {
      x = x.get<int32_t>() == 0 ? -100 * kMil : x.get<int32_t>() + 100 * kMil;
      y = y.get<int32_t>() == 0 ? -100 * kMil : y.get<int32_t>() + 100 * kMil;
    };
    for (nlohmann::json& bend : design["bendPoints"]) grow(bend["x"], bend["y"]);
    for (nlohmann::json& trace : design["traces"])
      if (trace["id"] == -1)
        for (nlohmann::json& record : trace["records"]) grow(record[5], record[6]);
    std::ofstream(root_ / "design" / "B30.QDB", std::ios::binary) << design.dump(1);
  }
  void TearDown() override { KRN_ResetForTests(); }

  // Stores the strategy of the commands, each with the designer's default
  // lines, into the board's design.
  void StoreStrategy(const std::string& name, std::initializer_list<int32_t> commands) {
    const fs::path file = root_ / "design" / "B30.QDB";
    KRN_ResetForTests();
    ASSERT_EQ(DB_LoadDataBase(file.c_str()), 1);
    std::vector<std::string> lines;
    for (int32_t code : commands)
      for (const std::string& line : layrt::NewCommandLines(code, true)) lines.push_back(line);
    lines.emplace_back("END");
    ASSERT_TRUE(layrt::StoreStrategy(name, layrt::StrategyWordsOfLines(lines, {})));
    ASSERT_EQ(DB_SaveDataBase(file.c_str()), 1);
    KRN_ResetForTests();
  }

  // Runs the job's lines between opening the board in the router (of the
  // variant) and closing the window, then opens the saved design in this
  // process.
  void Run(const std::string& body, const std::string& variant = "STANDARD") {
    std::ofstream(root_ / "jobs" / "route.qjs", std::ios::binary)
        << "set-string IniFile \"..\\settings\\QARTO32.INI\"\n"
        << "set-string ROUTERTYPE \"" << variant << "\"\n"
        << "open \"..\\design\\B30.QDB\"\n"
        << "create Qrtlayrt.clsQrtlayrt\n"
        << "severpath QRTLAYRT \"..\\program\"\n"
        << "load QRTLAYRT 2\n"
        << "menu RTMAIN.M_Bload\n"
        << body << "check form RTMAIN unloaded\n"
        << "save \"..\\out\\ROUTED.QDB\"\n"
        << "check no-errors\n";
    const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " +
                                (root_ / "c").string() + " " + (root_ / "jobs" / "route.qjs").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    KRN_ResetForTests();
    ASSERT_EQ(DB_LoadDataBase((root_ / "out" / "ROUTED.QDB").c_str()), 1);
  }

  rt::testing::Fixture fixture_;
  fs::path root_;
};

// Widths and clearance set in their dialogs, nets disabled, widened and kept
// off a layer in the net table; routed, saved with File > Save and again by
// the exit dialog.
TEST_F(RouterJob, NetTableAndWidthsReachTheSavedCopper) {
  Run(
      // Signal width 12 mil in the widths dialog, clearance 11 mil taken by
      // Accept right after typing.
      "when-shown RTWidth {\n"
      "  set RTWidth.LaWidth(1) \"0.012\"\n"
      "  keys \"~\"\n"
      "  click RTWidth.BuAccept\n"
      "}\n"
      "click RTMAIN.F_FSI(0)\n"
      "click RTMAIN.F_OST(3)\n"
      "when-shown RTCLRN {\n"
      "  set RTCLRN.LaClearance \"0.011\"\n"
      "  click RTCLRN.BuAccept\n"
      "}\n"
      "click RTMAIN.F_OST(1)\n"
      // The net table: N10..N19 not routed, N20..N29 20 mil wide, N20 kept
      // off layer 29.
      "click RTMAIN.F_OST(6)\n"
      "check form RtNetsDialog visible\n"
      "grid RtNetsDialog.NetTbl 1 0\n"
      "set RtNetsDialog.DataBox \"N1#\"\n"
      "keys \"~\"\n"
      "check RtNetsDialog.SelectedNumber.Caption = \"10\"\n"
      "grid-drag RtNetsDialog.NetTbl 1 2 10 2\n"
      "choose RtNetsDialog.DataBox \"Disable\"\n"
      "check RtNetsDialog.NetTbl.TextMatrix(10,2) = \"Disable\"\n"
      "grid RtNetsDialog.NetTbl 1 0\n"
      "set RtNetsDialog.DataBox \"N2#\"\n"
      "keys \"~\"\n"
      "check RtNetsDialog.NetTbl.TextMatrix(1,0) = \"N20\"\n"
      "grid-drag RtNetsDialog.NetTbl 1 3 10 3\n"
      "set RtNetsDialog.DataBox \"0.020\"\n"
      "keys \"~\"\n"
      "grid RtNetsDialog.NetTbl 1 0\n"
      "click RtNetsDialog.BuLayers\n"
      "check RTSetLay.LayTbl.TextMatrix(2,1) = \"Yes\"\n"
      "grid-dblclick RTSetLay.LayTbl 2 1\n"
      "check RTSetLay.LayTbl.TextMatrix(2,1) = \"No\"\n"
      "click RtNetsDialog.ButAccept\n"
      "check form RTSetLay unloaded\n"
      // Route, save, close with the update.
      "click RTMAIN.F_FSI(2)\n"
      "click RTMAIN.F_OST(1)\n"
      "check RTMAIN.F_MsgLineR.Caption contains \"Autorouting finished\"\n"
      "answer box yes \"will overwrite\"\n"
      "menu RTMAIN.M_Bsave\n"
      "when-shown RTExit {\n"
      "  keys \"~\"\n"
      "}\n"
      "close RTMAIN\n");
  const SavedCopper copper = ReadSavedCopper();
  int32_t routedNets = 0;
  for (int32_t n = 1; n <= 60; ++n) {
    const std::string name = "N" + std::to_string(n);
    SCOPED_TRACE(name);
    const auto it = copper.nets.find(name);
    if (n >= 10 && n <= 19) {
      EXPECT_TRUE(it == copper.nets.end()) << "a net not routed has copper";
      continue;
    }
    if (it == copper.nets.end()) continue;
    ++routedNets;
    const std::set<int32_t> width = {n >= 20 && n <= 29 ? 20 * kMil : 12 * kMil};
    EXPECT_EQ(it->second.widths, width);
    if (n == 20) {
      EXPECT_EQ(it->second.layers.count(29), 0u);
    }
  }
  EXPECT_GT(routedNets, 40);
  const saved_design::Report report = saved_design::CheckSavedDesign(11 * kMil);
  EXPECT_EQ(report.repeatedSegments, 0);
  int32_t routingViolations = 0;
  for (const auto& v : report.violations) routingViolations += v.padsOnly ? 0 : 1;
  EXPECT_EQ(routingViolations, 0) << report.Describe();
}

// Layer 29 taken from signal nets and vias dropped from the scheme: the
// routes stay on layer 2 without vias.
TEST_F(RouterJob, RoutingLayersAndSchemeKeepRoutesOffALayer) {
  Run("when-shown RTWLayer {\n"
      "  grid-dblclick RTWLayer.GrDirections 28 3\n"
      "  check RTWLayer.GrDirections.TextMatrix(28,3) = \"\"\n"
      "  click RTWLayer.BuAccept\n"
      "}\n"
      "click RTMAIN.F_FSI(0)\n"
      "click RTMAIN.F_OST(0)\n"
      "when-shown RTDeviat {\n"
      "  set RTDeviat.ChVias \"0\"\n"
      "  click RTDeviat.Com_Accept\n"
      "}\n"
      "click RTMAIN.F_OST(2)\n"
      "click RTMAIN.F_FSI(2)\n"
      "click RTMAIN.F_OST(1)\n"
      "when-shown RTExit {\n"
      "  click RTExit.Command3\n"
      "}\n"
      "menu RTMAIN.M_Exit\n");
  const SavedCopper copper = ReadSavedCopper();
  int32_t segments = 0;
  for (const auto& [name, net] : copper.nets) {
    segments += net.segments;
    EXPECT_EQ(net.layers.count(29), 0u) << name;
  }
  EXPECT_GT(segments, 0);
  EXPECT_EQ(copper.vias, 0);
}

// FANOUT, ROUTE, TEST, CLEAN UP twice, VIA REDUCE and OPTIMIZE with the
// designer's default lines, saved as an ".RSF" file, imported into the board
// and run from the manager: the saved copper keeps the clearance, and its
// vias are those of the routing (each written once, at least one).
TEST_F(RouterJob, ImportedStrategyKeepsTheClearanceInTheSavedCopper) {
  std::vector<std::string> lines;
  for (int32_t code :
       {layrt::kStrategyFanout, layrt::kStrategyRoute, layrt::kStrategyTest, layrt::kStrategyCleanUp,
        layrt::kStrategyCleanUp, layrt::kStrategyViaReduce, layrt::kStrategyOptimize})
    for (const std::string& line : layrt::NewCommandLines(code, true)) lines.push_back(line);
  lines.emplace_back("END");
  const fs::path file = root_ / "design" / "NIGHT.RSF";
  std::ofstream(file, std::ios::binary)
      << layrt::StrategyFileText(layrt::StrategyBytes(layrt::StrategyWordsOfLines(lines, {})));
  Run("when-shown RTSTRGSL {\n"
      "  answer file \"" +
          file.string() +
          "\"\n"
          "  click RTSTRGSL.ComBut_Import\n"
          "  choose RTSTRGSL.List_Batch \"NIGHT\"\n"
          "  answer box ok \"Routing Completed.\"\n"
          "  click RTSTRGSL.ComBut_Run\n"
          "}\n"
          "menu RTMAIN.M_Strategy\n"
          "answer box yes \"will overwrite\"\n"
          "menu RTMAIN.M_Bsave\n"
          "when-shown RTExit {\n"
          "  click RTExit.Command3\n"
          "}\n"
          "menu RTMAIN.M_Exit\n",
      "VELMORA");
  const SavedCopper copper = ReadSavedCopper();
  EXPECT_GT(copper.vias, 0);
  const saved_design::Report report = saved_design::CheckSavedDesign(10 * kMil);
  EXPECT_EQ(report.repeatedSegments, 0);
  int32_t routingViolations = 0;
  for (const auto& v : report.violations) routingViolations += v.padsOnly ? 0 : 1;
  EXPECT_EQ(routingViolations, 0) << report.Describe();
  EXPECT_GT(report.joined, report.connections / 2) << report.Describe();
}

// The manager refuses a blank name and a listed one and creates NIGHT; the
// designer opens it as "END", ROUTE, TEST and CLEAN UP go in before END and
// Accept stores them; run from the manager, the saved copper is exactly that
// of function 2 option 1 (the same vias and segments, the same connections
// left unjoined).
TEST_F(RouterJob, StrategyMadeInTheWindowRoutesAsTheDefaultRouting) {
  const std::string close =
      "answer box yes \"will overwrite\"\n"
      "menu RTMAIN.M_Bsave\n"
      "when-shown RTExit {\n"
      "  click RTExit.Command3\n"
      "}\n"
      "menu RTMAIN.M_Exit\n";
  StoreStrategy("DAY", {});
  Run("click RTMAIN.F_FSI(2)\n"
      "click RTMAIN.F_OST(1)\n"
      "check RTMAIN.F_MsgLineR.Caption contains \"Autorouting finished\"\n" +
          close,
      "VELMORA");
  const lrt_test::CopperTally routed = lrt_test::TallyDesignCopper();
  const saved_design::Report check = saved_design::CheckSavedDesign(10 * kMil);
  ASSERT_GT(routed.Written().vias, 0);
  ASSERT_GT(check.joined, check.connections / 2) << check.Describe();

  std::string body =
      "when-shown RTSTRGSL {\n"
      "  set RTSTRGSL.Text_NewBatch \"   \"\n"
      "  answer box ok \"No specified Strategy Name\"\n"
      "  click RTSTRGSL.ComBut_Create\n"
      "  set RTSTRGSL.Text_NewBatch \"day\"\n"
      "  answer box ok \"Strategy already exists\"\n"
      "  click RTSTRGSL.ComBut_Create\n"
      "  set RTSTRGSL.Text_NewBatch \" night run \"\n"
      "  click RTSTRGSL.ComBut_Create\n"
      "  check RTSTRGSL.List_Batch.ListCount = 2\n"
      "  choose RTSTRGSL.List_Batch \"NIGHT\"\n"
      "  when-shown RTSTRGDS {\n"
      "    check RTSTRGDS.List_Batch.ListCount = 1\n"
      "    check RTSTRGDS.List_Batch.List(0) = \"END\"\n";
  for (const char* command : {"ROUTE", "TEST", "CLEAN UP"})
    body += std::string("    choose RTSTRGDS.List_Batch \"END\"\n") +
            "    choose RTSTRGDS.List_ListOfCommands \"" + command +
            "\"\n    click RTSTRGDS.ComBut_InsertBefore\n";
  body +=
      "    click RTSTRGDS.ComBut_Accept\n"
      "  }\n"
      "  click RTSTRGSL.ComBut_Design\n"
      "  choose RTSTRGSL.List_Batch \"NIGHT\"\n"
      "  answer box ok \"Routing Completed.\"\n"
      "  click RTSTRGSL.ComBut_Run\n"
      "}\n"
      "menu RTMAIN.M_Strategy\n" +
      close;
  Run(body, "VELMORA");
  EXPECT_EQ(layrt_test::StoredStrategy("NIGHT"),
            layrt::StrategyBytes({2, 1, 80, 1, 1, 15, 0, 0, 0, 0, 1, 1, 3, 5, 3, 0}));
  const lrt_test::CopperTally strategy = lrt_test::TallyDesignCopper();
  EXPECT_EQ(strategy.Written(), routed.Written());
  EXPECT_EQ(strategy.Once(), routed.Once());
  const saved_design::Report again = saved_design::CheckSavedDesign(10 * kMil);
  EXPECT_EQ(again.joined, check.joined);
  std::vector<std::string> split, splitAgain;
  for (const auto& n : check.split) split.push_back(n.net);
  for (const auto& n : again.split) splitAgain.push_back(n.net);
  EXPECT_EQ(splitAgain, split);
}

}  // namespace
