// The pads a copper film of a placed board must show, built from the
// package's own offsets and the placement (turned counter-clockwise, x
// negated for a part on the solder side, a surface pad on the solder side
// only then; a rectangular pad turned by its own angle about its first
// corner, then placed).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/kernel.h"
#include "tests/post/copper_model.h"

namespace layps::testing {

inline CopperModel PlacedPadModel(int32_t layer) {
  CopperModel m;
  int32_t cursor = 0;
  for (int32_t c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0); c > 0;
       c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) {
    LayoutComponentRecord comp;
    EXPECT_EQ(L_ReadComponent(c, comp), 1);
    const bool solder = (comp.status & KRN_COMP_SOLDER_SIDE) != 0;
    const double turn = comp.rotation / 1000.0 * std::numbers::pi / 180;
    const auto place = [&](double x, double y) {
      const double u = x * std::cos(turn) - y * std::sin(turn), v = x * std::sin(turn) + y * std::cos(turn);
      return Pt{comp.x + (solder ? -u : u), comp.y + v};
    };
    for (int32_t e = 1; e <= OA_GetCount(S_SymbolEntryArray(comp.packageId)); ++e) {
      SymbolEntryRecord pin;
      EXPECT_EQ(S_ReadEntry(comp.packageId, e, pin), 1);
      const int32_t stack = OM_Object(S_SymbolPadStackMap(comp.packageId), pin.padStackIndex);
      PadStackRecord ps;
      EXPECT_EQ(S_ReadPadStack(stack, ps), 1);
      const int32_t items = S_PadStackItemArray(stack);
      for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
        ItemRecord r;
        if (I_ReadItem(OA_Object(items, i), r) == 0) continue;
        const int32_t own = r.layerByte - KRN_LAYOUT_LAYER_BYTE;
        if ((ps.holeDiameter <= 0 && own != 2) || (solder ? 31 - own : own) != layer) continue;
        if (r.kind == KRN_ITEM_CIRCLE) {
          m.copper.push_back({Shape::kDisc, place(pin.x + r.x, pin.y + r.y), {}, double(r.shape1)});
        } else {
          EXPECT_EQ(r.kind, KRN_ITEM_RECTANGLE);
          const double ownTurn = r.rotation / 1000.0 * std::numbers::pi / 180;
          Shape pad{Shape::kPolygon};
          for (const Pt& d : {Pt{0, 0}, Pt{1, 0}, Pt{1, 1}, Pt{0, 1}}) {
            const double u = d.x * r.shape1, v = d.y * r.shape2;
            pad.corners.push_back(place(pin.x + r.x + u * std::cos(ownTurn) - v * std::sin(ownTurn),
                                        pin.y + r.y + u * std::sin(ownTurn) + v * std::cos(ownTurn)));
          }
          m.copper.push_back(pad);
        }
      }
    }
  }
  return m;
}

}  // namespace layps::testing
