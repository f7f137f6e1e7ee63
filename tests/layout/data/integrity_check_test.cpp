// The integrity diagnostics and autofix over a design with one broken
// reference of each kind: what it removes, what it keeps, the report, and
// that it always ends when the kernel refuses a deletion.
#include "layout/data/integrity_check.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "layout/data/board.h"
#include "layout/data/trace_records.h"
#include "layout/dialogs/outline_writer.h"
#include "tests/layout/data/data_fixture.h"

namespace layedtest {
namespace {

// Nets GND, SIG, DUP and EMPTY; GND's node and DUP's hold the same pad; SIG
// has a node on a missing component and one on a missing pad; traces with
// one record, a missing via, a node the netlist step removes, and a sound
// one; a wire to a missing junction, a bus wire and a sound wire; a via of
// pad stack 99.
class IntegrityCheck : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Open("tests/fixtures/layout/broken_references.json");
    layed::EnsureDefaultViaPadstacks();
  }
};

constexpr const char* kFirstReport =
    "Integrity Diagnostics and Autofix\r\n"
    "\r\n"
    "1. Checking Netlist\r\n"
    "Duplicated Lay.Node: GND U1 2/ 1\r\n"
    "GND faulty node removed\r\n"
    "GND empty net removed\r\n"
    "SIG faulty node removed\r\n"
    "Can't read pin: SIG U1 99/ 4\r\n"
    "SIG faulty node removed\r\n"
    "EMPTY empty net removed\r\n"
    "\r\n"
    "Netlist - Error(s) Discovered and Fixed\r\n"
    "\r\n"
    "2. Checking Traces\r\n"
    "Trace of Net SIG only one record faulty trace removed\r\n"
    "Trace of Net SIG reference to not existing via faulty trace removed\r\n"
    "Trace of Net SIG reference to not existing node faulty trace removed\r\n"
    "\r\n"
    "Traces - Error(s) Discovered and Fixed\r\n"
    "\r\n"
    "3. Checking Wires\r\n"
    "Wire of Net SIG reference to not existing junction point faulty wire removed\r\n"
    "\r\n"
    "Wires - Error(s) Discovered and Fixed\r\n"
    "\r\n"
    "4. Checking Vias\r\n"
    "Via id: 2 Padstack Id: 99\r\n"
    "Usage of Via Padstacks\r\n"
    "1 unknown padstack\r\n"
    "1 #1\r\n"
    "0 #2\r\n"
    "0 #3\r\n"
    "0 #4\r\n"
    "0 #5\r\n"
    "0 #6\r\n"
    "0 #7\r\n"
    "\r\n"
    "Vias - Error(s) Discovered and Fixed\r\n";

TEST_F(IntegrityCheck, RepairsEveryBrokenReferenceAndReportsItStepByStep) {
  EXPECT_EQ(layed::IntegrityCheck(), kFirstReport);

  // The net examined first lost the shared pad; the other keeps it.
  EXPECT_EQ(N_Net(1), 0);
  EXPECT_NE(N_Node(3, 6), 0);
  EXPECT_EQ(N_Net(4), 0);
  EXPECT_NE(N_Node(2, 2), 0);
  for (int32_t node : {3, 4}) EXPECT_EQ(N_Node(2, node), 0) << node;
  for (int32_t trace : {1, 2, 4}) EXPECT_EQ(T_Trace(trace), 0) << trace;
  EXPECT_NE(T_Trace(3), 0);
  EXPECT_EQ(B_Branch(1), 0);
  EXPECT_NE(B_Branch(2), 0);  // a bus wire is never examined
  EXPECT_NE(B_Branch(3), 0);
  ViaRecord via;
  ASSERT_EQ(V_ReadVia(2, via), 1);
  EXPECT_EQ(via.padStack, 1);
  // No run mark is left behind.
  EXPECT_EQ(OM_FindMask(DB_NetMap(), 256, 256), 0);
  EXPECT_EQ(OM_FindMask(DB_TraceMap(), 1024, 1024), 0);
  EXPECT_EQ(OM_FindMask(DB_BranchMap(), 1024, 1024), 0);

  // A second run finds nothing more.
  const std::string second = layed::IntegrityCheck();
  for (const char* line : {"Netlist - OK\r\n", "Traces - OK\r\n", "Wires - OK\r\n", "Vias - OK\r\n",
                           "0 unknown padstack\r\n2 #1\r\n"})
    EXPECT_NE(second.find(line), std::string::npos) << line;
}

// A pin held by a node of SIG that a trace and wires end on, and, on one
// side of the node, also by DUP's node that nothing ends on: DUP's node is
// the duplicate, although SIG is examined first; SIG keeps its node and its
// copper. DUP's node loses that side; on the schematic side it keeps its
// own pad 2 (GND's node on it went first).
TEST_F(IntegrityCheck, APinInTwoNetsStaysWithTheNetWiredToIt) {
  struct Case {
    int32_t view;  // the side on which DUP's node takes SIG's pin
    const char* line;
    bool dupKept;
  };
  const Case cases[] = {{1, "Duplicated Lay.Node: DUP U1 1/ 6\r\nDUP faulty node removed\r\n", false},
                        {0, "Duplicated Sch.Node: DUP U1/1 1/ 6\r\nEMPTY empty net removed\r\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Open("tests/fixtures/layout/broken_references.json");
    N_SetNodeView(c.view);
    ASSERT_NE(N_ChangeNode(3, 6, 1, 1), 0);
    const std::string report = layed::IntegrityCheck();
    EXPECT_NE(report.find(c.line), std::string::npos) << report;
    NodeRecord dup;
    EXPECT_EQ(N_ReadNode(3, 6, dup), c.dupKept ? 1 : 0);
    if (c.dupKept) {
      EXPECT_EQ(dup.schComponentId, 0);
      EXPECT_EQ(dup.layoutEntry, 2);
    }
    EXPECT_NE(N_Node(2, 2), 0);
    EXPECT_NE(T_Trace(3), 0);
    EXPECT_NE(B_Branch(3), 0);
  }
}

// SIG's node 2 ties the gate pin U1/1 to U1's pad 1, where trace 3 ends;
// its schematic side goes bad: DUP's node takes the same gate pin (no wire
// ends on either), or the entry is one the gate lacks. Only that side is
// cleared: the node keeps its pad and the trace stays.
TEST_F(IntegrityCheck, ABadSchematicSideLeavesThePadAndItsCopper) {
  struct Case {
    int32_t net, node, entry;  // the node given gate U1/1's entry
    const char* line;
  };
  const Case cases[] = {{3, 6, 1, "Duplicated Sch.Node: SIG U1/1 1/ 2\r\n\r\n"},
                        {2, 2, 99, "Can't read entry: SIG U1/1 99/ 2\r\n\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Open("tests/fixtures/layout/broken_references.json");
    layed::IntegrityCheck();
    ASSERT_NE(OM_Delete(DB_BranchMap(), 3), 0);
    N_SetNodeView(0);
    ASSERT_NE(N_ChangeNode(c.net, c.node, 1, c.entry), 0);
    std::string report = layed::IntegrityCheck();
    EXPECT_NE(report.find(std::string("1. Checking Netlist\r\n") + c.line + "Netlist - Error(s)"),
              std::string::npos)
        << report;
    EXPECT_NE(T_Trace(3), 0);
    NodeRecord node;
    ASSERT_EQ(N_ReadNode(2, 2, node), 1);
    EXPECT_EQ(node.schComponentId, 0);
    EXPECT_EQ(node.layoutComponentId, 1);
    EXPECT_EQ(node.layoutEntry, 1);
    report = layed::IntegrityCheck();
    EXPECT_NE(report.find("Netlist - OK\r\n\r\n2. Checking Traces\r\n\r\nTraces - OK\r\n"), std::string::npos)
        << report;
  }
}

// A design saved while a command had its marks on a net (0x400 is the
// check's own for a second holder of a pin): reopened, the check finds the
// sound nodes sound and removes none, even where nothing is wired to them.
TEST_F(IntegrityCheck, ANetSavedWithACommandsMarksLosesNoNode) {
  layed::IntegrityCheck();
  OM_DeleteAll(DB_TraceMap());
  OM_DeleteAll(DB_BranchMap());
  ASSERT_NE(O_Mask(N_Net(3), 0x700, 0x700), 0);
  const std::string file = rt::testing::Fixture::TempRoot() + "/marked.json";
  ASSERT_EQ(DB_SaveDataBase(file.c_str()), 1) << DB_GetLastError();
  ASSERT_EQ(DB_LoadDataBase(file.c_str()), 1) << DB_GetLastError();
  Attach();
  const std::string report = layed::IntegrityCheck();
  EXPECT_NE(report.find("1. Checking Netlist\r\n\r\nNetlist - OK\r\n"), std::string::npos) << report;
  EXPECT_NE(N_Node(2, 2), 0);
  EXPECT_NE(N_Node(3, 6), 0);
}

// A node whose only component was deleted is removed without a reason
// line; the step still tells that it fixed something.
TEST_F(IntegrityCheck, ANodeLeftOnNoComponentIsReportedAsFixed) {
  layed::IntegrityCheck();
  ASSERT_NE(OM_Delete(DB_LayCompMap(), 1), 0);
  const std::string report = layed::IntegrityCheck();
  EXPECT_NE(report.find("1. Checking Netlist\r\nDUP faulty node removed\r\nDUP empty net removed\r\n\r\n"
                        "Netlist - Error(s) Discovered and Fixed\r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(N_Net(3), 0);
  EXPECT_NE(N_Node(2, 2), 0);  // its schematic side stays
}

// The reasons for an unreadable pad or schematic entry are the user's
// language's when the message catalogue has them.
TEST_F(IntegrityCheck, UnreadablePinsAreReportedInTheCataloguesWords) {
  const std::string catalogue = rt::testing::Fixture::TempRoot() + "/integrity.msg";
  std::ofstream(catalogue) << "1452=Eintrag unlesbar:\n1454=Pin unlesbar:\n";
  struct Catalogue {
    explicit Catalogue(const std::string& path) { ::setenv("QARTO32_MESSAGES", path.c_str(), 1); }
    ~Catalogue() { ::unsetenv("QARTO32_MESSAGES"); }
  } inUse(catalogue);
  struct Case {
    int32_t view;  // the side of SIG's node 4 whose pin is missing
    const char* line;
  };
  const Case cases[] = {{1, "Pin unlesbar: SIG U1 99/ 4\r\n"}, {0, "Eintrag unlesbar: SIG U1/1 99/ 4\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Open("tests/fixtures/layout/broken_references.json");
    N_SetNodeView(c.view);
    ASSERT_NE(N_ChangeNode(2, 4, 1, 99), 0);
    const std::string report = layed::IntegrityCheck();
    EXPECT_NE(report.find(c.line), std::string::npos) << report;
  }
}

// Nothing can be deleted: every walk still ends, and what it could not
// remove stays as it was.
TEST_F(IntegrityCheck, EndsWhenTheKernelRefusesEveryDeletion) {
  Refuse().deletions = true;
  const std::string report = layed::IntegrityCheck();
  Refuse().deletions = false;
  EXPECT_NE(report.find("Can't read pin: SIG U1 99/ 4\r\n"), std::string::npos);
  EXPECT_EQ(report.find("faulty node removed"), std::string::npos);
  EXPECT_EQ(report.find("faulty trace removed"), std::string::npos);
  EXPECT_EQ(report.find("faulty wire removed"), std::string::npos);
  EXPECT_NE(N_Node(2, 4), 0);
  EXPECT_NE(B_Branch(1), 0);
}

// A square board outline with a corner whose point is lost: corner
// (500000, 0) with its bend point deleted, or the closing corner (0, 0),
// which the first and last records share, made a via and the via deleted.
// The check, and the clean-up when the saved design is opened again, give
// the corner a bend point where it was; the outline stays whole and closed.
TEST_F(IntegrityCheck, TheBoardOutlineKeepsACornerWhosePointIsLost) {
  struct Case {
    int32_t record;  // the corner's record
    bool reopened;
    const char* line;
  };
  const Case cases[] = {
      {2, false, "Trace of Net (none) reference to not existing bend point corner restored\r\n"},
      {1, false, "Trace of Net (none) reference to not existing via corner restored\r\n"},
      {2, true, nullptr},
      {1, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record << c.reopened);
    Open("tests/fixtures/layout/broken_references.json");
    layed::EnsureDefaultViaPadstacks();
    layed::IntegrityCheck();
    ASSERT_TRUE(
        layed::WriteBoardOutlineTrace({{0, 0}, {500000, 0}, {500000, 400000}, {0, 400000}}, {}, 1.0, {}));
    TraceVertexRecord corner;
    ASSERT_EQ(T_ReadRecord(-1, c.record, corner), 1);
    const int32_t x = corner.x, y = corner.y;
    if (c.record == 1) {
      int32_t via = 0;
      layed::ReplaceBendPointByVia(corner.ref, via);
      ASSERT_NE(OM_Delete(DB_ViaMap(), via), 0);
    } else {
      layed::DeleteBendPoint(corner.ref);
    }
    std::string report;
    if (c.reopened) {
      const std::string file = rt::testing::Fixture::TempRoot() + "/lost_corner.json";
      ASSERT_EQ(DB_SaveDataBase(file.c_str()), 1) << DB_GetLastError();
      ASSERT_EQ(DB_LoadDataBase(file.c_str()), 1) << DB_GetLastError();
      Attach();
      int32_t changed = 0;
      layed::RemoveBrokenTraces(changed);
      EXPECT_EQ(changed, 1);
    } else {
      report = layed::IntegrityCheck();
      EXPECT_NE(report.find(std::string("2. Checking Traces\r\n") + c.line +
                            "\r\nTraces - Error(s) Discovered and Fixed\r\n"),
                std::string::npos)
          << report;
    }
    TraceRecord outline;
    ASSERT_EQ(T_ReadTrace(-1, outline), 1);
    ASSERT_EQ(outline.recordCount, 5);
    ASSERT_EQ(T_ReadRecord(-1, c.record, corner), 1);
    EXPECT_EQ(corner.Kind(), KRN_REC_BEND);
    BendPointRecord point;
    ASSERT_EQ(T_ReadBendPoint(corner.ref, point), 1);
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
    TraceVertexRecord first, last;
    ASSERT_EQ(T_ReadRecord(-1, 1, first), 1);
    ASSERT_EQ(T_ReadRecord(-1, 5, last), 1);
    EXPECT_EQ(last.flags & KRN_REC_VERTEX_KINDS, KRN_REC_BEND);
    EXPECT_EQ(last.ref, first.ref);
    report = layed::IntegrityCheck();
    EXPECT_NE(report.find("2. Checking Traces\r\n\r\nTraces - OK\r\n"), std::string::npos) << report;
  }
}

TEST_F(IntegrityCheck, ADesignWithoutViasStillListsTheUsage) {
  OM_DeleteAll(DB_ViaMap());
  const std::string report = layed::IntegrityCheck();
  EXPECT_NE(report.find("4. Checking Vias\r\nUsage of Via Padstacks\r\n0 unknown padstack\r\n0 #1\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("\r\n\r\nVias - OK\r\n"), std::string::npos);
}

}  // namespace
}  // namespace layedtest
