// The process-wide routing parameters that the front end sets through the
// parameter exports. They live as long as the library; closing the board does
// not reset them.
#pragma once

#include <cstdint>
#include <optional>

namespace lrt {

constexpr int32_t kLayerWords = 32;  // layers 0..31

struct BoardFrame {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int32_t cellSize = 0;  // bucket grid cell size
};

struct FanParameters {
  int32_t minDistance = 0;
  int32_t maxDistance = 0;
  int32_t deviation = 0;
  int32_t sharedDistance = 0;  // 0 or less: no sharing
  int32_t flags = 0;           // 1 escape in, 2 escape out, 4 shared, 8 via at the end
};
constexpr int32_t kFanShared = 4;

struct Parameters {
  BoardFrame board;
  int32_t clearance = 0;
  int32_t preferredAxis[kLayerWords] = {};  // 0 none, 1 horizontal, 2 vertical
  // The layers the probes look at: every layer given a preferred axis, and
  // every layer of one-layer copper of a loaded board; bits are only ever
  // added.
  uint32_t enabledLayers = 0;
  int32_t layerColors[kLayerWords] = {};
  int32_t upperLayer = 0;
  int32_t layerVisible[kLayerWords] = {};
  int32_t wrongPercentage = 0;
  int32_t wrongLimit = 0;
  int32_t directionMode = 12;
  int32_t xLimit = 0, yLimit = 0;
  int32_t straightShapes = 1;
  int32_t bendShapes = 1;
  int32_t viaNumber = 3;
  int32_t smdRouting = 1;
  int32_t throughHoleRouting = 1;
  int32_t reduceStatus = 2;
  FanParameters fan;
  // Weights along the axis, across it and per via; the defaults are unscaled.
  int32_t weightAlong = 1, weightAcross = 2, weightVia = 100;
  int32_t powerWidth = 0, signalWidth = 0;
  int32_t lookCopper = 0;
  int32_t loadCopper = 0;
  int32_t traceFixed = 0;
  int32_t expandRelative = 0, expandStep = 0, expandDivisor = 0;
  int32_t shiftSwitch = 0, segmentationSwitch = 0;
  int32_t ratsnest = 0, ratsnestSelected = 0, selectedNet = 0, fanDraw = 0;
};

// The wrong-direction limit for a percentage 0..100; none above 100 (taken as
// unsigned), which leaves the limit unchanged.
std::optional<int32_t> WrongDirectionLimit(int32_t percentage);

}  // namespace lrt
