// The board statistics on the bundled example (sizes in both units, the
// counts, per-layer segments, pad items and copper items with their totals,
// a solder-side component's pads on the mirrored layer) and the information
// window (a second text, modal dialogs, a window shrunk below its Close
// frame).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "frame/dialog_routines.h"
#include "layout/verify/layinfob.h"
#include "layout/verify/laystat.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "tests/layout/window/example_editor.h"
#include "tests/platform/kernel/design_builders.h"

namespace {

rt::User& U() { return rt::TheUser(); }

class Statistics : public layedtest::ExampleEditor {
 protected:
  // The grid's count columns (trace segments, pad items, copper items) of
  // rows 1..33, as numbers.
  using Usage = std::array<std::array<int64_t, 3>, 34>;
  Usage ReadStatistics(layed::LAYMAIN& main, std::array<std::string, 7>* labels = nullptr) {
    Usage usage{};
    U().OnShown("LAYSTAT", [&](rt::Form& f) {
      auto& d = static_cast<layed::LAYSTAT&>(f);
      for (int32_t r = 1; r <= 33; ++r)
        for (int32_t c = 2; c <= 4; ++c)
          usage[static_cast<size_t>(r)][static_cast<size_t>(c - 2)] =
              static_cast<int64_t>(rt::Val(d.F_Layer.TextMatrix(r, c)));
      if (labels != nullptr)
        for (int32_t i = 0; i <= 6; ++i) (*labels)[static_cast<size_t>(i)] = d.F_Gstat(i).Caption();
      EXPECT_EQ(d.F_Layer.TextMatrix(33, 1), "Total:");
      U().Click(d.F_Return);
    });
    U().ClickMenu(main.M_Stat);
    return usage;
  }
};

TEST_F(Statistics, TheExampleInMillimetresWithItsCountsAndTotals) {
  layed::LAYMAIN& main = StartOnExample();
  U().ClickMenu(main.M_Mm);
  const int32_t net = 1;
  const int32_t t = T_CreateTrace(0, 0, net);
  for (int32_t i = 0; i < 5; ++i)
    T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 1000000 + i * 100000, 2000000), 2, 20000);
  std::array<std::string, 7> labels;
  const Usage usage = ReadStatistics(main, &labels);
  EXPECT_EQ(labels[0], " H=100.000mm / 3.93701\"");
  EXPECT_EQ(labels[1], " V=80.000mm / 3.14961\"");
  EXPECT_EQ(labels[2], rt::Str(OM_GetCount(DB_LayCompMap())) + " ");
  EXPECT_EQ(labels[5], rt::Str(OM_GetCount(DB_ViaMap())) + " ");
  const int32_t drilled = static_cast<int32_t>(rt::Val(labels[4]));
  EXPECT_EQ(labels[6], rt::Str(drilled + OM_GetCount(DB_ViaMap())) + " ");
  EXPECT_GT(rt::Val(labels[3]), 0);
  EXPECT_EQ(usage[3][0], 4) << "four segments on layer 2";
  for (size_t c = 0; c < 3; ++c) {
    int64_t sum = 0;
    for (size_t r = 1; r <= 32; ++r) sum += usage[r][c];
    EXPECT_EQ(usage[33][c], sum) << "column " << c;
  }
  EXPECT_GT(usage[33][1], 0) << "the example's pads";
  // Inch first in inch.
  U().ClickMenu(main.M_Inches);
  ReadStatistics(main, &labels);
  EXPECT_EQ(labels[0], " H=3.93701\" / 100.000mm");
}

TEST_F(Statistics, ASolderSideComponentsPadsCountOnTheMirroredLayer) {
  layed::LAYMAIN& main = StartOnExample();
  const int32_t r1 = OM_FindName(DB_LayCompMap(), "R1");
  LayoutComponentRecord c;
  ASSERT_NE(L_ReadComponent(r1, c), 0);
  const Usage before = ReadStatistics(main);
  ASSERT_NE(L_CreateComponent(0, "R1B", c.status & ~2, c.partId, c.packageId, 1, c.x, c.y, c.rotation), 0);
  const Usage plain = ReadStatistics(main);
  ASSERT_NE(L_CreateComponent(0, "R1C", c.status | 2, c.partId, c.packageId, 1, c.x, c.y, c.rotation), 0);
  const Usage mirrored = ReadStatistics(main);
  const int64_t on2 = plain[3][1] - before[3][1], on29 = plain[30][1] - before[30][1];
  EXPECT_GT(on2 + on29, 0);
  EXPECT_EQ(mirrored[3][1] - plain[3][1], on29);
  EXPECT_EQ(mirrored[30][1] - plain[30][1], on2);
}

// A trace's segments as the layer they start on has them: an arc between
// two vertices is one segment.
TEST_F(Statistics, AnArcIsOneTraceSegment) {
  layed::LAYMAIN& main = StartOnExample();
  const Usage before = ReadStatistics(main);
  const int32_t t = T_CreateTrace(0, 0, 1);
  const int32_t points[][3] = {{1000000, 2000000, 3}, {2000000, 2000000, 3}, {2500000, 2500000, 4}};
  for (const auto& p : points)
    T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, p[0], p[1]), p[2], 20000);
  // A quarter circle about (2,000,000, 2,500,000) from the second vertex to the third.
  ASSERT_NE(T_InsertArcRecord(t, 3, 0, 0, 500000, 500000), 0);
  const Usage after = ReadStatistics(main);
  EXPECT_EQ(after[4][0] - before[4][0], 2) << "a straight segment and the arc on layer 3";
  EXPECT_EQ(after[5][0], before[5][0]) << "the last vertex starts no segment";
  EXPECT_EQ(after[33][0] - before[33][0], 2);
}

// A surface pad's items on the inner layers and the solder side reach no
// film (the copper writers and the clearance check leave them out), so the
// pad items there stay as they were; a drilled pad's do count.
TEST_F(Statistics, ASurfacePadCountsOnlyOnTheOuterLayerOfItsSide) {
  layed::LAYMAIN& main = StartOnExample();
  const Usage before = ReadStatistics(main);
  const auto addItems = [](const char* package, std::initializer_list<int32_t> layers) {
    const int32_t stack = OM_Object(S_SymbolPadStackMap(OM_FindName(DB_SymbMap(), package)), 1);
    PadStackRecord pad;
    EXPECT_NE(S_ReadPadStack(stack, pad), 0) << package;
    for (const int32_t layer : layers)
      EXPECT_NO_FATAL_FAILURE(AddPadDisc(stack, static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer), 50000));
    return pad.holeDiameter;
  };
  ASSERT_EQ(addItems("SOIC14", {3, 15, 29}), 0);
  const Usage surface = ReadStatistics(main);
  EXPECT_EQ(surface, before);
  ASSERT_GT(addItems("DIP14", {15}), 0);
  const Usage drilled = ReadStatistics(main);
  EXPECT_GT(drilled[16][1], before[16][1]);
  EXPECT_EQ(drilled[33][1] - before[33][1], drilled[16][1] - before[16][1]);
}

TEST_F(Statistics, TheInformationWindowKeepsItsPlaceAndBearsBeingShrunk) {
  StartOnExample();
  frame::ShowInfoText("first", 0, 0);
  layed::LAYINFOB& info = rt::Default<layed::LAYINFOB>();
  info.Move(600, 900, 8000, 7000);
  frame::ShowInfoText("second\r\nreport", 0, 0);
  EXPECT_EQ(info.F_TxtBuffer.Text(), "second\r\nreport");
  EXPECT_EQ((std::array<float, 4>{info.Left(), info.Top(), info.Width(), info.Height()}),
            (std::array<float, 4>{600, 900, 8000, 7000}));
  // The text fills the window above the Close frame.
  EXPECT_FLOAT_EQ(info.F_TxtBuffer.Height() + info.F_FClose.Height(), info.ScaleHeight());
  const float textTop = info.F_TxtBuffer.Top(), frameTop = info.F_FClose.Top();
  rt::ClearUnhandledErrors();
  U().Resize(info, 3000, 300);
  EXPECT_TRUE(rt::UnhandledErrors().empty());
  EXPECT_EQ(info.F_TxtBuffer.Top(), textTop);
  EXPECT_EQ(info.F_FClose.Top(), frameTop) << "the frame keeps the place set before the failing step";
  // A modal dialog hides it, and it stays hidden.
  U().OnShown("LAYSTAT", [](rt::Form& f) { U().Click(static_cast<layed::LAYSTAT&>(f).F_Return); });
  U().ClickMenu(rt::Default<layed::LAYMAIN>().M_Stat);
  EXPECT_FALSE(info.Visible());
}

}  // namespace
