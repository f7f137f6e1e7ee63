/*
 * Fills in and checks a net's fanout parameters, taking via sizes from the board's pad stacks.
 * Sizes pass through one shared via layer table that is refilled for each type asked for, so its
 * values have to be used before another type is looked up. A type without a pad stack gives size 0
 * or no layer groups instead of an error.
 */
#include "layout/automation/fanout/fanout_net_record.h"

#include <algorithm>
#include <cmath>

#include "layout/data/board.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel_records.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// Half of a size, to the nearest integer, halves to the even neighbour.
int32_t Half(int32_t size) { return static_cast<int32_t>(std::nearbyint(size / 2.0)); }

// The box is centred on (0, 0) and its halves are rounded: size 7 gives -4 to 4, size 5 gives -2
// to 2, while the pad size keeps the exact value.
void SetViaFields(FanoutNetRecord& r, int32_t size) {
  r.viaBoxX1 = r.viaBoxY1 = -Half(size);
  r.viaBoxX2 = r.viaBoxY2 = Half(size);
  r.viaPadSize = size;
}

// The via layer table filled from the type's pad stack; false when the
// design has none for the type.
bool ReadViaType(int32_t viaNumber) {
  // The type number is the index itself, so entry 0 is never used; a zero entry means no pad
  // stack.
  const auto& table = Vias().viaPadStackTable;
  if (viaNumber < 1 || viaNumber >= static_cast<int32_t>(table.size()) || table[viaNumber] == 0) return false;
  PadStackRecord record;
  int32_t airGap = 0;
  ReadViaPadStack(table[viaNumber], record, airGap);
  return true;
}

}  // namespace

int32_t FanoutViaPadSize(int32_t viaNumber, int32_t side) {
  // The side is checked first because it becomes an index into the layer table.
  if (side < 1 || side > kViaPadLayers || !ReadViaType(viaNumber)) return 0;
  return ViaLayerTable()[side + kViaHoleDiameter];
}

std::vector<FanoutViaLayers> FanoutViaReach(int32_t viaNumber) {
  std::vector<FanoutViaLayers> groups;
  if (!ReadViaType(viaNumber)) return groups;
  const ViaLayerValues& t = ViaLayerTable();
  const int32_t hole = t[kViaHoleDiameter];
  for (int32_t layer = kFanoutComponentSide; layer <= kFanoutSolderSide; ++layer) {
    // One table holds three things: the pad shape at the layer's index, the hole at
    // kViaHoleDiameter, and the pad sizes behind it.
    const int32_t pad = t[static_cast<size_t>(layer + kViaHoleDiameter)];
    const int32_t span =
        t[static_cast<size_t>(layer)] == kViaSquarePad ? rt::ClampLng(std::ceil(pad * std::sqrt(2.0))) : pad;
    // A square pad of 100 with a hole of 60 gives size 100 and span 142; a layer with no pad still
    // counts with the hole, 60 and 60.
    const FanoutViaLayers g{0, std::max(pad, hole), std::max(span, hole)};
    // Layers are grouped because the conflict test runs its searches once per group.
    auto same = std::find_if(groups.begin(), groups.end(),
                             [&g](const FanoutViaLayers& o) { return o.size == g.size && o.span == g.span; });
    if (same == groups.end()) same = groups.insert(groups.end(), g);
    same->layers |= uint32_t{1} << layer;
  }
  return groups;
}

void SetFanoutDefaults(FanoutNetRecord& r) {
  // With no pad stack for type 1 this is 0, and so are both lengths and the via box.
  const int32_t s = FanoutViaPadSize(1, kFanoutComponentSide);
  r.side = kFanoutComponentSide;
  r.width = 12700;
  r.airgapInside = 0;
  r.airgapOutside = 30480;
  r.viaNumber = 1;
  r.viasInside = 0;
  r.viasOutside = 1;
  r.escapeDirection = 8;
  r.minLength = Half(s);
  r.maxLength = s;
  SetViaFields(r, s);
  r.checkConflicts = 0;
  r.clearance = 20320;
}

void UpdateFanoutViaFields(FanoutNetRecord& r) {
  const int32_t s = FanoutViaPadSize(r.viaNumber, r.side);
  // Min length is raised before max is compared with it: pad size 60000 with lengths 20000 and
  // 25000 ends with both at 30000.
  if (s / 2.0 > r.minLength) r.minLength = Half(s);
  if (r.maxLength < r.minLength) r.maxLength = r.minLength;
  SetViaFields(r, s);
}

// Loading drops a stored record that fails here. Width must be at least 1 while lengths and gaps
// may be 0, and the direction must be exactly one of four values, so 0 or 3 fails.
bool IsFanoutRecordSettable(const FanoutNetRecord& r) {
  const auto within = [](int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; };
  const auto flag = [](int32_t v) { return v == 0 || v == 1; };
  return within(r.width, 1, kFanoutMaxLength) && within(r.minLength, 0, kFanoutMaxLength) &&
         within(r.maxLength, 0, kFanoutMaxLength) && within(r.airgapInside, 0, kFanoutMaxGap) &&
         within(r.airgapOutside, 0, kFanoutMaxGap) && within(r.clearance, 0, kFanoutMaxGap) &&
         within(r.viaNumber, 1, 7) && flag(r.viasInside) && flag(r.viasOutside) && flag(r.checkConflicts) &&
         (r.side == kFanoutComponentSide || r.side == kFanoutSolderSide) &&
         (r.escapeDirection == 1 || r.escapeDirection == 2 || r.escapeDirection == 4 ||
          r.escapeDirection == 8);
}

void MeasureFanoutVia(FanoutNetRecord& r) { SetViaFields(r, FanoutViaPadSize(r.viaNumber, r.side)); }

}  // namespace layed
