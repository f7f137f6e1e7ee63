// The net parameter table on the example board: selecting nets by pattern and
// class, editing widths on a block of rows, the layers window of the current
// net and the fixing of routed pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/project.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/strategies/dialogs/rtnets.h"
#include "router/strategies/dialogs/rtsetlay.h"
#include "router/strategies/dialogs/rtvpairs.h"
#include "tests/router/strategies/dialogs/dialog_fixture.h"

namespace {

namespace engine = layrt::engine;

// Drives the net parameter dialog as a user would and compares what its table shows with what the
// routing engine holds for the same row. Each test starts with the example board loaded; a test
// that renames or deletes something in the design loads the board again, so that the engine takes
// the change over. Edits reach the engine while the dialog is open, and closing with Accept or
// Cancel decides whether a width or layer change stays. The pairs and layers windows follow the
// table's current net and are unloaded with the dialog.
class NetTable : public layrt_test::RouterDialogs {
 protected:
  // The router window is disabled while the dialog shows, so a test closes the dialog before it
  // presses the toolbar again.
  static layrt::RtNetsDialog& Open() {
    Press(0, 6);
    layrt::RtNetsDialog& d = rt::Default<layrt::RtNetsDialog>();
    EXPECT_TRUE(d.Visible());
    EXPECT_FALSE(W().Enabled());
    return d;
  }
  // The pattern typed into the Name column and applied with Enter.
  static void Select(layrt::RtNetsDialog& d, const std::string& pattern) {
    // Row 0 is the header; a click on the first net row puts the entry box on the Name column,
    // where typed text is a pattern.
    U().GridClick(d.NetTbl, 1, 0);
    TypeAndEnter(d.DataBox, pattern);
  }
  // Compares whole names and gives 0 when no net matches, which the rename calls would then fail
  // on.
  static int32_t NetId(const std::string& name) {
    int32_t cursor = OM_GetFirst(DB_NetMap());
    for (int32_t id; (id = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) != 0;)
      if (O_GetName(OM_Object(DB_NetMap(), id)) == name) return id;
    return 0;
  }
  static int32_t Selected(layrt::RtNetsDialog& d) { return std::stoi(d.SelectedNumber.Caption()); }
  static int32_t RowWidth(int32_t position) { return Row(position).width; }
  static int32_t RowVia(int32_t position) { return Row(position).via; }
  struct RowData {
    int32_t width = 0, via = 0;
    int16_t power = 0;
  };
  // Reads the row from the engine, not from the grid, so a test can tell a changed cell text from
  // a changed net. Positions count from 1, like the grid's net rows.
  static RowData Row(int32_t position) {
    std::array<char, engine::kEngineNameBytes> name{};
    int32_t enabled = 0;
    int16_t fanout = 0;
    RowData row;
    engine::LRT_GetNetsRowData(position, name.data(), &enabled, &row.width, &row.via, &row.power, &fanout);
    return row;
  }
};

TEST_F(NetTable, PatternsSelectNets) {
  // A net whose name holds a wildcard character.
  ASSERT_NE(O_Rename(OM_Object(DB_NetMap(), NetId("EN_N")), "RESET#"), 0);
  LoadBoard();
  layrt::RtNetsDialog& d = Open();
  const int32_t all = std::stoi(d.NetNumber.Caption());
  EXPECT_EQ(Selected(d), all);
  Select(d, "   ");
  EXPECT_EQ(Selected(d), all) << "blanks select like *";
  Select(d, "VCC");
  EXPECT_EQ(Selected(d), 1);
  // The entry adds its * to the text in the box, VCC becoming VCC*, and stores the pattern; the
  // selection waits for Enter, as the SENSE case below shows.
  U().Choose(d.DataBox, "* - Symbols");
  EXPECT_EQ(d.DataBox.Text(), "VCC*");
  EXPECT_EQ(layrt::Settings().netPattern, "VCC*");
  EXPECT_EQ(Selected(d), 1) << "a wildcard entry selects nothing yet";
  Select(d, "SENSE");
  U().Choose(d.DataBox, "* - Symbols");
  U().Keys("~");
  EXPECT_EQ(Selected(d), 4);
  // The Type column filters the selection by class.
  U().GridClick(d.NetTbl, 1, 1);
  // Unlike a pattern, a class takes effect as soon as it is chosen. With nothing selected the
  // table still keeps one row under its header, which the next click needs to reach the Type
  // column.
  U().Choose(d.DataBox, "Power");
  EXPECT_EQ(Selected(d), 0);
  EXPECT_EQ(d.NetTbl.Rows(), 2);
  U().GridClick(d.NetTbl, 1, 1);
  U().Choose(d.DataBox, "Any");
  EXPECT_EQ(Selected(d), 4);
  // A double-clicked name selects its net, unless it holds a wildcard.
  Select(d, "*");
  // RESET# ends with 0 nets because its # is read as a wildcard in the pattern and does not match
  // the name's own #.
  for (const char* name : {"CLK_N", "RESET#"}) {
    int32_t row = 1;
    while (row < d.NetTbl.Rows() && d.NetTbl.TextMatrix(row, 0) != name) ++row;
    ASSERT_LT(row, d.NetTbl.Rows()) << name;
    U().GridDblClick(d.NetTbl, row, 0);
    U().Keys("~");
    EXPECT_EQ(Selected(d), std::string(name) == "CLK_N" ? 1 : 0) << name;
    Select(d, "*");
  }
  U().Click(d.ButCancel);
  EXPECT_TRUE(W().Enabled());
}

// Names as long as the kernel keeps them (far beyond 50 characters) reach
// the table and the pairs window whole.
TEST_F(NetTable, LongNetAndComponentNamesAreShownWhole) {
  const std::string net(200, 'N'), component(200, 'C');
  const int32_t id = NetId("EN_N");
  ASSERT_GT(id, 0);
  ASSERT_NE(O_Rename(OM_Object(DB_NetMap(), id), net.c_str()), 0);
  // The component is reached through the net's first node, so it is certain to be an end of one of
  // this net's connections.
  const int32_t map = N_NodeMap(id);
  int32_t cursor = OM_GetFirst(map);
  NodeRecord node;
  ASSERT_EQ(N_ReadNode(id, OM_SearchMask(map, cursor, 0, 0), node), 1);
  ASSERT_NE(O_Rename(L_Component(node.layoutComponentId), component.c_str()), 0);
  LoadBoard();
  layrt::RtNetsDialog& d = Open();
  Select(d, "NNN*");
  ASSERT_EQ(Selected(d), 1);
  EXPECT_EQ(d.NetTbl.TextMatrix(1, 0), net);
  U().Click(d.BuPaiers);
  const layrt::RTVPairs& pairs = rt::Default<layrt::RTVPairs>();
  EXPECT_EQ(pairs.NetName.Caption(), net);
  // Columns 0 and 2 name the components at the two ends of a pair; the renamed one may stand at
  // either.
  std::vector<std::string> ends;
  for (int32_t k = 1; k < pairs.PairsTbl.Rows(); ++k)
    for (int32_t c : {0, 2}) ends.push_back(pairs.PairsTbl.TextMatrix(k, c));
  EXPECT_NE(std::find(ends.begin(), ends.end(), component), ends.end());
  U().Click(d.ButCancel);
}

TEST_F(NetTable, WidthsOnABlockOfRows) {
  U().ClickMenu(W().M_Mm);
  layrt::RtNetsDialog& d = Open();
  // Taken before the edit, to show that the row just below the dragged block keeps its width.
  const int32_t fourth = RowWidth(4);
  U().GridDrag(d.NetTbl, 1, 3, 3, 3);
  EXPECT_EQ(d.NetTbl.SelStartCol(), 3);
  // A comma serves as the decimal sign. The engine counts 100000 units to the millimetre, so 0,5
  // becomes 50000.
  TypeAndEnter(d.DataBox, "0,5");
  for (int32_t r = 1; r <= 3; ++r) {
    EXPECT_EQ(d.NetTbl.TextMatrix(r, 3), "0.500mm") << r;
    EXPECT_EQ(RowWidth(r), 50000) << r;
  }
  EXPECT_EQ(RowWidth(4), fourth);
  // The last value is above zero but is only 0.4 of an engine unit. Each refusal beeps once and
  // leaves both the cell and the engine at the last good width.
  for (const char* refused : {"0", "-1", "50.81", "x", "0.000004"}) {
    SCOPED_TRACE(refused);
    const size_t beeps = Beeps();
    TypeAndEnter(d.DataBox, refused);
    EXPECT_EQ(Beeps() - beeps, 1u);
    EXPECT_EQ(d.NetTbl.TextMatrix(2, 3), "0.500mm");
    EXPECT_EQ(RowWidth(2), 50000);
  }
  // A listed width is sent as the table's value, not as its shown text.
  U().Choose(d.DataBox, 1);
  // 20320 units are 0.2032mm, shown as 0.203mm; reading the shown text back would give 20300.
  EXPECT_EQ(RowWidth(1), 20320);
  EXPECT_EQ(d.NetTbl.TextMatrix(3, 3), "0.203mm");
  // Cancel: the next opening shows the nets as they were.
  U().Click(d.ButCancel);
  Open();
  EXPECT_NE(RowWidth(1), 20320);
  U().Click(rt::Default<layrt::RtNetsDialog>().ButCancel);
}

TEST_F(NetTable, AViaTypeTheDesignDoesNotHoldIsRefusedAndTheCellsKeepTheirVia) {
  // The example without its via pad stack 5, its board loaded again.
  ASSERT_NE(OM_Delete(DB_PadStackMap(), 5), 0);
  LoadBoard();
  layrt::RtNetsDialog& d = Open();
  U().GridDrag(d.NetTbl, 1, 4, 3, 4);
  // Gives the three rows a known via first, so that the refused choice has a definite value to
  // fall back to.
  U().Choose(d.DataBox, "#2");
  Boxes();
  // The answer is set up before the choice, since the message box comes up while the choice is
  // being handled.
  U().AnswerBox(rt::vbOK, "Invalid type of Via.");
  U().Choose(d.DataBox, "#5");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid type of Via.\nErrorCode =  401 ErrorFunc = 324"});
  for (int32_t r = 1; r <= 3; ++r) {
    EXPECT_EQ(d.NetTbl.TextMatrix(r, 4), "#2") << r;
    EXPECT_EQ(RowVia(r), 2) << r;
  }
  EXPECT_EQ(d.DataBox.Text(), "#2");
  // Accepted and routed: every via saved has its pad stack.
  U().Click(d.ButAccept);
  // Vias are checked in the saved design, so the order is accept, route, save, then read.
  Press(2, 1);
  Save();
  ExpectSavedViasOfTheDesignsPadStacks();
}

TEST_F(NetTable, AViaTheDesignHasLostSinceIsNamedAtTheReloadAndTheNetsTakeTheirClassVia) {
  layrt::RtNetsDialog& d = Open();
  U().GridDrag(d.NetTbl, 1, 4, 3, 4);
  U().Choose(d.DataBox, "#5");
  U().Click(d.ButAccept);
  // The design loses via pad stack 5, the board is loaded again.
  ASSERT_NE(OM_Delete(DB_PadStackMap(), 5), 0);
  Boxes();
  // This time the nets already carry via 5 when the board is loaded, so the message comes from the
  // load and its answer must be ready before it.
  U().AnswerBox(rt::vbOK, "Invalid type of Via.");
  LoadBoard();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid type of Via.\nErrorCode =  401 ErrorFunc = 324"});
  Open();
  for (int32_t r = 1; r <= 3; ++r) {
    const RowData row = Row(r);
    // The replacement depends on the net's class: power nets take the power via setting, the
    // others the signal via setting.
    EXPECT_EQ(row.via, row.power ? layrt::Settings().powerVia : layrt::Settings().signalVia) << r;
  }
  U().Click(rt::Default<layrt::RtNetsDialog>().ButCancel);
  Press(2, 1);
  Save();
  ExpectSavedViasOfTheDesignsPadStacks();
}

TEST_F(NetTable, LayersWindowOfTheCurrentNet) {
  layrt::RtNetsDialog& d = Open();
  U().Click(d.BuLayers);
  layrt::RTSetLay& layers = rt::Default<layrt::RTSetLay>();
  ASSERT_TRUE(layers.Visible());
  EXPECT_EQ(layers.LayTbl.Rows(), 3);
  // The height is 257 for each row, header included, plus 2: 773 for two layers.
  EXPECT_EQ(layers.LayTbl.Height(), 3 * 257 + 2);
  EXPECT_EQ(layers.BuClose.Width(), 950);
  EXPECT_EQ(layers.Left(), std::max(0.0f, d.Left() - layers.Width()));
  EXPECT_EQ(layers.LayTbl.TextMatrix(2, 0), "Solder Side");
  // Layer 29 forbidden for the second net, then the selection emptied.
  U().GridClick(d.NetTbl, 2, 0);
  U().GridDblClick(layers.LayTbl, 2, 1);
  EXPECT_EQ(layers.LayTbl.TextMatrix(2, 1), "No");
  std::array<int32_t, 32> flags{};
  // The flags are indexed by layer number, not by table row: row 2 of the window is layer 29, and
  // 0 means forbidden.
  engine::LRT_GetLayers(2, flags.data());
  EXPECT_EQ(flags[29], 0);
  Select(d, "NONE");
  EXPECT_EQ(layers.LayTbl.TextMatrix(1, 1), "") << "no net: an empty window";
  U().GridDblClick(layers.LayTbl, 1, 1);
  EXPECT_EQ(layers.LayTbl.TextMatrix(1, 1), "");
  U().Click(d.ButCancel);
  EXPECT_FALSE(layers.Loaded());
  // Twelve routing layers scroll in a taller window with a wider button.
  layrt::RouterSettings& s = layrt::Settings();
  // Ten more layers with a direction make twelve, so 13 rows with the header. The height stops at
  // eight rows, 8 * 257 + 2 = 2058, and the rest scroll.
  for (int32_t layer = 3; layer <= 12; ++layer) s.direction[static_cast<size_t>(layer)] = 1;
  layrt::RtNetsDialog& again = Open();
  EXPECT_FALSE(layrt::NetDialog().LayersWindowShown);
  U().Click(again.BuLayers);
  EXPECT_EQ(layers.LayTbl.Rows(), 13);
  EXPECT_EQ(layers.LayTbl.Height(), 2058);
  EXPECT_EQ(layers.BuClose.Width(), 1200);
  U().Click(again.BuLayers);
  EXPECT_FALSE(layers.Loaded());
  // Accept, not Cancel, so that a layer change left over from the cancelled dialog would be kept
  // and show up in the flags.
  U().Click(again.ButAccept);
  engine::LRT_GetLayers(2, flags.data());
  EXPECT_EQ(flags[29], 1) << "the cancelled dialog's layer change was dropped";
}

// The pairs window lists each connection of the net once, as the unrouted
// list names them before routing, and fixing one fixes that one alone.
TEST_F(NetTable, PairsAreTheNetsConnectionsEachOnce) {
  std::string list(16000, '\0');
  ASSERT_NE(engine::LRT_GetUR(list.data()), 0);
  std::multiset<std::string> unrouted;
  // Going through c_str() ends the text at its first null, leaving out the unused rest of the
  // buffer. Each line then loses the four characters of "VIN " and its closing carriage return,
  // five in all.
  std::istringstream lines(list.c_str());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("VIN ", 0) == 0) unrouted.insert(line.substr(4, line.size() - 5));  // no CR
  ASSERT_EQ(unrouted.size(), 4u);
  layrt::RtNetsDialog& d = Open();
  Select(d, "VIN");
  U().Click(d.BuPaiers);
  layrt::RTVPairs& pairs = rt::Default<layrt::RTVPairs>();
  const auto shown = [&pairs] {
    // A multiset keeps repeats, so a connection listed twice would not compare equal to the
    // unrouted list.
    std::multiset<std::string> rows;
    for (int32_t k = 1; k < pairs.PairsTbl.Rows(); ++k)
      rows.insert(pairs.PairsTbl.TextMatrix(k, 0) + "," + pairs.PairsTbl.TextMatrix(k, 1) + " - " +
                  pairs.PairsTbl.TextMatrix(k, 2) + "," + pairs.PairsTbl.TextMatrix(k, 3));
    return rows;
  };
  EXPECT_EQ(pairs.PairsNum.Caption(), "4");
  EXPECT_EQ(shown(), unrouted);
  U().Click(d.ButCancel);

  Press(2, 1);
  layrt::RtNetsDialog& again = Open();
  Select(again, "VIN");
  U().Click(again.BuPaiers);
  ASSERT_EQ(pairs.PairsTbl.TextMatrix(1, 5), "Yes");
  // Column 4 tells whether a pair is fixed and column 5 whether it is routed; the double click
  // goes to a pair just seen to be routed.
  U().GridDblClick(pairs.PairsTbl, 1, 4);
  Select(again, "VIN");  // shown afresh from the engine
  int32_t fixed = 0;
  for (int32_t k = 1; k < pairs.PairsTbl.Rows(); ++k)
    fixed += pairs.PairsTbl.TextMatrix(k, 4) == "Yes" ? 1 : 0;
  EXPECT_EQ(fixed, 1);
  const std::multiset<std::string> rows = shown();
  EXPECT_EQ(rows.size(), std::set<std::string>(rows.begin(), rows.end()).size());
  U().Click(again.ButCancel);
}

TEST_F(NetTable, AFixedPairSurvivesCancel) {
  Press(2, 1);
  layrt::RtNetsDialog& d = Open();
  U().Click(d.BuPaiers);
  layrt::RTVPairs& pairs = rt::Default<layrt::RTVPairs>();
  int32_t row = 0, net = 1;
  // The loop still counts net up after the row is found, so the net found is net - 1: a hit on row
  // 1 leaves net at 2.
  for (; net < d.NetTbl.Rows() && row == 0; ++net) {
    U().GridClick(d.NetTbl, net, 0);
    for (int32_t k = 1; k < pairs.PairsTbl.Rows(); ++k)
      if (pairs.PairsTbl.TextMatrix(k, 5) == "Yes") {
        row = k;
        break;
      }
  }
  ASSERT_GT(row, 0) << "no routed pair";
  EXPECT_EQ(pairs.NetName.Caption(), d.NetTbl.TextMatrix(net - 1, 0));
  EXPECT_EQ(pairs.PairsTbl.TextMatrix(row, 4), "No");
  U().GridDblClick(pairs.PairsTbl, row, 4);
  EXPECT_EQ(pairs.PairsTbl.TextMatrix(row, 4), "Yes");
  // Fixing a pair takes effect in the engine at once and is not undone by Cancel, unlike the
  // widths and layers edited in the same dialog.
  U().Click(d.ButCancel);
  EXPECT_FALSE(pairs.Loaded());
  layrt::RtNetsDialog& again = Open();
  U().GridClick(again.NetTbl, net - 1, 0);
  U().Click(again.BuPaiers);
  EXPECT_EQ(pairs.PairsTbl.TextMatrix(row, 4), "Yes");
  U().Click(again.ButCancel);
}

}  // namespace
