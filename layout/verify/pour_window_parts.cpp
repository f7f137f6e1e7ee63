#include "layout/verify/pour_window_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "layout/automation/pad_stack_measure.h"
#include "layout/data/map_walk.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/copper_collection.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr uint32_t kEveryLayer = 0x7FFFFFFE;  // layers 1..30

// The package's pads, holes and copper as its parts' collectors write them,
// unturned at the origin on either side and on every layer, measured by the
// writers. Another turn places the same shapes within a few units of
// rounding, except that an arc's chords then fall elsewhere on it (reaching
// at most their sagitta, a few hundredths of the part's reach, farther):
// the measure is widened by a tenth and 256 units.
ShapeReach MeasurePackage(int32_t package) {
  ShapeReach reach;
  SymbolRecord symbol;
  if (S_ReadSymbol(package, symbol) == 0) return reach;
  ClearanceRunState& run = ClearanceRun();
  const uint32_t layers = run.CheckLayerMask;
  run.CheckLayerMask = kEveryLayer;
  run.Reach = &reach;
  bool stop = false;
  for (const bool mirrored : {false, true}) {
    S_SetCompLocation(0, 0, 0, mirrored ? -1 : 0);
    for (int32_t pin = 1; pin <= symbol.entryCount; ++pin) {
      SymbolEntryRecord entry;
      PadStackRecord stack;
      if (S_ReadEntry(package, pin, entry) == 0) continue;
      const int32_t padStack = OM_Object(S_SymbolPadStackMap(package), entry.padStackIndex);
      if (S_ReadPadStack(padStack, stack) == 0) continue;
      S_SetPadLocation(entry.x, entry.y, entry.rotation);
      DispatchItemShapes(stop, S_PadStackItemArray(padStack), kPadItems, true, 0, mirrored, 0,
                         stack.holeDiameter <= 0);
      if (stack.holeDiameter <= 0) continue;
      run.ShapeGap = PourClearance(0);
      WritePadRecord(stop, stack.holeDiameter, 0, entry.x, entry.y, 1);
    }
    S_SetPadLocation(0, 0, 0);
    DispatchItemShapes(stop, S_SymbolItemArray(package), kPadItems, true, 0, mirrored);
  }
  run.Reach = nullptr;
  run.CheckLayerMask = layers;
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  reach.copper = reach.copper * 1.1 + 256;
  reach.opening = reach.opening * 1.1 + 256;
  return reach;
}

const ShapeReach& ReachOf(PackageReaches& reaches, int32_t package) {
  const auto found = reaches.find(package);
  if (found != reaches.end()) return found->second;
  return reaches.emplace(package, MeasurePackage(package)).first->second;
}

// Each component whose marks are `value` under `mask`, with its record.
template <class Take>
void ForEachComponent(int32_t value, int32_t mask, Take&& take) {
  ForEachInMap(DB_LayCompMap(), value, mask, [&](int32_t id) {
    LayoutComponentRecord c;
    if (L_ReadComponent(id, c) != 0) take(id, c);
  });
}

void MarkOnly(const std::vector<int32_t>& ids) {
  OM_MaskAll(DB_LayCompMap(), 0, kInCheck);
  for (const int32_t id : ids) O_Mask(L_Component(id), kInCheck, kInCheck);
}

}  // namespace

// A pad the windowed writers keep lies within max(size, size / 2 + margin
// + 1) of a window, and a segment's centreline within its half width and
// margin + 1 of one along each axis (√2 times that away). Copper within R
// of the part's origin then puts the origin within 2R + 2 (margin + 1) of
// the window.
void MarkPartsNearWindows(PackageReaches& reaches) {
  const double margin = ClearanceRun().WindowMargin;
  std::vector<int32_t> near;
  ForEachComponent(0, 0, [&](int32_t id, const LayoutComponentRecord& c) {
    const double reach = 2 * ReachOf(reaches, c.packageId).copper + 2 * margin + 8;
    if (InCheckWindows(c.x, c.y, static_cast<int32_t>(std::min<double>(std::ceil(reach), INT32_MAX))))
      near.push_back(id);
  });
  MarkOnly(near);
}

void CollectOpeningsOfFarParts(bool& stop, PackageReaches& reaches, const std::vector<PourShape>& taken) {
  const HeldCopper held(taken);
  std::vector<int32_t> far;
  if (!held.Empty()) {
    ForEachComponent(0, kInCheck, [&](int32_t id, const LayoutComponentRecord& c) {
      const double r = ReachOf(reaches, c.packageId).opening;
      if (held.MayHold({c.x - r, c.y - r, c.x + r, c.y + r})) far.push_back(id);
    });
  }
  MarkOnly(far);
  if (far.empty()) return;
  CollectMarkedComponentPads(stop);
  if (!stop) CollectComponentItems(stop);
}

}  // namespace layed
