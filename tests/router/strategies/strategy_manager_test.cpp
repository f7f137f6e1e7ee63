// The strategy manager as the user meets it from the Strategy menu: create,
// refusals, export and import through the file dialog, delete, exit, run.
#include <gtest/gtest.h>

#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/win32/win32.h"
#include "router/strategies/dialogs/rtexit.h"
#include "router/strategies/dialogs/rtnets.h"
#include "router/strategies/dialogs/rtsetlay.h"
#include "router/strategies/rtstrgsl.h"
#include "router/strategies/strategy_record.h"
#include "tests/router/strategies/strategy_files_fixture.h"

namespace layrt_test {
namespace {

class StrategyManager : public StrategyFiles {
 protected:
  void SetUp() override {
    StrategyFiles::SetUp();
    LoadBoard();
  }
  // Opens the manager, lets `act` work in it, then leaves by Exit.
  static void InManager(std::function<void(layrt::RTSTRGSL&)> act) {
    U().OnShown("RTSTRGSL", [act](rt::Form& f) {
      auto& m = static_cast<layrt::RTSTRGSL&>(f);
      act(m);
      U().Click(m.ComBut_Exit);
    });
    U().ClickMenu(W().M_Strategy);
  }
  static std::vector<std::string> Listed(layrt::RTSTRGSL& m) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < m.List_Batch.ListCount(); ++i) names.push_back(m.List_Batch.List(i));
    return names;
  }
  static void Create(layrt::RTSTRGSL& m, const std::string& typed) {
    U().SetText(m.Text_NewBatch, typed);
    U().Click(m.ComBut_Create);
  }
};

TEST_F(StrategyManager, CreatesRefusesExportsImportsDeletes) {
  const std::string dir = dir_;
  InManager([&](layrt::RTSTRGSL& m) {
    Create(m, " night run ");
    EXPECT_EQ(Listed(m), std::vector<std::string>{"NIGHT"});
    EXPECT_EQ(Stored("NIGHT"), layrt::StrategyBytes({1, 0}));
    EXPECT_FALSE(m.ComBut_Create.Visible());
    Create(m, "   ");
    Create(m, "night");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"No specified Strategy Name", "Strategy already exists"}));
    EXPECT_EQ(Listed(m), std::vector<std::string>{"NIGHT"});

    U().Choose(m.List_Batch, "NIGHT");
    EXPECT_EQ(m.Lab_Selected.Caption(), "NIGHT");
    EXPECT_TRUE(m.ComBut_Export.Visible());
    U().CancelFile();
    U().Click(m.ComBut_Export);
    EXPECT_FALSE(fs::exists(dir + "/NIGHT.RSF"));
    // The dialog offers NAME.RSF in LibDir (its default, \Qarto32\LIB).
    const std::string lib = rt::testing::Fixture::DriveC() + "/Qarto32/LIB";
    fs::create_directories(lib);
    U().AnswerFileDefault();
    U().Click(m.ComBut_Export);
    EXPECT_EQ(FileText(lib + "/NIGHT.RSF"), " 1\r\n 0\r\n");

    U().CancelFile();
    U().Click(m.ComBut_Import);
    EXPECT_EQ(Listed(m), std::vector<std::string>{"NIGHT"});

    WriteText(dir + "/late run.rsf", " 2\r\n 3\r\n 0\r\n");
    U().AnswerFile(dir + "/late run.rsf");
    U().Click(m.ComBut_Import);
    EXPECT_EQ(Listed(m), (std::vector<std::string>{"LATE RUN", "NIGHT"}));
    EXPECT_EQ(Stored("LATE RUN"), layrt::StrategyBytes({2, 3, 0}));
    EXPECT_FALSE(m.ComBut_Delete.Visible());
    EXPECT_EQ(m.Lab_Selected.Caption(), "");

    U().Choose(m.List_Batch, "NIGHT");
    U().Click(m.ComBut_Delete);
    EXPECT_EQ(Listed(m), std::vector<std::string>{"LATE RUN"});
    EXPECT_EQ(Stored("NIGHT"), "<none>");
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
  });
  EXPECT_FALSE(layrt::Run().StrategyToRun);  // Exit runs nothing
  // Listed again from the design on the next opening.
  InManager([](layrt::RTSTRGSL& m) { EXPECT_EQ(Listed(m), std::vector<std::string>{"LATE RUN"}); });
}

// A created strategy the design cannot hold whole is not kept: 101, nothing
// listed or stored.
TEST_F(StrategyManager, ACreatedStrategyNotWrittenWholeIsNotKept) {
  KRN_SetFileObjectLimit(4);
  InManager([](layrt::RTSTRGSL& m) {
    Create(m, " short ");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't create Strategy in Database"});
    EXPECT_EQ(Listed(m), std::vector<std::string>{});
  });
  KRN_SetFileObjectLimit(0);
  EXPECT_EQ(Stored("SHORT"), "<none>");
}

// Every net kept off layer 29 in the nets dialog, then a strategy run from
// the manager: the run gives back each net's own layers, so the layers window
// still shows layer 29 forbidden and the routing that follows leaves it bare.
TEST_F(StrategyManager, ARunGivesBackTheLayersKeptFromEachNet) {
  Press(0, 6);
  layrt::RtNetsDialog& d = rt::Default<layrt::RtNetsDialog>();
  layrt::RTSetLay& layers = rt::Default<layrt::RTSetLay>();
  U().Click(d.BuLayers);
  const int32_t nets = d.NetTbl.Rows() - 1;
  for (int32_t row = 1; row <= nets; ++row) {
    U().GridClick(d.NetTbl, row, 0);
    U().GridDblClick(layers.LayTbl, 2, 1);
  }
  U().Click(d.ButAccept);
  Store("T", layrt::StrategyBytes({2, layrt::kStrategyTest, layrt::kStrategyEnd}));
  RunStrategy("T");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Routing Completed."});
  Press(0, 6);
  U().Click(d.BuLayers);
  for (int32_t row = 1; row <= nets; ++row) {
    U().GridClick(d.NetTbl, row, 0);
    EXPECT_EQ(layers.LayTbl.TextMatrix(2, 1), "No") << d.NetTbl.TextMatrix(row, 0);
  }
  U().Click(d.ButCancel);
  Press(2, 1);
  Save();
  int32_t segments = 0, onLayer29 = 0, cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t; (t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) {
    TraceRecord trace;
    if (t < 0 || T_ReadTrace(t, trace) != 1 || trace.netId <= 0) continue;
    for (int32_t i = 1; i < trace.recordCount; ++i, ++segments) {
      TraceVertexRecord r;
      ASSERT_EQ(T_ReadRecord(t, i, r), 1);
      if (!r.IsArc() && (r.layer & 31) == 29) ++onLayer29;
    }
  }
  EXPECT_GT(segments, 0);
  EXPECT_EQ(onLayer29, 0);
}

// A net set to "Disable" in the net table stays unrouted by a strategy's
// ROUTE of both classes, as by the window's own routing; the other nets are
// routed and saved.
TEST_F(StrategyManager, ANetDisabledInTheNetTableIsNotRoutedByAStrategy) {
  Press(0, 6);
  layrt::RtNetsDialog& d = rt::Default<layrt::RtNetsDialog>();
  U().GridClick(d.NetTbl, 1, 0);
  U().SetText(d.DataBox, "VIN");
  U().Keys("~");
  ASSERT_EQ(d.SelectedNumber.Caption(), "1");
  U().GridDblClick(d.NetTbl, 1, 2);
  ASSERT_EQ(d.NetTbl.TextMatrix(1, 2), "Disable");
  U().Click(d.ButAccept);
  Store("R", layrt::StrategyBytes(
                 {2, layrt::kStrategyRoute, 80, 1, 1, 15, 0, 0, 0, 0, 1, 1, 3, layrt::kStrategyEnd}));
  RunStrategy("R");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Routing Completed."});
  Save();
  const int32_t vin = OM_FindName(DB_NetMap(), "VIN");
  ASSERT_GT(vin, 0);
  int32_t vinTraces = 0, others = 0, cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t; (t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) {
    TraceRecord trace;
    if (t < 0 || T_ReadTrace(t, trace) != 1 || trace.netId <= 0) continue;
    ++(trace.netId == vin ? vinTraces : others);
  }
  EXPECT_EQ(vinTraces, 0);
  EXPECT_GT(others, 0);
}

// Routes the board was loaded with, not fixed, lose vias to a strategy of
// VIA REDUCE alone: closing the window then asks what becomes of them, and
// "Update Database and Exit" saves the design with the fewer vias.
TEST_F(StrategyManager, ClosingAfterAStrategysViaReductionAsksForTheRoutes) {
  auto vias = [] {
    int32_t n = 0, cursor = OM_GetFirst(DB_ViaMap());
    for (int32_t v; (v = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) != 0;) n += v > 0 ? 1 : 0;
    return n;
  };
  Press(2, 1);
  Save();
  const int32_t routed = vias();
  ASSERT_GT(routed, 0);
  U().OnShown("RTExit", [](rt::Form& f) { U().Click(static_cast<layrt::RTExit&>(f).Command1); });
  U().ClickMenu(W().M_Exit);
  ASSERT_FALSE(W().Loaded());
  ASSERT_TRUE(Start("VELMORA"));
  U().ClickMenu(W().M_BloadOptionsFixPrerouted);
  LoadBoard();
  Boxes();
  Store("VR", layrt::StrategyBytes({2, layrt::kStrategyViaReduce, 80, 1, 1, 2, 1, 1, layrt::kStrategyEnd}));
  RunStrategy("VR");
  ASSERT_EQ(Boxes(), std::vector<std::string>{"Routing Completed."});
  bool asked = false;
  U().OnShown("RTExit", [&asked](rt::Form& f) {
    asked = true;
    U().Click(static_cast<layrt::RTExit&>(f).Command3);
  });
  U().ClickMenu(W().M_Exit);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(W().Loaded());
  EXPECT_LT(vias(), routed);
}

}  // namespace
}  // namespace layrt_test
