// Small designs built through the kernel's own calls, shared by the kernel's
// tests: a fresh design, item records, pad discs and a package with a gate.
// The builders that add to the design fail the test when the kernel refuses
// a step; wrap them in ASSERT_NO_FATAL_FAILURE where later steps need them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/kernel.h"

// A fresh design with the usual hierarchy and page names; use it as
// ASSERT_TRUE(NewDesign()) so that a refusal stops the caller.
inline ::testing::AssertionResult NewDesign(const char* name = "Untitled") {
  if (DB_CreateDataBase(name, "MAINHIER", "MAINPAGE") == 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the design \"" << name << "\" was not created";
}

// An item record of status 1: kind, place, layer byte, rotation and the
// shape values; everything else zero.
inline ItemRecord MakeItemRecord(int32_t kind, int32_t x, int32_t y, uint8_t layer, int32_t rotation,
                                 int32_t s1, int32_t s2, int32_t s3 = 0, int32_t s4 = 0) {
  ItemRecord r;
  r.kind = kind;
  r.status = 1;
  r.x = x;
  r.y = y;
  r.layerByte = layer;
  r.rotation = rotation;
  r.shape1 = s1;
  r.shape2 = s2;
  r.shape3 = s3;
  r.shape4 = s4;
  return r;
}

// A filled round pad item of a pad stack on a layout layer.
inline void AddPadDisc(int32_t padStack, uint8_t layerByte, int32_t radius) {
  ItemRecord disc = MakeItemRecord(KRN_ITEM_CIRCLE, 0, 0, layerByte, 0, radius, 0);
  disc.status = KRN_PAD_ITEM;
  disc.style = KRN_ITEM_FILLED;
  ASSERT_NE(OA_Add(S_PadStackItemArray(padStack), I_MakeItem(disc)), 0);
}

// Symbol 1 "PKG", a package of three pads, pad k at (k * padPitch, padY);
// symbol 2 "GATE", a schematic symbol of three pins, pin k at
// (0, -k * pinPitch).
inline void AddPackageAndGate(int32_t padPitch, int32_t padY, int32_t pinPitch) {
  ASSERT_EQ(S_CreateSymbol(1, "PKG"), 1);
  ASSERT_EQ(S_CreateSymbol(2, "GATE"), 2);
  ASSERT_EQ(O_Mask(S_Symbol(2), KRN_SYMBOL_SCHEMATIC, KRN_SYMBOL_KIND_MASK), 1);
  for (int32_t k = 0; k < 3; ++k) {
    ASSERT_EQ(S_InsertEntry(1, k, padPitch * k, padY), k + 1);
    ASSERT_EQ(S_InsertEntry(2, k, 0, -pinPitch * k), k + 1);
  }
}
