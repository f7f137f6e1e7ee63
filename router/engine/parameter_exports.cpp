// The parameter exports: setters and getters of the routing parameters and
// the three records that cross from the front end.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

#include "router/engine/engine.h"
#include "router/engine/export_guard.h"
#include "router/engine/exports.h"
#include "router/engine/value_range.h"
#include "router/engine/via_types.h"

namespace lrt {
namespace {

// LayerParameterRecord words.
constexpr int kPowerVia = 1, kSignalVia = 2, kPowerWidth = 3, kSignalWidth = 4;
// Start of the three blocks of 32 layer words: axes in 6..37, power layers in 39..70, signal
// layers in 72..103. A caller's record must therefore hold at least 104 words.
constexpr int kAxisWords = 6, kPowerLayerWords = 39, kSignalLayerWords = 72;

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Unsigned, so that layer 31 gives a plain top bit. The layer must be 0..31, because a wider shift
// is undefined.
uint32_t Bit(int32_t layer) { return uint32_t{1} << layer; }
bool ValidLayer(int32_t layer) { return layer >= 0 && layer < kLayerWords; }

// Calls f(net) for every loaded net, in id order, as many as were loaded.
template <class F>
void ForEachLoadedNet(F f) {
  Engine& e = Ctx();
  int32_t seen = 0;
  // Ids may have gaps, so entries without pins are passed over uncounted, and the walk ends once
  // netCount nets have been seen.
  for (int32_t id = 1; id <= e.netMaxId && e.nets.Has(id) && seen < e.netCount; ++id) {
    if (!e.nets[id].pinCount) continue;
    ++seen;
    f(e.nets[id]);
  }
}

bool IsPower(const NetEntry& n) { return (n.flags & kNetPower) != 0; }

// Values of a parameter export within the board's range; otherwise the
// export is refused with (324, 422) and changes nothing.
bool InRange(const char* object, std::initializer_list<std::pair<const char*, int64_t>> values) {
  // Values are widened to 64 bits by the list, and the error state receives the refusal, so
  // callers just return 0.
  return CheckValues(Ctx().error, kLocParameterValues, object, values);
}

// A setter that only keeps its value.
int32_t Store(int32_t Parameters::*field, int32_t value) {
  // The value is kept unchecked; setters that need a range test it before they come here.
  Ctx().params.*field = value;
  return 1;
}

void CopyAxes(const int32_t* layers) {
  Parameters& p = Ctx().params;
  for (int32_t n = 0; n < kLayerWords; ++n) {
    p.preferredAxis[n] = layers[kAxisWords + n];
    // An axis of 0 overwrites the preference but leaves the layer's enabled bit from an earlier
    // call.
    if (layers[kAxisWords + n]) p.enabledLayers |= Bit(n);
  }
}

// Any nonzero word sets its layer's bit: words 2 and 15 alone give 0x8004.
uint32_t LayerMask(const int32_t* words) {
  uint32_t mask = 0;
  for (int32_t n = 0; n < kLayerWords; ++n)
    if (words[n]) mask |= Bit(n);
  return mask;
}

// Sets or clears a net flag by class on every net up to the largest id.
int32_t SetNetFlagByClass(int32_t flag, bool setWhenEnabled, int32_t power, int32_t signal) {
  Engine& e = Ctx();
  // Flags live on the nets themselves, so the call is refused until nets are loaded; nothing is
  // remembered for a later load.
  if (!e.nets.Locked() || e.netCount == 0) return 0;
  for (int32_t id = 1; id <= e.netMaxId && e.nets.Has(id); ++id) {
    NetEntry& n = e.nets[id];
    if (!n.pinCount) continue;
    const bool enabled = (IsPower(n) ? power : signal) != 0;
    // With setWhenEnabled false the flag marks the disabled class, as for kNetLeftOut; with true
    // it marks the enabled one, as for kNetFanout. The other class has the flag cleared, so each
    // call overrides the one before.
    if (enabled == setWhenEnabled)
      n.flags |= flag;
    else
      n.flags &= ~flag;
  }
  return 1;
}

void WriteFan(int32_t* fan) {
  const FanParameters& f = Ctx().params.fan;
  fan[0] = f.minDistance;
  fan[1] = f.maxDistance;
  fan[2] = f.deviation;
  fan[3] = f.sharedDistance;
  // The shared bit is derived from the distance on the way out, and the stored flags stay as they
  // are.
  fan[4] = f.sharedDistance > 0 ? (f.flags | kFanShared) : f.flags;
}

}  // namespace
}  // namespace lrt

using namespace lrt;

int32_t LRT_SetParameters(const int32_t* board) {
  return Guard("LRT_SetParameters", [&] {
    // The null test must come first, since the list reads the five words. On refusal the previous
    // frame stays in force.
    if (!board || !InRange("board frame", {{"x0", board[0]},
                                           {"y0", board[1]},
                                           {"x1", board[2]},
                                           {"y1", board[3]},
                                           {"cell size", board[4]}}))
      return 0;
    Ctx().params.board = BoardFrame{board[0], board[1], board[2], board[3], board[4]};
    return 1;
  });
}

int32_t LRT_SetLayerParameters(const int32_t* layers) {
  return Guard("LRT_SetLayerParameters", [&] {
    if (!layers) return 0;
    CopyAxes(layers);
    const uint32_t power = LayerMask(layers + kPowerLayerWords);
    const uint32_t signal = LayerMask(layers + kSignalLayerWords);
    // The mask is replaced, so layers from an earlier call drop out; LRT_SetRParameters adds to it
    // instead.
    ForEachLoadedNet([&](NetEntry& n) { n.layerMask = static_cast<int32_t>(IsPower(n) ? power : signal); });
    return 1;
  });
}

int32_t LRT_SetRParameters(const int32_t* layers) {
  return Guard("LRT_SetRParameters", [&] {
    if (!layers || !InRange("routing parameters",
                            {{"power width", layers[kPowerWidth]}, {"signal width", layers[kSignalWidth]}}))
      return 0;
    // Reached only after both widths have passed, so a refused record changes neither axes nor
    // nets.
    CopyAxes(layers);
    const uint32_t power = LayerMask(layers + kPowerLayerWords);
    const uint32_t signal = LayerMask(layers + kSignalLayerWords);
    ForEachLoadedNet([&](NetEntry& n) {
      const bool pw = IsPower(n);
      n.width = layers[pw ? kPowerWidth : kSignalWidth];
      n.viaType = layers[pw ? kPowerVia : kSignalVia];
      // Layers are only added here: a net with mask 0x4 and a class mask of 0x8000 ends with
      // 0x8004.
      n.layerMask = static_cast<int32_t>(static_cast<uint32_t>(n.layerMask) | (pw ? power : signal));
    });
    return 1;
  });
}

int32_t LRT_SetWidViaParameters(int32_t powerWidth, int32_t powerVia, int32_t signalWidth,
                                int32_t signalVia) {
  return Guard("LRT_SetWidViaParameters", [&] {
    if (!InRange("routing parameters", {{"power width", powerWidth}, {"signal width", signalWidth}}))
      return 0;
    Engine& e = Ctx();
    // The class widths are kept even when no net is loaded, whereas the via types are written to
    // the nets alone.
    e.params.powerWidth = powerWidth;
    e.params.signalWidth = signalWidth;
    // A via type the design holds no via for is refused: the nets of its
    // class keep theirs.
    const bool powerKnown = IsDesignViaType(e.viaTypes, powerVia);
    const bool signalKnown = IsDesignViaType(e.viaTypes, signalVia);
    bool loaded = false;
    ForEachLoadedNet([&](NetEntry& n) {
      loaded = true;
      const bool power = IsPower(n);
      n.width = power ? powerWidth : signalWidth;
      if (power ? powerKnown : signalKnown) n.viaType = power ? powerVia : signalVia;
    });
    // The widths and any known via type have been applied by now, so 0 here does not mean that
    // nothing changed. One unknown type is enough to report, even if no net of its class is
    // loaded; with no nets at all, nothing is reported.
    if (loaded && !(powerKnown && signalKnown)) {
      e.error.Fail(kLocParameterValues, kReasonNotViaPadStack);
      return 0;
    }
    return 1;
  });
}

int32_t LRT_SetLayerColors(const int32_t* colors) {
  return Guard("LRT_SetLayerColors", [&] {
    if (!colors) return 0;
    std::copy(colors, colors + kLayerWords, Ctx().params.layerColors);
    return 1;
  });
}

int32_t LRT_SetViewParameters(const int32_t* view) {
  return Guard("LRT_SetViewParameters", [&] {
    if (!view) return 0;
    Ctx().params.upperLayer = view[0];
    // Word 0 is the upper layer and words 1..32 the visibility of layers 0..31, so 33 words are
    // read.
    std::copy(view + 1, view + 1 + kLayerWords, Ctx().params.layerVisible);
    return 1;
  });
}

int32_t LRT_SetClearance(int32_t clearance) {
  constexpr const char* kObject = "routing parameters";
  // No clearance lets copper of two nets touch: refused, the last one kept.
  if (clearance <= 0) return RefuseValue(Ctx().error, kLocParameterValues, kObject, "clearance", clearance);
  // A value out of range also leaves the last clearance in place.
  return InRange(kObject, {{"clearance", clearance}}) ? Store(&Parameters::clearance, clearance) : 0;
}

int32_t LRT_GetClearance(int32_t* clearance) {
  if (!clearance) return 0;
  *clearance = Ctx().params.clearance;
  // The result is the clearance itself, so 0 stands both for a null pointer and for a clearance
  // not yet set.
  return *clearance;
}

// A net its row marks not routed (the nets table's "Disable", the rows as a
// strategy run filled them at its start) stays left out whatever its class.
int32_t LRT_SetEnableForNet(int32_t power, int32_t signal) {
  return Guard("LRT_SetEnableForNet", [&] {
    // This must run before the rows are applied, because it clears kNetLeftOut on every net of an
    // enabled class, including those whose row excludes them.
    if (!SetNetFlagByClass(kNetLeftOut, false, power, signal)) return 0;
    Engine& e = Ctx();
    for (int32_t k = 1; k <= e.netRowCount && e.netRows.Has(k); ++k) {
      const NetsRow& row = e.netRows[k];
      if ((row.status & kNetLeftOut) != 0 && e.nets.Has(row.net)) e.nets[row.net].flags |= kNetLeftOut;
    }
    return 1;
  });
}

int32_t LRT_SetFanOutsEnableDisable(int32_t power, int32_t signal) {
  return Guard("LRT_SetFanOutsEnableDisable",
               [&] { return SetNetFlagByClass(kNetFanout, true, power, signal); });
}

int32_t LRT_SetWrongLayers(int32_t percentage) {
  Parameters& p = Ctx().params;
  p.wrongPercentage = percentage;
  // The percentage is kept even when it yields no limit: after 150 the getter returns 150, while
  // the previous limit still applies.
  if (const std::optional<int32_t> limit = WrongDirectionLimit(percentage)) p.wrongLimit = *limit;
  return 1;
}

int32_t LRT_GetWrongLayers(int32_t* percentage) {
  if (!percentage) return 0;
  *percentage = Ctx().params.wrongPercentage;
  // A percentage of 0 cannot be told from a null pointer by the result alone.
  return *percentage;
}

int32_t LRT_SetDirections(int32_t mode, int32_t xLimit, int32_t yLimit) {
  Parameters& p = Ctx().params;
  p.xLimit = 0;
  p.yLimit = 0;
  p.directionMode = mode;
  p.straightShapes = 1;
  // These two modes allow straight shapes only, with both limits left at 0.
  if (mode == 0 || mode == 1) {
    p.bendShapes = 0;
    return 1;
  }
  constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
  // A negative limit means unlimited. It takes effect only if the mode lacks that direction's bit:
  // mode 2 with limits -1 and 500 stores the largest int32 and 500, while mode 12 leaves both at
  // 0.
  if (xLimit < 0) xLimit = kNone;
  if (yLimit < 0) yLimit = kNone;
  if (!(mode & 4)) p.xLimit = xLimit;
  if (!(mode & 8)) p.yLimit = yLimit;
  p.bendShapes = 1;
  return 1;
}

int32_t LRT_SetAxis(int32_t oneAxis, int32_t twoAxes, int32_t withVias, int32_t smdOnly) {
  Parameters& p = Ctx().params;
  p.directionMode = 0;
  if (oneAxis) p.directionMode = 2;
  // Tested second, so two axes win when both switches are given; with neither, the mode stays 0
  // and bends are turned off below. The x and y limits are not touched.
  if (twoAxes) p.directionMode = 12;
  p.viaNumber = withVias ? 3 : 0;
  p.smdRouting = 1;
  p.throughHoleRouting = smdOnly ? 0 : 1;
  p.straightShapes = 1;
  p.bendShapes = p.directionMode != 0 ? 1 : 0;
  return 1;
}

int32_t LRT_GetAxis(int32_t* straight, int32_t* bend, int32_t* vias, int32_t* smdOnly) {
  // All four pointers are needed; if one is null, none of the others is written.
  if (!straight || !bend || !vias || !smdOnly) return 0;
  const Parameters& p = Ctx().params;
  *straight = p.straightShapes ? 1 : 0;
  *bend = p.bendShapes ? 1 : 0;
  *vias = p.viaNumber ? 1 : 0;
  *smdOnly = (p.smdRouting == 1 && p.throughHoleRouting == 0) ? 1 : 0;
  return 1;
}

int32_t LRT_SetTypeOfPad(int32_t throughHole, int32_t smd) {
  Store(&Parameters::throughHoleRouting, throughHole);
  return Store(&Parameters::smdRouting, smd);
}

int32_t LRT_SetViaNumber(int32_t n) { return Store(&Parameters::viaNumber, n); }

int32_t LRT_SetReduceStatus(int32_t status) { return Store(&Parameters::reduceStatus, status); }

int32_t LRT_SetLookCopper(int32_t flag) { return Store(&Parameters::lookCopper, flag); }

int32_t LRT_SetLoadCopper(int32_t flag) { return Store(&Parameters::loadCopper, flag); }

int32_t LRT_SetTraceFixed(int32_t flag) { return Store(&Parameters::traceFixed, flag); }

int32_t LRT_LoadFanParametersToRouter(const int32_t* fan) {
  if (!fan || !InRange("fanout parameters", {{"shortest escape", fan[0]},
                                             {"longest escape", fan[1]},
                                             {"deviation", fan[2]},
                                             {"shared distance", fan[3]}}))
    return 0;
  FanParameters& f = Ctx().params.fan;
  f = FanParameters{fan[0], fan[1], fan[2], fan[3], fan[4]};
  // A positive shared distance switches sharing on, whatever the caller's flags say.
  if (f.sharedDistance > 0) f.flags |= kFanShared;
  return 1;
}

int32_t LRT_GetFanParametersFromRouter(int32_t* fan) {
  if (!fan) return 0;
  WriteFan(fan);
  return 1;
}

int32_t LRT_GetDefaultFanParameters(int32_t* fan) {
  if (!fan) return 0;
  Parameters& p = Ctx().params;
  // Widened before doubling, so a large clearance saturates and does not overflow.
  const int64_t twice = int64_t{2} * p.clearance;
  // The defaults are also stored, replacing the fanout parameters in use. They follow the
  // clearance at the time of the call: 100000 gives distances of 200000 and 581000, and a later
  // clearance does not update them.
  p.fan = FanParameters{Saturate(twice), Saturate(twice + 381000), 63500, 127000, 15};
  WriteFan(fan);
  return 1;
}

int32_t LRT_OptimizeParameters(int32_t along, int32_t across, int32_t perVia) {
  Parameters& p = Ctx().params;
  // Weights are stored times 2540 and divided back by the getter. A product beyond int32 is
  // clamped, so 1000000 is stored as 2147483647 and read back as 845466.
  p.weightAlong = Saturate(int64_t{along} * 2540);
  p.weightAcross = Saturate(int64_t{across} * 2540);
  p.weightVia = Saturate(int64_t{perVia} * 2540);
  return 1;
}

int32_t LRT_GetOptimizeParameters(int32_t* along, int32_t* across, int32_t* perVia) {
  if (!along || !across || !perVia) return 0;
  const Parameters& p = Ctx().params;
  *along = p.weightAlong / 2540;
  *across = p.weightAcross / 2540;
  *perVia = p.weightVia / 2540;
  return 1;
}

int32_t LRT_LoadExpandStep(int32_t relative, int32_t step, int32_t divisor) {
  // Only the step is range-checked, but a refusal leaves all three values unchanged.
  if (!InRange("widening parameters", {{"step", step}})) return 0;
  Parameters& p = Ctx().params;
  p.expandRelative = relative;
  p.expandStep = step;
  p.expandDivisor = divisor;
  return 1;
}

int32_t LRT_SetShiftParam(int32_t value) { return Store(&Parameters::shiftSwitch, value); }

int32_t LRT_SetSegmentationParam(int32_t value) { return Store(&Parameters::segmentationSwitch, value); }

int32_t LRT_GetMaskOneWORD(const int32_t* value, int32_t* mask, int32_t layer) {
  if (!value || !mask || !ValidLayer(layer)) return 0;
  // The bit is only ever added, so the caller starts with a mask of 0 and calls once for each
  // layer.
  if (*value) *mask = static_cast<int32_t>(static_cast<uint32_t>(*mask) | Bit(layer));
  return 1;
}

int32_t LRT_GetMaskTwoWORD(const int32_t* value, int32_t* mask1, int32_t* mask2, int32_t layer) {
  if (!value || !mask1 || !mask2 || !ValidLayer(layer)) return 0;
  if (*value) *mask1 = static_cast<int32_t>(static_cast<uint32_t>(*mask1) | Bit(layer));
  // Value 1 sets the bit in the first mask only, value 2 in both, and 0 leaves both masks as they
  // were.
  if (*value == 2) *mask2 = static_cast<int32_t>(static_cast<uint32_t>(*mask2) | Bit(layer));
  return 1;
}

int32_t LRT_SetMaskOneWORD(int32_t* value, const int32_t* mask, int32_t layer) {
  if (!value || !mask || !ValidLayer(layer)) return 0;
  *value = (static_cast<uint32_t>(*mask) & Bit(layer)) ? 1 : 0;
  // Returns the value written, so 0 means either a clear bit or refused arguments.
  return *value;
}

int32_t LRT_SetMaskTwoWORD(int32_t* value, const int32_t* mask1, const int32_t* mask2, int32_t layer) {
  if (!value || !mask1 || !mask2 || !ValidLayer(layer)) return 0;
  // The first mask decides whether the layer counts at all; a bit set only in the second reads as
  // 0.
  if (!(static_cast<uint32_t>(*mask1) & Bit(layer)))
    *value = 0;
  else
    *value = (static_cast<uint32_t>(*mask2) & Bit(layer)) ? 2 : 1;
  return *value;
}
