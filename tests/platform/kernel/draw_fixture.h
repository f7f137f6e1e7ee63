// Common ground of the drawing tests: surfaces that are freed after the test,
// view records, pixel images and a small board built through the kernel.
// The pad discs come from design_builders.h.
#pragma once

#include <cstring>
#include <vector>

#include "platform/runtime/surface/surface.h"
#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

class DrawTest : public KernelTest {
 protected:
  void TearDown() override {
    while (G_CloseDC() != 0) {}
    for (int32_t hdc : surfaces_) rt::gdi::DeleteSurface(hdc);
    KernelTest::TearDown();
  }

  // A memory surface filled with colour; freed after the test.
  int32_t Surface(int32_t w, int32_t h, uint32_t fill = 0) {
    const int32_t hdc = rt::gdi::CreateMemorySurface(w, h, fill);
    surfaces_.push_back(hdc);
    return hdc;
  }

  static ViewRecord View(int32_t zoom, int32_t w, int32_t h, int32_t cx = 0, int32_t cy = 0,
                         int32_t mode = 4) {
    ViewRecord v;
    v.zoom = zoom;
    v.width = w;
    v.height = h;
    v.centreX = cx;
    v.centreY = cy;
    v.drawMode = mode;
    return v;
  }

  static std::vector<uint32_t> Pixels(int32_t hdc) { return rt::gdi::SurfaceImage(hdc)->pixels; }

  static int CountNot(const std::vector<uint32_t>& px, uint32_t colour) {
    int n = 0;
    for (uint32_t p : px) n += p != colour;
    return n;
  }

  // An outlined or filled rectangle item of a symbol, from its corner.
  static void AddRectangle(int32_t symbol, uint8_t layerByte, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t width) {
    ItemRecord r = MakeItemRecord(KRN_ITEM_RECTANGLE, x, y, layerByte, 0, w, h);
    r.width = width;
    ASSERT_NE(OA_Add(S_SymbolItemArray(symbol), I_MakeItem(r)), 0);
  }

  static void ShowLayers(uint32_t bits) { std::memcpy(E_SysTable(11), &bits, 4); }

  // A small board: a package of two through-hole pads (round on layers 2
  // and 29) with a silk outline and a name text, two components (one turned
  // and on the solder side), a net joining pin 1 of each through a bend
  // point and an arc, a via, a layout text and a board outline.
  static void BuildBoard() {
    ASSERT_TRUE(NewDesign("Board"));
    ASSERT_EQ(S_CreateSymbol(1, "PKG"), 1);
    ASSERT_EQ(O_Mask(S_Symbol(1), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK), 1);
    const int32_t pad = S_MakePadStack();
    ASSERT_NE(pad, 0);
    ASSERT_EQ(S_ChangePadStackHole(pad, 80000, 0), 1);
    AddPadDisc(pad, 96 + 2, 60000);
    AddPadDisc(pad, 96 + 29, 60000);
    ASSERT_EQ(OM_Add(S_SymbolPadStackMap(1), pad, 1), 1);
    ASSERT_EQ(S_InsertEntry(1, 0, 0, 0), 1);
    ASSERT_EQ(S_InsertEntry(1, 1, 254000, 0), 2);
    ASSERT_EQ(S_ChangeEntryPA(1, 1, 1, 0, 0), 1);
    ASSERT_EQ(S_ChangeEntryPA(1, 2, 1, 0, 0), 1);
    AddRectangle(1, 96, -100000, -100000, 454000, 200000, 12000);
    ASSERT_EQ(L_CreateComponent(0, "U1", 1, 0, 1, 1, 200000, 600000, 0), 1);
    ASSERT_EQ(L_CreateComponent(0, "U2", 1 | KRN_COMP_SOLDER_SIDE, 0, 1, 1, 1100000, 300000, 90000), 2);
    ASSERT_NE(OA_Add(L_CompTextArray(1), I_MakeText(-100000, 120000, 0, 10000, 10000, "U1", 2, 96, 5000)), 0);

    const int32_t viaPad = S_MakePadStack();
    AddPadDisc(viaPad, 96 + 2, 30000);
    ASSERT_EQ(OM_Add(DB_PadStackMap(), viaPad, 1), 1);

    ASSERT_EQ(N_CreateNet(0, 0, "SIG"), 1);
    ASSERT_EQ(N_CreateNode(1, 1, 0, 0, 1, 1), 1);
    ASSERT_EQ(N_CreateNode(1, 2, 0, 0, 2, 1), 2);
    ASSERT_EQ(N_CreateNode(1, 3, 0, 0, 1, 2), 3);
    const int32_t bend = T_CreateBendPoint(0, 1, 700000, 600000);
    const int32_t via = V_CreateVia(0, 1, 850000, 450000, 1, 4 | (1 << 29));
    ASSERT_EQ(T_CreateTrace(0, 1, 1), 1);
    ASSERT_EQ(T_InsertRecord(1, 0, KRN_REC_NODE, 1, 2, 25400), 1);
    ASSERT_EQ(T_InsertRecord(1, 0, KRN_REC_BEND, bend, 2, 25400), 2);
    ASSERT_EQ(T_InsertArcRecord(1, 0, KRN_REC_CLOCKWISE, 0, -150000, 150000), 3);
    ASSERT_EQ(T_InsertRecord(1, 0, KRN_REC_VIA, via, 29, 25400), 4);
    ASSERT_EQ(T_InsertRecord(1, 0, KRN_REC_NODE, 2, 29, 25400), 5);

    ASSERT_EQ(T_CreateTrace(-1, 1, 0), -1);
    const int32_t corners[4][2] = {{0, 0}, {1400000, 0}, {1400000, 900000}, {0, 900000}};
    for (const auto& c : corners)
      ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, c[0], c[1]), 0, 0), 0);
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 0, 0), 0, 0), 0);
    ASSERT_NE(
        OA_Add(DB_LayoutTextArray(), I_MakeText(100000, 60000, 0, 20000, 20000, "BOARD 1", 1, 96, 8000)), 0);
    N_SetNodeView(KRN_VIEW_LAYOUT);
  }

  // Everything of the board, as a view draws it.
  static void DrawBoard() {
    T_DrawAllTraceMask(0, 0);
    V_DrawAllVias(0);
    L_DrawAllComponents(0);
    T_DrawLayoutAllTexts(1);
    G_SetColor(66);
    N_DrawNetRatsnest(1, 0, 1);
  }

  std::vector<int32_t> surfaces_;
};
