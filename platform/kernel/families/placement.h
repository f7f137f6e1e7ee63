// The placement transform: pad level (P) inside component level (C), the
// routing engine's whole-degree arithmetic, items and entries as placed.
#pragma once

#include <cstdint>

#include "platform/kernel/store/design_store.h"
#include "platform/kernel/store/kernel_state.h"

namespace krn {

struct Point2 {
  int32_t x = 0, y = 0;
  friend bool operator==(const Point2&, const Point2&) = default;
};

// Doubles to integers: to the nearest, halves to the even neighbour,
// held inside the int32_t range.
int32_t RoundUnit(double v);

// The engine's offset rotation: whole degrees by quadrant and a table of
// sin(k degrees) * 100,000, each product truncated on its own; x negated
// when mirrored.
Point2 RotateOffset(int32_t x, int32_t y, int32_t degrees, bool mirrored);

// Turns (x, y) counter-clockwise by a MilliDegree angle with exact
// trigonometry, rounded.
Point2 TurnExact(int32_t x, int32_t y, int32_t milliDegrees);

// A point of a pad stack (or symbol) to the board under the transform.
Point2 PlacePoint(const Placement& t, int32_t x, int32_t y);
// The board point back to local coordinates (exact trigonometry, rounded).
Point2 UnplacePoint(const Placement& t, int32_t x, int32_t y);

inline bool Mirrored(const Placement& t) { return t.compSide != 0; }

// The component placement of a layout component (pad part zero).
Placement ComponentPlacement(const LayoutComponent& c);
// A pad stack of an entry inside a component placement.
Placement WithPad(Placement t, int32_t x, int32_t y, int32_t rotation);

// A layout item: layer byte 96..127.
inline bool IsLayoutLayerByte(uint8_t b) { return b >= 96 && b <= 127; }
// Copper layers are 2 (component side) to 29 (solder side).
inline bool IsCopperLayer(int32_t n) { return n >= 2 && n <= 29; }
// The stored mirror flag of a text item: a layout text on a layer 16..31.
inline bool StoredTextMirror(const Item& item) {
  return IsLayoutLayerByte(item.layer) && (item.layer & 31) >= 16;
}

// The item as placed: position, offsets and angles transformed, sizes and
// the layer byte unchanged.
void PlaceItem(const Item& item, const Placement& t, ItemRecord& r);

// Entries (symbols_items.cpp, layout_components.cpp, schematic_components.cpp)

// The entry's words as stored.
void ReadEntryRecord(const Entry& e, SymbolEntryRecord& r);
// The entry's words with the position at; 1, or 0 (r untouched) when e is nullptr.
int32_t ReadPlacedEntry(const Entry* e, const Point2& at, SymbolEntryRecord& r);
// The package of a layout component, nullptr when it is missing.
Symbol* PackageOf(const Design& d, const LayoutComponent& c);
// The pad stack of a symbol's entry, nullptr when it has none.
const PadStack* EntryPad(const Symbol& s, const Entry& e);
// The pad stack of a node's pin in the layout view and the pad's placement;
// nullptr when the node has no component, pin or pad there.
const PadStack* NodePad(const Design& d, const Node& n, Placement& t);
// Entry k (1-based) of a component's package and its board position;
// nullptr when the package is missing or k is out of range.
const Entry* PlacedLayoutEntry(const Design& d, const LayoutComponent& c, int32_t k, Point2& at);
// Pin k of a gate's symbol and its position on the gate's page.
const Entry* PlacedSchematicEntry(const Design& d, const SchematicComponent& c, int32_t k, Point2& at);

}  // namespace krn
