// The board's standing facts: frame, special symbols, default via pad stacks,
// via sandwiches, and burying and unburying vias.
#include "layout/data/board.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "frame/system_tables.h"
#include "layout/data/via_padstacks.h"
#include "tests/layout/data/data_fixture.h"

namespace {

using layed::Board;
using layed::Vias;
using layedtest::DataTest;
using BoardFacts = DataTest;
using BuriedVias = DataTest;
using DefaultViaPadStacks = DataTest;

// All these vias lie at the same point, 1000, 1000, so masks that differ from via to via can only
// come from the trace records, not from where a via lies.
int32_t Via(int32_t mask = KRN_VIA_THROUGH_MASK) { return V_CreateVia(0, 1, 1000, 1000, 1, mask); }

// Bit n of the mask stands for layer n: 0xC is layers 2 and 3, and 0x7FFFFFFE is layers 1 to 30.
int32_t Mask(int32_t via) {
  ViaRecord r;
  EXPECT_EQ(V_ReadVia(via, r), 1);
  return r.layerMask;
}

// The layer of a vertex is that of the segment leaving it for the next vertex. An arc's layer
// entry is ignored.
struct Vertex {
  int32_t via;  // 0: a new bend point; -1: an arc record
  int32_t layer;
};

// A trace without any mark: burying must not depend on the edit mode's marks.
void Trace(std::initializer_list<Vertex> vertices) {
  const int32_t trace = T_CreateTrace(0, 1, 0);
  // A failed assertion in this helper leaves only the helper; the calling test goes on with
  // whatever the trace holds so far.
  ASSERT_NE(trace, 0);
  // The trace is created with status 1 and this clears that bit: O_Mask takes the new value first,
  // then the bits it may change.
  O_Mask(T_Trace(trace), 0, 1);
  for (const Vertex& v : vertices) {
    if (v.via < 0) {
      ASSERT_NE(T_InsertArcRecord(trace, 0, KRN_REC_ARC, 500, 0, 500), 0);
    } else if (v.via > 0) {
      ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_VIA | 1, v.via, v.layer, 2540), 0);
    } else {
      // Each bend point is new, so two traces can meet only at a via that both of them name.
      const int32_t bend = T_CreateBendPoint(GetFreeID(1), 1, 0, 0);
      ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND | 1, bend, v.layer, 2540), 0);
    }
  }
}

TEST_F(BuriedVias, AViaSpansTheLayersOfTheSegmentsThatMeetIt) {
  const int32_t v25 = Via(), v229 = Via(), v7 = Via(), v39 = Via(), alone = Via(0xC);
  Trace({{0, 2}, {-1, 0}, {v25, 5}, {0, 5}});  // arrives over an arc on 2, leaves on 5
  Trace({{0, 29}, {v229, 2}, {0, 2}});
  Trace({{0, 7}, {v7, 7}, {0, 7}});
  // Two traces meet v39 and both count: layers 3 and 4 from the first, 4 and 9 from the second, so
  // the span is 3 to 9, or 0x3F8.
  Trace({{0, 3}, {v39, 4}, {0, 4}});
  Trace({{0, 4}, {v39, 9}, {0, 9}});
  layed::BuryVias(-1);
  // Layers 2 and 5 give bits 1 to 5, because a span that reaches layer 2 takes in layer 1 too. The
  // arc between bend point and via must not hide the segment's layer 2, or layer 5 alone would be
  // left.
  EXPECT_EQ(Mask(v25), 0x3E);
  // The other end widens in the same way: 2 to 29 becomes 1 to 30, which is the through mask
  // again.
  EXPECT_EQ(Mask(v229), 0x7FFFFFFE);
  // Both segments run on layer 7, so there is no layer change to span, and the via stays a through
  // via instead of shrinking to 0x80.
  EXPECT_EQ(Mask(v7), 0x7FFFFFFE);
  EXPECT_EQ(Mask(v39), 0x3F8);
  EXPECT_EQ(Mask(alone), 0xC);  // met by no trace
  for (const int32_t via : {v25, v229, v7, v39}) EXPECT_EQ(O_GetStatus(V_Via(via)) & 256, 0);

  // Unburying does not look at the traces: even the via that no trace meets goes from 0xC to the
  // through mask.
  layed::BuryVias(0);
  for (const int32_t via : {v25, v229, v7, v39, alone}) EXPECT_EQ(Mask(via), 0x7FFFFFFE);
}

// A via made at a layer change reports its automatic setting as 256 of its
// status: burying spans it by its segments alone, as any via, and neither
// burying nor unburying drops the setting.
TEST_F(BuriedVias, AnAutomaticViaIsSpannedAndKeepsItsSetting) {
  const int32_t automatic = V_CreateVia(0, 256 | 1, 1000, 1000, 1, KRN_VIA_THROUGH_MASK);
  ASSERT_NE(automatic, 0);
  Trace({{0, 3}, {automatic, 4}, {0, 4}});
  const auto status = [automatic] {
    ViaRecord r;
    EXPECT_EQ(V_ReadVia(automatic, r), 1);
    return r.status;
  };
  layed::BuryVias(-1);
  // Layers 3 and 4 are 8 + 16 = 0x18. Neither is 2 or 29, so the span is not widened.
  EXPECT_EQ(Mask(automatic), 0x18);
  EXPECT_EQ(status(), 256 | 1);
  layed::BuryVias(0);
  EXPECT_EQ(Mask(automatic), 0x7FFFFFFE);
  EXPECT_EQ(status(), 256 | 1);
}

TEST_F(BuriedVias, SandwichesAreTheDistinctBuriedMasksAscending) {
  // The second 0x3C must collapse into the first, and the through mask is no sandwich. Entry 0 of
  // the list stays 0, so that sandwich numbers start at 1.
  for (const int32_t mask : {0x3C, 0x7FFFFFFE, 0xC, 0x3C}) Via(mask);
  layed::CollectViaSpans();
  EXPECT_EQ(Vias().viaSpans, (std::vector<int32_t>{0, 0xC, 0x3C}));

  // 0x1C is 4 + 8 + 16, so its lowest and highest set bits give layers 2 and 4.
  Vias().viaSpans = {0, 0x1C};
  std::string text;
  int32_t first = 0, last = 0;
  layed::DescribeViaSpan(1, text, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  const auto& layers = frame::LayerTable();
  EXPECT_EQ(text, "Sandwich #1 - layers from: " + layers[2].Name + " to " + layers[4].Name);
}

TEST_F(BoardFacts, TheFrameIsTheOutlinesAndAllZeroWithoutOne) {
  Open("tests/fixtures/kernel/every_kind.json");
  layed::UpdateBoardFrame();
  EXPECT_EQ(Board().boardOutlineExists, -1);
  EXPECT_EQ(Board().boardFrame, (std::array<int32_t, 4>{0, 0, 500000, 400000}));
  EXPECT_EQ(Board().boardWidth, 500000);
  EXPECT_EQ(Board().boardHeight, 400000);

  // The fields still hold the first board's values here, so the zeros below show that an update
  // without an outline clears them.
  ASSERT_NE(DB_CreateDataBase("EMPTY", "MAIN", "PAGE1"), 0);
  layed::UpdateBoardFrame();
  EXPECT_EQ(Board().boardOutlineExists, 0);
  EXPECT_EQ(Board().boardFrame, (std::array<int32_t, 4>{}));
  EXPECT_EQ(Board().boardWidth, 0);
  EXPECT_EQ(Board().boardHeight, 0);
}

TEST_F(BoardFacts, SpecialSymbolsAreMadeUnderTheHierarchysIdsAndMarked) {
  const int32_t h = DB_CurHier();
  layed::EnsureBoardSymbols();
  // The ids are counted down from the hierarchy's own: with h = 1 the copper symbol would be -401.
  EXPECT_EQ(Board().copperSymbol, -h - 400);
  EXPECT_EQ(Board().notesSymbol, -h - 200);
  EXPECT_EQ(Board().airgapMaskSymbol, -h - 800);
  for (const auto& [id, name] :
       {std::pair{-h - 400, "@COPPAR"}, {-h - 200, "@BRDNOTES"}, {-h - 800, "@AGAPMSK"}}) {
    EXPECT_STREQ(O_GetName(S_Symbol(id)), name);
    EXPECT_EQ(O_GetStatus(S_Symbol(id)) & 2, 2);
  }

  layed::SelectBoardSymbol(1);
  EXPECT_EQ(Board().currentBoardSymbol, -h - 700);
  EXPECT_STREQ(O_GetName(S_Symbol(-h - 700)), "@PANDIM");
  layed::SelectBoardSymbol(9);  // another kind keeps the current one
  EXPECT_EQ(Board().currentBoardSymbolName, "@PANDIM");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BoardFacts, ARefusedSpecialSymbolIsKeptAsZero) {
  // With no database open the symbols cannot be made. EnsureBoardSymbols then stores zeros
  // silently, while SelectBoardSymbol also shows a message.
  ASSERT_NE(DB_DiscardDataBase(), 0);
  layed::EnsureBoardSymbols();
  EXPECT_EQ(Board().copperSymbol, 0);
  EXPECT_EQ(Board().notesSymbol, 0);
  EXPECT_EQ(Board().airgapMaskSymbol, 0);
  EXPECT_TRUE(Boxes().empty());

  layed::SelectBoardSymbol(0);
  EXPECT_EQ(Board().currentBoardSymbol, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't create Panel Dimension Symbol/Package"});
  // With no current symbol another kind asks for nothing.
  layed::SelectBoardSymbol(-1);
  EXPECT_EQ(Boxes().size(), 1u);
}

// A pad stack's hole and every item's words, to compare before and after.
std::vector<int32_t> Words(int32_t number) {
  const int32_t padStack = OM_Object(DB_PadStackMap(), number);
  PadStackRecord r;
  std::vector<int32_t> words;
  // A pad stack that cannot be read gives an empty list, which differs from that of any existing
  // one.
  if (S_ReadPadStack(padStack, r) == 0) return words;
  words = {r.status, r.holeDiameter, r.holeCategory};
  const int32_t items = S_PadStackItemArray(padStack);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord it;
    // A braced list is evaluated from left to right, so I_ReadItem fills the record before its
    // fields are copied. The first word is the item's kind.
    words.insert(words.end(), {I_ReadItem(OA_Object(items, i), it), it.status, it.link, it.x, it.y,
                               it.layerByte, it.style, it.width, it.gap, it.rotation, it.shape1, it.shape2});
  }
  return words;
}

TEST_F(DefaultViaPadStacks, OnlyTheMissingNumbersAreMadeAndTheOthersStay) {
  Open("tests/fixtures/kernel/every_kind.json");
  // These must be read before the call below, which could otherwise alter them unnoticed.
  const std::vector<int32_t> one = Words(1), three = Words(3);
  layed::EnsureDefaultViaPadstacks();
  EXPECT_EQ(Words(1), one);
  EXPECT_EQ(Words(3), three);
  EXPECT_EQ(Mask(2), 0xC);
  ViaRecord via;
  ASSERT_EQ(V_ReadVia(2, via), 1);
  EXPECT_EQ(via.padStack, 3);  // the via keeps its pad stack
  EXPECT_EQ(Vias().viaPadStackTable, (std::array<int32_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Vias().viaPadStack, 1);

  const int32_t gap = frame::Tables().defaultGaps[0];
  // Numbers 1 and 3 are left out because the fixture already has them; these five are the ones
  // that were made.
  for (const int32_t k : {2, 4, 5, 6, 7}) {
    const int32_t padStack = OM_Object(DB_PadStackMap(), k);
    PadStackRecord r;
    ASSERT_EQ(S_ReadPadStack(padStack, r), 1);
    EXPECT_EQ(r.holeDiameter, 88900);
    EXPECT_EQ(r.holeCategory, 0);
    const int32_t items = S_PadStackItemArray(padStack);
    ASSERT_EQ(OA_GetCount(items), 30);
    for (int32_t n = 1; n <= 30; ++n) {
      ItemRecord pad;
      ASSERT_EQ(I_ReadItem(OA_Object(items, n), pad), KRN_ITEM_CIRCLE);
      // There is one pad for each of the 30 layers, in order, with layer bytes from 97 to 126. The
      // pads of layers 1 and 30 are larger than the inner ones.
      EXPECT_EQ(pad.layerByte, 96 + n);
      EXPECT_EQ(pad.style, KRN_ITEM_FILLED);
      EXPECT_EQ(pad.status, 1);
      EXPECT_EQ(pad.shape1, n == 1 || n == 30 ? 78740 : 71120);
      EXPECT_EQ(pad.gap, gap);
    }
  }
}

TEST_F(DefaultViaPadStacks, SevenPadStacksOnlyFillTheTable) {
  Open("examples/design/EXAMPLE.QDB");
  std::vector<std::vector<int32_t>> before;
  for (int32_t k = 1; k <= 7; ++k) before.push_back(Words(k));
  layed::EnsureDefaultViaPadstacks();
  // A pad stack made by the call would have had an empty list before, so equality also shows that
  // all seven were there already.
  for (int32_t k = 1; k <= 7; ++k) EXPECT_EQ(Words(k), before[static_cast<size_t>(k - 1)]);
  EXPECT_EQ(Vias().viaPadStackTable, (std::array<int32_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
