// Segment readouts, the trace-layer check and width changes of marked records.
#include "layout/data/trace_changes.h"

#include <gtest/gtest.h>

#include "frame/messages.h"
#include "layout/data/board.h"
#include "layout/data/trace_records.h"
#include "layout/data/via_padstacks.h"
#include "tests/layout/data/data_fixture.h"

namespace {

// Traces are built record by record on one net, and the functions are then called with a trace id
// and record indices that count from 1. Arcs take an index of their own between the two vertices
// they join, so the tests place them on purpose where an index or a width could be mistaken. The
// readouts depend on the display unit and the layer check on the current layer, both global
// settings that the tests set just before the call.
class TraceChanges : public layedtest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    frame::SetNumberFormats();
    layed::EnsureDefaultViaPadstacks();
    net_ = N_CreateNet(0, 0, "N1");
  }
  int32_t Bend(int32_t x, int32_t y) {
    const int32_t id = GetFreeID(KRN_HEAP_BEND_POINTS);
    T_CreateBendPoint(id, 1, x, y);
    return id;
  }
  int32_t Via(int32_t type, int32_t x, int32_t y) {
    int32_t error = 0, via = 0;
    layed::CreateVia(error, via, layed::kThroughViaStatus, type, layed::kThroughViaLayers, x, y);
    return via;
  }
  int32_t net_ = 0;
};

TEST_F(TraceChanges, SegmentLengthsReadInTheDisplayUnit) {
  const int32_t t = T_CreateTrace(1, 1, net_);
  T_InsertRecord(t, -1, KRN_REC_BEND, Bend(0, 0), 2, 2540);
  T_InsertRecord(t, -1, KRN_REC_BEND, Bend(300000, 400000), 2, 2540);
  // The quarter circle of radius 254,000 about (746,000, 254,000).
  T_InsertRecord(t, -1, KRN_REC_BEND, Bend(746000, 0), 2, 2540);
  // The arc becomes record 4, between the vertices 3 and 5.
  T_InsertArcRecord(t, -1, 0x10, 0, 254000, 254000);
  T_InsertRecord(t, -1, KRN_REC_BEND, Bend(1000000, 254000), 2, 2540);
  frame::Startup().displayUnit = 0;
  // The segment from 0,0 to 300,000,400,000 is 500,000 long. At 2,540,000 units to the inch that
  // reads 0.19685, and at 100,000 to the millimetre 5.000.
  EXPECT_EQ(layed::FormatSegmentLength(t, 1, 2), "Ls:0.19685\"");
  // A quarter circle of radius 254,000 is 254,000 x pi / 2, about 398,982 units, which gives
  // 0.15708 inches or 3.990 mm.
  EXPECT_EQ(layed::FormatSegmentLength(t, 3, 4), "La:0.15708\"");
  EXPECT_EQ(layed::FormatSegmentLength(t, 5, 6), "");  // the last record
  frame::Startup().displayUnit = 1;
  EXPECT_EQ(layed::FormatSegmentLength(t, 1, 2), "Ls:5.000mm");
  EXPECT_EQ(layed::FormatSegmentLength(t, 3, 4), "La:3.990mm");
}

TEST_F(TraceChanges, ViaTypesAreMarkedStartAndEnd) {
  const int32_t t = T_CreateTrace(1, 1, net_);
  T_InsertRecord(t, -1, KRN_REC_VIA, Via(2, 0, 0), 2, 2540);
  T_InsertRecord(t, -1, KRN_REC_BEND, Bend(50, 0), 2, 2540);
  T_InsertRecord(t, -1, KRN_REC_VIA, Via(1, 100, 0), 2, 2540);
  EXPECT_EQ(layed::FormatViaTypes(t, 1, 3), " Vs#2 Ve#1");
  // Record 2 is a bend, so the start has no via type and only the end is shown.
  EXPECT_EQ(layed::FormatViaTypes(t, 2, 3), " Ve#1");
  // There is no trace 99, and the readout is then empty.
  EXPECT_EQ(layed::FormatViaTypes(99, 1, 3), "");
}

TEST_F(TraceChanges, OnlyLayers2To29AreTraceLayers) {
  for (const auto& [layer, refused] :
       {std::pair{2, false}, {29, false}, {0, true}, {1, true}, {30, true}, {31, true}}) {
    frame::Startup().currentLayers[0] = layer;
    layed::View().layerSide = 0;
    int32_t error = 0;
    // Boxes add up over the loop, so each case is measured against the count before its call.
    const size_t boxes = Boxes().size();
    layed::CheckTraceLayer(error);
    EXPECT_EQ(error, refused ? 1 : 0) << layer;
    EXPECT_EQ(Boxes().size(), boxes + (refused ? 1 : 0)) << layer;
  }
  // The last layer tried, 31, is refused, so the latest box is a refusal.
  EXPECT_NE(Boxes().back().find(" is Not Trace Layer!"), std::string::npos);
}

TEST_F(TraceChanges, AMarkFoundOnlyOnAnArcChangesNothingButGoes) {
  const int32_t t = T_CreateTrace(1, 1, net_);
  T_InsertRecord(t, -1, KRN_REC_BEND, Bend(0, 0), 2, 2540);
  T_InsertArcRecord(t, -1, 0x10, 0, 100, 100);
  T_InsertRecord(t, -1, KRN_REC_BEND, Bend(100, 100), 2, 2540);
  T_MaskRecord(t, 2, 512, 512);
  // The first argument picks the value: 0 sets the width, 1 the gap. An arc's width field reads
  // 100, one of the figures it was inserted with, so writing 9999 there would change the arc's
  // shape; the mark 512 is cleared all the same.
  layed::SetMarkedRecordsWidthGap(0, t, 512, 9999);
  for (int32_t i = 1; i <= 3; ++i) {
    TraceVertexRecord r;
    T_ReadRecord(t, i, r);
    EXPECT_EQ(r.flags & 512, 0);
    EXPECT_EQ(r.width, i == 2 ? 100 : 2540);
  }
  T_MaskRecord(t, 1, 512, 512);
  layed::SetMarkedRecordsWidthGap(1, t, 512, 777);
  TraceVertexRecord r;
  T_ReadRecord(t, 1, r);
  EXPECT_EQ(std::pair(r.gap, r.flags & 512), std::pair(777, 0));
}

}  // namespace
