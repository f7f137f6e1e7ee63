// Components, symbols, items and the placement transform: items and entries
// as placed, reversible placement changes, board/local conversions, frames
// and the rectangle test.
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// The routing engine's offset rotation, written out here from its rule so
// that the kernel is checked against it and not against itself.
void EngineRotateOffset(int32_t& x, int32_t& y, int32_t degrees, bool mirror) {
  static int32_t table[91];
  static bool ready = false;
  if (!ready) {
    for (int k = 0; k <= 90; ++k)
      table[k] = static_cast<int32_t>(std::lround(std::sin(k * M_PI / 180.0) * 100000.0));
    ready = true;
  }
  const int32_t angle = degrees % 360;
  if (angle != 0) {
    double b, c;
    if (angle < 90)
      b = x, c = y;
    else if (angle < 180)
      b = -y, c = x;
    else if (angle < 270)
      b = -x, c = -y;
    else
      b = y, c = -x;
    const int32_t t = angle % 90;
    const double C = table[90 - t], S = table[t];
    x = static_cast<int32_t>(std::trunc(b * C * 0.00001)) +
        static_cast<int32_t>(std::trunc(-c * S * 0.00001));
    y = static_cast<int32_t>(std::trunc(c * C * 0.00001)) + static_cast<int32_t>(std::trunc(b * S * 0.00001));
  }
  if (mirror) x = -x;
}

class Placed : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(NewDesign());
    ASSERT_EQ(S_CreateSymbol(1, "PKG"), 1);
  }
  // An item filed into symbol 1, its handle.
  static int32_t AddItem(const ItemRecord& r) {
    const int32_t item = r.kind == KRN_ITEM_TEXT ? I_MakeText(r.x, r.y, r.rotation, r.shape1, r.shape2, "AB",
                                                              r.status, r.layerByte, r.width)
                                                 : I_MakeItem(r);
    const int32_t index = OA_Add(S_SymbolItemArray(1), item);
    return S_SymbolItem(1, index);
  }
};

struct AbsCase {
  const char* what;
  int32_t cx, cy, rho, side, px, py, pi;
  ItemRecord item;
  // Expected x, y, rotation, shape1..4 after placement.
  int32_t x, y, rotation, s1, s2, s3, s4;
};

TEST_F(Placed, ReadItemAbsPlacesEveryKindRotatedAndMirrored) {
  using R = ItemRecord;
  const R line = MakeItemRecord(KRN_ITEM_LINE, 1000, 0, 98, 0, 500, 0);
  const R tri = MakeItemRecord(KRN_ITEM_TRIANGLE, 0, 0, 98, 0, 1000, 0, 0, 1000);
  const R rect = MakeItemRecord(KRN_ITEM_RECTANGLE, 0, 0, 98, 30000, 2000, 1000);
  const R circle = MakeItemRecord(KRN_ITEM_CIRCLE, 1000, 2000, 98, 0, 700, 0);
  const R arc = MakeItemRecord(KRN_ITEM_ARC, 0, 1000, 98, 0, 1000, 10000, 90000);
  const R topText = MakeItemRecord(KRN_ITEM_TEXT, 0, 0, 96 + 2, 10000, 500, 500);
  const R bottomText = MakeItemRecord(KRN_ITEM_TEXT, 0, 0, 96 + 29, 10000, 500, 500);
  // No layout layer: never mirrored itself.
  const R templateText = MakeItemRecord(KRN_ITEM_TEXT, 0, 0, 200, 10000, 500, 500);
  const std::vector<AbsCase> cases = {
      // Quarter turn of the component about (100000, 200000).
      {"line, 90", 100000, 200000, 90000, 0, 0, 0, 0, line, 100000, 201000, 0, 0, 500, 0, 0},
      {"triangle, 90", 0, 0, 90000, 0, 0, 0, 0, tri, 0, 0, 0, 0, 1000, -1000, 0},
      {"rectangle, 90", 0, 0, 90000, 0, 0, 0, 0, rect, 0, 0, 120000, 2000, 1000, 0, 0},
      {"circle, 90", 0, 0, 90000, 0, 0, 0, 0, circle, -2000, 1000, 0, 700, 0, 0, 0},
      {"arc, 90", 0, 0, 90000, 0, 0, 0, 0, arc, -1000, 0, 0, 1000, 100000, 90000, 0},
      {"top text, 90", 0, 0, 90000, 0, 0, 0, 0, topText, 0, 0, 100000, 500, 500, 0, 0},
      {"bottom text, 90", 0, 0, 90000, 0, 0, 0, 0, bottomText, 0, 0, 280000, 500, 500, 0, 0},
      // Mirrored, not turned: x negated, angles run the other way.
      {"line, mirrored", 0, 0, 0, 1, 0, 0, 0, line, -1000, 0, 0, -500, 0, 0, 0},
      {"triangle, mirrored", 0, 0, 0, 1, 0, 0, 0, tri, 0, 0, 0, -1000, 0, 0, 1000},
      {"rectangle, mirrored", 0, 0, 0, 1, 0, 0, 0, rect, 0, 0, 330000, -2000, 1000, 0, 0},
      {"arc, mirrored", 0, 0, 0, 1, 0, 0, 0, arc, 0, 1000, 0, 1000, 80000, 90000, 0},
      // Mirrored and turned: a text gains a half turn and changes its mirror.
      {"top text, mirrored 90", 0, 0, 90000, 1, 0, 0, 0, topText, 0, 0, 280000, 500, 500, 0, 0},
      {"bottom text, mirrored 90", 0, 0, 90000, 1, 0, 0, 0, bottomText, 0, 0, 100000, 500, 500, 0, 0},
      {"template text, mirrored 90", 0, 0, 90000, 1, 0, 0, 0, templateText, 0, 0, 280000, 500, 500, 0, 0},
      {"rectangle, mirrored 90", 0, 0, 90000, 2, 0, 0, 0, rect, 0, 0, 240000, -2000, 1000, 0, 0},
      {"arc, mirrored 90", 0, 0, 90000, -1, 0, 0, 0, arc, 1000, 0, 0, 1000, 350000, 90000, 0},
      // Pad level inside component level: the pad turn comes first.
      {"line, pad 90 in component 180", 0, 0, 180000, 0, 1000, 0, 90000, line, -1000, -1000, 0, 0, -500, 0,
       0},
      {"rectangle, pad 90 in component 180", 0, 0, 180000, 0, 1000, 0, 90000, rect, -1000, 0, 300000, 2000,
       1000, 0, 0},
      {"arc, pad 90 mirrored", 5000, 0, 0, 1, 0, 0, 90000, arc, 6000, 0, 0, 1000, 350000, 90000, 0},
  };
  for (const AbsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t item = AddItem(c.item);
    ASSERT_NE(item, 0);
    S_SetCompLocation(c.cx, c.cy, c.rho, c.side);
    S_SetPadLocation(c.px, c.py, c.pi);
    ItemRecord r;
    ASSERT_EQ(I_ReadItemAbs(item, r), c.item.kind);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    if (c.item.kind == KRN_ITEM_RECTANGLE || c.item.kind == KRN_ITEM_TEXT) {
      EXPECT_EQ(r.rotation, c.rotation);
    }
    EXPECT_EQ(r.shape1, c.s1);
    EXPECT_EQ(r.shape2, c.s2);
    EXPECT_EQ(r.shape3, c.s3);
    EXPECT_EQ(r.shape4, c.s4);
    EXPECT_EQ(r.layerByte, c.item.layerByte);  // never flipped in records
    // The stored item is untouched.
    ItemRecord stored;
    ASSERT_EQ(I_ReadItem(item, stored), c.item.kind);
    EXPECT_EQ(stored.x, c.item.x);
    EXPECT_EQ(stored.shape1, c.item.shape1);
  }
}

TEST_F(Placed, LayoutEntriesFollowTheEngineRotationAtEveryWholeDegree) {
  // Package 1 of the fixture has pads at (0, 0) and (10000, 0), the second
  // turned a quarter; four more offsets are added after them.
  LoadFixture();
  struct Pad {
    int32_t x, y, rotation;
  };
  std::vector<Pad> pads = {{0, 0, 0}, {10000, 0, 90000}};
  for (auto [x, y] :
       std::vector<std::pair<int32_t, int32_t>>{{12345, -6789}, {-2540, 25400}, {1, 1}, {999, 7}}) {
    ASSERT_EQ(S_InsertEntry(1, static_cast<int32_t>(pads.size()), x, y),
              static_cast<int32_t>(pads.size()) + 1);
    pads.push_back({x, y, 0});
  }
  const int32_t comp = L_CreateComponent(0, "UX", 1, 0, 1, 1, 500000, -300000, 0);
  ASSERT_NE(comp, 0);
  for (int32_t side : {0, 2}) {
    for (int32_t deg = 0; deg < 360; ++deg) {
      ASSERT_EQ(L_ChangeCompDispAttr(comp, deg * 1000, side), 1);
      for (size_t k = 0; k < pads.size(); ++k) {
        SymbolEntryRecord r;
        ASSERT_EQ(L_ReadEntry(comp, static_cast<int32_t>(k + 1), r), 1);
        int32_t ex = pads[k].x, ey = pads[k].y;
        EngineRotateOffset(ex, ey, deg, side != 0);
        ASSERT_EQ(r.x, 500000 + ex) << "entry " << k + 1 << " at " << deg << " side " << side;
        ASSERT_EQ(r.y, -300000 + ey) << "entry " << k + 1 << " at " << deg << " side " << side;
        ASSERT_EQ(r.rotation, pads[k].rotation);
      }
    }
  }
  SymbolEntryRecord r;
  EXPECT_EQ(L_ReadEntry(comp, static_cast<int32_t>(pads.size()) + 1, r), 0);
  EXPECT_EQ(L_ReadEntry(comp, 0, r), 0);
}

TEST_F(Placed, StoredEntriesAndPadRotationIgnoreTheTransform) {
  LoadFixture();
  // Package 1 entry 2 lies at (10000, 0) with pad rotation 90 degrees.
  SymbolEntryRecord plain, placed;
  ASSERT_EQ(S_ReadEntry(1, 2, plain), 1);
  S_SetCompLocation(7000, 8000, 45000, -1);
  S_SetPadLocation(100, 200, 30000);
  ASSERT_EQ(S_ReadEntry(1, 2, placed), 1);
  EXPECT_EQ(std::memcmp(&plain, &placed, sizeof plain), 0);
  EXPECT_EQ(plain.x, 10000);
  EXPECT_EQ(plain.rotation, 90000);
  EXPECT_EQ(plain.padStackIndex, 1);
  // Component U1 (100000, 200000) at 90 degrees: the position turns, the pad rotation does not.
  SymbolEntryRecord onBoard;
  ASSERT_EQ(L_ReadEntry(1, 2, onBoard), 1);
  EXPECT_EQ(onBoard.x, 100000);
  EXPECT_EQ(onBoard.y, 210000);
  EXPECT_EQ(onBoard.rotation, 90000);
}

TEST_F(Placed, DisplayAttributesAreReversible) {
  for (int32_t k = 0; k < 3; ++k) S_InsertEntry(1, k, 1000 * k + 333, -777 * k);
  const int32_t comp = L_CreateComponent(0, "U1", 1 | 2 | 256, 0, 1, 1, 1000, 2000, 137500);
  ASSERT_NE(comp, 0);
  auto snapshot = [&] {
    std::vector<int32_t> v;
    LayoutComponentRecord c;
    EXPECT_EQ(L_ReadComponent(comp, c), 1);
    v.insert(v.end(), {c.status, c.x, c.y, c.rotation, c.packageId, c.itemMask});
    SymbolEntryRecord e;
    for (int32_t k = 1; L_ReadEntry(comp, k, e) == 1; ++k) v.insert(v.end(), {e.x, e.y});
    return v;
  };
  const std::vector<int32_t> before = snapshot();
  ASSERT_EQ(L_ChangeCompDispAttr(comp, 0, 0), 1);
  SymbolEntryRecord e;
  ASSERT_EQ(L_ReadEntry(comp, 2, e), 1);
  EXPECT_EQ(e.x, 1000 + 1333);  // about the origin, neither turned nor mirrored
  EXPECT_EQ(e.y, 2000 - 777);
  ASSERT_EQ(L_ChangeCompDispAttr(comp, 137500, 1), 1);
  EXPECT_EQ(snapshot(), before);
  // Angles outside 0..359,999 come back into that range.
  ASSERT_EQ(L_ChangeCompDispAttr(comp, -90000, 0), 1);
  LayoutComponentRecord c;
  ASSERT_EQ(L_ReadComponent(comp, c), 1);
  EXPECT_EQ(c.rotation, 270000);
  EXPECT_EQ(c.status & 2, 0);
}

TEST_F(Placed, BoardAndLocalPointsConvertBothWays) {
  struct Case {
    int32_t cx, cy, rho, side, px, py, pi;
    bool exact;
  };
  const std::vector<Case> cases = {
      {100000, -50000, 90000, 0, 0, 0, 0, true}, {0, 0, 270000, 1, 5000, -3000, 180000, true},
      {123, 456, 45000, 0, 0, 0, 0, false},      {-7000, 0, 33000, 1, 2500, 100, 12345, false},
      {0, 0, 359999, 0, 0, 0, 1, false},
  };
  const std::vector<std::pair<int32_t, int32_t>> points = {
      {0, 0}, {1000, 0}, {-25400, 12700}, {1000000, -999999}};
  for (const Case& c : cases) {
    S_SetCompLocation(c.cx, c.cy, c.rho, c.side);
    S_SetPadLocation(c.px, c.py, c.pi);
    for (auto [x, y] : points) {
      int32_t p[2] = {x, y};
      ASSERT_EQ(I_LPtoAP(p), 1);
      ASSERT_EQ(I_APtoLP(p), 1);
      const double bound = c.exact ? 0.0 : 2.0 + 1e-5 * std::hypot(x, y);
      EXPECT_LE(std::hypot(p[0] - x, p[1] - y), bound) << c.rho << " " << x << "," << y;
    }
  }
  // Zero transform: local and board coincide.
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  int32_t p[2] = {-12, 34};
  I_LPtoAP(p);
  EXPECT_EQ(p[0], -12);
  EXPECT_EQ(p[1], 34);
}

TEST_F(Placed, StoreStackKeepsTransformAndNodeView) {
  S_SetCompLocation(1, 2, 90000, 1);
  N_SetNodeView(1);
  ASSERT_EQ(S_StoreSymbol(), 1);
  S_SetCompLocation(0, 0, 0, 0);
  N_SetNodeView(0);
  ASSERT_EQ(S_RestoreSymbol(), 1);
  int32_t p[2] = {1000, 0};
  I_LPtoAP(p);
  EXPECT_EQ(p[0], 1);  // (0, 1000) mirrored, then moved by (1, 2)
  EXPECT_EQ(p[1], 1002);
  EXPECT_EQ(S_RestoreSymbol(), 0);  // empty
  for (int i = 0; i < 16; ++i) ASSERT_EQ(S_StoreSymbol(), 1);
  EXPECT_EQ(S_StoreSymbol(), 0);  // full
}

struct FrameCase {
  const char* what;
  ItemRecord item;
  int32_t frame[4];
};

TEST_F(Placed, FramesOfEveryKindWithoutWidths) {
  const std::vector<FrameCase> cases = {
      {"line", MakeItemRecord(KRN_ITEM_LINE, 100, 200, 98, 0, -300, 50), {-200, 200, 100, 250}},
      {"triangle",
       MakeItemRecord(KRN_ITEM_TRIANGLE, 0, 0, 98, 0, 1000, 500, -200, 800),
       {-200, 0, 1000, 800}},
      {"rectangle turned 90",
       MakeItemRecord(KRN_ITEM_RECTANGLE, 0, 0, 98, 90000, 2000, 1000),
       {-1000, 0, 0, 2000}},
      {"rectangle with a negative width",
       MakeItemRecord(KRN_ITEM_RECTANGLE, 0, 0, 98, 0, -2000, 1000),
       {-2000, 0, 0, 1000}},
      {"circle", MakeItemRecord(KRN_ITEM_CIRCLE, 10, 20, 98, 0, 5, 0), {5, 15, 15, 25}},
      // 45 to 135 degrees passes the top extreme.
      {"arc over the top",
       MakeItemRecord(KRN_ITEM_ARC, 0, 0, 98, 0, 1000, 45000, 90000),
       {-707, 707, 707, 1000}},
      // 315 through 0 to 45 passes the right extreme.
      {"arc over zero",
       MakeItemRecord(KRN_ITEM_ARC, 0, 0, 98, 0, 1000, 315000, 90000),
       {707, -707, 1000, 707}},
      // Two cells of 6a by 6b.
      {"text", MakeItemRecord(KRN_ITEM_TEXT, 100, 100, 98, 0, 10, 20), {100, 100, 220, 220}},
      {"text on a bottom layer",
       MakeItemRecord(KRN_ITEM_TEXT, 100, 100, 96 + 29, 0, 10, 20),
       {100, -20, 220, 100}},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t item = AddItem(c.item);
    int32_t f[4] = {9, 9, 9, 9};
    ASSERT_EQ(I_FrameItem(item, f), 1);
    EXPECT_EQ(std::vector<int32_t>(f, f + 4), std::vector<int32_t>(c.frame, c.frame + 4));
  }
  // Nothing to frame: result 0, the caller's frame untouched.
  int32_t f[4] = {1, 2, 3, 4};
  EXPECT_EQ(I_FrameItem(0, f), 0);
  EXPECT_EQ(S_FrameSymbolEntries(1, -1, f), 0);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(Placed, EntryFramesSpanTheEntryPositionsOfAGridPackage) {
  // Three columns at a pitch of 2,540, two rows at 5,080, pads of an item each.
  int32_t k = 0;
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t col = 0; col < 3; ++col) k = S_InsertEntry(1, k, col * 2540, -row * 5080);
  AddItem(MakeItemRecord(KRN_ITEM_RECTANGLE, -5000, -10000, 98, 0, 20000, 15000));
  int32_t f[4];
  ASSERT_EQ(S_FrameSymbolEntries(1, -1, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{0, -5080, 5080, 0}));
  // The second row's third entry lies one row pitch below the top and two column pitches right.
  SymbolEntryRecord e;
  ASSERT_EQ(S_ReadEntry(1, 6, e), 1);
  EXPECT_EQ((e.x - f[0]) / 2540, 2);
  EXPECT_EQ((f[3] - e.y) / 5080, 1);
  // Under a turned transform the frame follows.
  S_SetCompLocation(0, 0, 90000, 0);
  ASSERT_EQ(S_FrameSymbolEntries(1, -1, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{0, 0, 5080, 5080}));
}

TEST_F(Placed, ComponentFramesUsePadItemsOnly) {
  LoadFixture();
  // U4 of the fixture: package 1 at (-50000, 0) on the solder side, not turned. Its
  // entries (0, 0) and (10000, 0) use pad stack 1, whose pad items are a disc of
  // radius 6,000, a rectangle and a triangle; its relief arc of radius 5,000 and
  // its name text are no part of the pad.
  int32_t f[4];
  ASSERT_EQ(L_FrameCompEntries(4, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{-66000, -6000, -44000, 6000}));
  // The body: the line (-5000, -5000) + (20000, 0) and the arc of radius 3,000
  // from 45 to 135 degrees, mirrored; the text does not count.
  ASSERT_EQ(L_FrameCompItems(4, f), 1);
  EXPECT_EQ(std::vector<int32_t>(f, f + 4), (std::vector<int32_t>{-65000, -5000, -45000, 3000}));
}

TEST_F(Placed, CoverRectangleTable) {
  struct Case {
    int32_t x, y, reach, rx, ry, w, h, result;
  };
  const std::vector<Case> cases = {
      {5, 5, 0, 0, 0, 10, 10, 1},     {10, 10, 0, 0, 0, 10, 10, 1},  {11, 10, 1, 0, 0, 10, 10, 0},
      {-5, -5, 0, 0, 0, -10, -10, 1}, {0, 5, 0, 0, 0, 0, 10, 1},     {1, 5, 0, 0, 0, 0, 10, 0},
      {3, 3, 1, 3, 3, 0, 0, 1},       {11, 10, 2, 0, 0, 10, 10, 1},  {12, 10, 2, 0, 0, 10, 10, 0},
      {17, 17, 10, 0, 0, 10, 10, 1},  {18, 18, 10, 0, 0, 10, 10, 0}, {-9, 5, 10, 0, 0, 10, 10, 1},
      {5, -10, 10, 0, 0, 10, 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DB_CoverRectangle(c.x, c.y, c.reach, c.rx, c.ry, c.w, c.h), c.result)
        << c.x << "," << c.y << " reach " << c.reach << " rect " << c.rx << "," << c.ry << " " << c.w << "x"
        << c.h;
}

TEST_F(Placed, MadeItemsKeepLinkAndGap) {
  ItemRecord r = MakeItemRecord(KRN_ITEM_LINE, 0, 0, 96, 0, 1000, 0);
  r.status = 8 | 64;
  r.link = 17;
  r.gap = 250;
  const int32_t array = S_SymbolItemArray(1);
  ASSERT_EQ(OA_Add(array, I_MakeItem(MakeItemRecord(KRN_ITEM_LINE, 0, 0, 96, 0, 5, 5))), 1);
  ASSERT_EQ(OA_Add(array, I_MakeItem(r)), 2);
  EXPECT_EQ(IA_SearchMaskLink(array, 1, 72, 17), 2);
  ItemRecord back;
  ASSERT_EQ(I_ReadItem(S_SymbolItem(1, 2), back), KRN_ITEM_LINE);
  EXPECT_EQ(back.link, 17);
  EXPECT_EQ(back.gap, 250);
  // Changes through the handle: position and shape, then attributes.
  ItemRecord moved = back;
  moved.x = 10;
  moved.shape1 = 20;
  moved.rotation = -1000;
  ASSERT_EQ(I_ChangeItemXY(S_SymbolItem(1, 2), moved), 1);
  ASSERT_EQ(I_ChangeItemAttr(S_SymbolItem(1, 2), 3, 97, 16, 40), 1);
  ASSERT_EQ(I_ReadItem(S_SymbolItem(1, 2), back), KRN_ITEM_LINE);
  EXPECT_EQ(back.x, 10);
  EXPECT_EQ(back.shape1, 20);
  EXPECT_EQ(back.rotation, 359000);
  EXPECT_EQ(back.status, 3);
  EXPECT_EQ(back.layerByte, 97);
  EXPECT_EQ(back.style, 16);
  EXPECT_EQ(back.width, 40);
  EXPECT_EQ(I_ChangeTextSize(S_SymbolItem(1, 2), 5, 5), 0);  // not a text
}

TEST_F(Placed, SymbolCopiesAreDeep) {
  LoadFixture();
  const int32_t copy = S_CopySymbol(1, 0);
  ASSERT_EQ(copy, 3);
  SymbolRecord a, b;
  ASSERT_EQ(S_ReadSymbol(1, a), 1);
  ASSERT_EQ(S_ReadSymbol(copy, b), 1);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_STREQ(O_GetName(S_Symbol(copy)), "DIP14");
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(copy)), 3);
  const int32_t stack = OM_Object(S_SymbolPadStackMap(copy), 1);
  ASSERT_NE(stack, 0);
  EXPECT_NE(stack, OM_Object(S_SymbolPadStackMap(1), 1));
  EXPECT_EQ(OA_GetCount(S_PadStackItemArray(stack)), 5);
  // Changing the copy leaves the original.
  ASSERT_EQ(OA_Delete(S_SymbolItemArray(copy), 1), 1);
  EXPECT_EQ(OA_GetCount(S_SymbolItemArray(1)), 3);
  EXPECT_EQ(S_CopySymbol(1, copy), 0);  // target taken
  EXPECT_EQ(S_CopySymbol(99, 0), 0);    // no source
}

TEST_F(Placed, FailedReadsLeaveTheRecord) {
  LoadFixture();
  LayoutComponentRecord lc;
  lc.x = 77;
  EXPECT_EQ(L_ReadComponent(99, lc), 0);
  EXPECT_EQ(L_ReadComponent(-1, lc), 0);
  EXPECT_EQ(lc.x, 77);
  ItemRecord item;
  item.x = 77;
  EXPECT_EQ(I_ReadItem(0, item), 0);
  EXPECT_EQ(I_ReadItem(L_Component(1), item), 0);  // a handle of another kind
  EXPECT_EQ(I_ReadItemAbs(L_CompText(1, 2), item), 0);
  EXPECT_EQ(item.x, 77);
  SymbolEntryRecord e;
  e.x = 77;
  EXPECT_EQ(S_ReadEntry(1, 3, e), 0);
  EXPECT_EQ(L_ReadEntry(1, 0, e), 0);
  EXPECT_EQ(C_ReadEntry(1, 4, e), 0);
  EXPECT_EQ(e.x, 77);
  SchematicComponentRecord sc;
  sc.x = 77;
  EXPECT_EQ(C_ReadComponent(2, sc), 0);
  EXPECT_EQ(sc.x, 77);
  DeviceGroupRecord g;
  g.pinCount = 77;
  EXPECT_EQ(D_ReadGroup(1, 0, g), 0);
  EXPECT_EQ(g.pinCount, 77);
}

}  // namespace
