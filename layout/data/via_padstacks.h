// Via pad stacks of the design (numbers 1..7): one hole and one filled pad
// per layer 1..30, edited through one flat table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

// Index 0 hole category; 1..30 pad shape of layer n (1 square, 0 round);
// 31 hole diameter; n + 31 pad size of layer n (side or diameter).
inline constexpr int32_t kViaHoleCategory = 0;
inline constexpr int32_t kViaHoleDiameter = 31;
inline constexpr int32_t kViaPadLayers = 30;
inline constexpr int32_t kViaSquarePad = 1;  // the shape of a square pad
using ViaLayerValues = std::array<int32_t, 62>;
ViaLayerValues& ViaLayerTable();

// Makes a pad stack in the symbol's map (the design's for symbol 0) under
// `number`, which takes the number the kernel used, with a name text when
// `name` is not empty. Error 1 when the kernel refuses; untouched otherwise.
void CreatePadStack(int32_t& error, int32_t symbolId, int32_t& padStack, int32_t& number,
                    const std::string& name, int32_t holeCategory, int32_t holeDiameter);
// Makes the item and appends it to the pad stack: its index, or error 1.
void AddPadStackItem(int32_t& error, int32_t padStack, const ItemRecord& item, const std::string& text,
                     int32_t& itemIndex);

// The via pad stack `viaNumber` from the table (messages 40 and 41).
void CreateViaPadStack(int32_t& error, int32_t viaNumber, const std::string& name, int32_t airGap);
// The 30 pad items from the table; the first refused item gives message 41
// and stops, the items made before it stay.
void CreateViaPadItems(int32_t& error, int32_t padStack, int32_t airGap);

// Whether an item of a via pad stack (of `kind`, as its read returned) is
// one of the via's pads: a rectangle or circle whose status marks it a pad
// item. Other items the pad stack may carry (drawings, relief items, the
// name text) are no copper of the via.
bool IsViaPadItem(int32_t kind, const ItemRecord& item);

// The copper of a placed via as films, views and the clearance check take
// it: the pad items of its pad stack that are rectangles or circles, with
// their own sides, offset and turn, in board coordinates (the layer is the
// low five bits of the layer byte), each with the gap the film being written
// or drawn shows for it. Empty when the pad stack cannot be read.
// Leaves the kernel's placement at none.
std::vector<ItemRecord> ReadViaPads(const ViaRecord& via);

// Fills the table from via pad stack `number` (all zero when it cannot be read).
void ReadViaPadStack(int32_t number, PadStackRecord& record, int32_t& airGap);
// Writes the hole and the table's pads back; a name text stays. A layer
// whose pads still read as the table shows keeps them as they are, and with
// the airgap as read every pad keeps its own gap. The new pads are made
// before the old ones go: on failure (message 41) the pad stack stays as it
// was.
void WriteViaPadStack(int32_t& error, int32_t number, const PadStackRecord& record, int32_t airGap);

}  // namespace layed
