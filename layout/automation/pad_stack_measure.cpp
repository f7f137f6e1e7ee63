/*
 * Finds the room a pad stack, or a pin with its hole, takes up on given layers.
 * MeasurePadStackOnLayers marks items with a mask bit and has the kernel frame the marked ones;
 * PadFrameOnLayer runs it for one layer with the pour clearance added, and PinFrameOnLayer widens
 * that frame by the hole's opening where needed. The mark is state kept in the items themselves,
 * so it is cleared before and after use.
 */
#include "layout/automation/pad_stack_measure.h"

#include <algorithm>
#include <cmath>

#include "frame/system_tables.h"
#include "layout/automation/hole_in_pad.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {
constexpr int32_t kMeasureMark = 2048;

bool OnLayers(const ItemRecord& r, const PadStackMeasure& m) {
  const int32_t layer = r.layerByte & 31;
  return layer >= m.firstLayer && layer <= m.lastLayer;
}
}  // namespace

// Works in two passes: the first marks all conductor items on the layers and asks for one common
// frame, which also shows whether there is anything to measure. The second marks one item at a
// time, because each has its own margin, and merges the grown frames into the common one.
void MeasurePadStackOnLayers(PadStackMeasure& m) {
  const int32_t saved[4] = {m.x1, m.y1, m.x2, m.y2};
  m.width = m.height = m.centreX = m.centreY = 0;
  PadStackRecord stack;
  if (S_ReadPadStack(m.padStack, stack) == 0) return;
  const int32_t items = S_PadStackItemArray(m.padStack);
  const int32_t count = OA_GetCount(items);
  OA_MaskAll(items, 0, kMeasureMark);
  bool any = false;
  for (int32_t i = 1; i <= count; ++i) {
    ItemRecord r;
    const int32_t item = OA_Object(items, i);
    if (I_ReadItem(item, r) != 0 && (r.status & 1) != 0 && OnLayers(r, m)) {
      O_Mask(item, kMeasureMark, kMeasureMark);
      any = true;
    }
  }
  int32_t frame[4] = {m.x1, m.y1, m.x2, m.y2};
  const int32_t framed = any ? S_FramePadStack(m.padStack, kMeasureMark, frame) : 0;
  OA_MaskAll(items, 0, kMeasureMark);
  if (framed == 0) {
    m.x1 = saved[0];
    m.y1 = saved[1];
    m.x2 = saved[2];
    m.y2 = saved[3];
    return;
  }
  for (int32_t i = 1; i <= count; ++i) {
    ItemRecord r;
    const int32_t item = OA_Object(items, i);
    if (I_ReadItem(item, r) == 0 || !OnLayers(r, m)) continue;
    int32_t work[4] = {0, 0, 0, 0};
    O_Mask(item, kMeasureMark, kMeasureMark);
    const int32_t ok = S_FramePadStack(m.padStack, kMeasureMark, work);
    O_Mask(item, 0, kMeasureMark);
    if (ok == 0) continue;
    // An unfilled item reaches half its width past its frame: width 200, gap 150 and growFactor 1
    // give 100 + 150 = 250. A filled one adds the clearance alone.
    const double margin = (r.style == KRN_ITEM_FILLED ? 0.0 : r.width / 2.0) +
                          static_cast<double>(m.growFactor) * PourClearance(I_FilmGap(item));
    frame[0] = std::min(frame[0], rt::ClampLng(work[0] - margin));
    frame[1] = std::min(frame[1], rt::ClampLng(work[1] - margin));
    frame[2] = std::max(frame[2], rt::ClampLng(work[2] + margin));
    frame[3] = std::max(frame[3], rt::ClampLng(work[3] + margin));
  }
  m.x1 = frame[0];
  m.y1 = frame[1];
  m.x2 = frame[2];
  m.y2 = frame[3];
  m.width = static_cast<double>(m.x2) - m.x1;
  m.height = static_cast<double>(m.y2) - m.y1;
  m.centreX = m.x1 + m.width / 2;
  m.centreY = m.y1 + m.height / 2;
}

std::array<int32_t, 4> PadFrameOnLayer(int32_t stack, int32_t layer) {
  PadStackMeasure m;
  m.growFactor = 1;
  m.firstLayer = m.lastLayer = layer;
  m.padStack = stack;
  // The box starts inverted, and it comes back that way when nothing is measured; PinFrameOnLayer
  // takes x1 > x2 as "no pad here".
  m.x1 = m.y1 = 220000000;
  m.x2 = m.y2 = -220000000;
  MeasurePadStackOnLayers(m);
  return {m.x1, m.y1, m.x2, m.y2};
}

// A negative gap takes the default as well as gap 0.
int32_t PourClearance(int32_t gap) { return gap > 0 ? gap : frame::Tables().defaultGaps[0]; }

double HoleOpeningRadius(int32_t holeDiameter) { return holeDiameter / 2.0 + frame::Tables().defaultGaps[0]; }

std::array<int32_t, 4> PinFrameOnLayer(int32_t stack, int32_t layer, int32_t x, int32_t y,
                                       int32_t holeDiameter) {
  const std::array<int32_t, 4> frame = PadFrameOnLayer(stack, layer);
  const bool pad = frame[0] <= frame[2];
  if (holeDiameter <= 0 || (pad && IsHoleInsidePad(stack, layer, x, y, holeDiameter))) return frame;
  // Rounded up so that the whole-unit box is not smaller than the opening: a hole of 301 with a
  // default gap of 100 gives 250.5, so 251.
  const int32_t r = static_cast<int32_t>(std::ceil(HoleOpeningRadius(holeDiameter)));
  if (!pad) return {x - r, y - r, x + r, y + r};
  // A hole reaching past its pad is opened beyond the pad's sides too.
  return {std::min(frame[0], x - r), std::min(frame[1], y - r), std::max(frame[2], x + r),
          std::max(frame[3], y + r)};
}

}  // namespace layed
