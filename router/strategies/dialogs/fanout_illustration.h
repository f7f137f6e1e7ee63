// The fanout illustration of the fanout parameters dialog: at the left a
// filled pad, a short trace from its edge to a via, an outlined second via
// position to the right of the via on the same line and a third one below it,
// offset sideways. Dimension marks show min (pad edge to the via), max (pad
// edge to the farthest position) and dev (between the two outlined
// positions); the dialog puts its three buttons on their middles.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/forms/forms.h"

namespace layrt {

// The picture's size and its drawing, in pixels of the picture.
constexpr int32_t kFanoutPictureWidth = 164, kFanoutPictureHeight = 136;
constexpr int32_t kFanoutLineY = 58;                 // the fanout's line
constexpr int32_t kFanoutPadEdge = 32;               // the pad's right edge
constexpr int32_t kFanoutViaX = 80;                  // the via's centre
constexpr int32_t kFanoutFarX = 138;                 // the outlined positions' centres
constexpr int32_t kFanoutSideY = kFanoutLineY + 40;  // the third position's centre
constexpr int32_t kFanoutViaRadius = 9;

// A dimension mark: a horizontal or vertical line from (x1, y1) to (x2, y2)
// with an arrowhead at each end.
struct FanoutMark {
  int32_t x1, y1, x2, y2;
  constexpr int32_t MiddleX() const { return (x1 + x2) / 2; }
  constexpr int32_t MiddleY() const { return (y1 + y2) / 2; }
};
enum FanoutMarkIndex { kMinMark, kMaxMark, kDevMark };
// min above the drawing, max below it, dev between the via and the outlined
// positions.
constexpr std::array<FanoutMark, 3> kFanoutMarks = {{
    {kFanoutPadEdge, 18, kFanoutViaX, 18},
    {kFanoutPadEdge, 124, kFanoutFarX, 124},
    {110, kFanoutLineY, 110, kFanoutSideY},
}};

rt::Picture DrawFanoutIllustration();

}  // namespace layrt
