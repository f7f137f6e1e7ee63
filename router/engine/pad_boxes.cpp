#include "router/engine/pad_boxes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "router/engine/shapes.h"

namespace lrt {

BoundingBox Grow(const BoundingBox& b, int32_t d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

BoundingBox Union(const BoundingBox& a, const BoundingBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

namespace {

// The engine turns points with a sine table of five decimals and truncates
// each of the two products: a pad turned by other than a quarter turn has
// its corners up to this many units inside their true place (two of the
// truncation, two of the table over a pad's extent), and its box grows by
// it, so that copper kept the clearance from the box keeps it from the pad.
constexpr int32_t kTurnRounding = 4;

bool QuarterTurn(int32_t degrees) { return degrees % 90 == 0; }

// How far a fraction of a degree (1/1000 degree) of its node's turn moves
// the farthest point of the item, rounded up.
int32_t FractionReach(const PadStackItemEntry& item, int32_t fraction) {
  if (fraction == 0) return 0;
  const double first = std::hypot(double(item.a), double(item.b));
  double reach = first;  // a circle's or square's centre
  if (BaseShape(item) == kShapeRectangle)
    reach += std::hypot(double(item.c - item.a), double(item.d - item.b));
  if (BaseShape(item) == kShapeLine) reach = std::max(first, std::hypot(double(item.c), double(item.d)));
  return static_cast<int32_t>(std::ceil(reach * fraction * std::numbers::pi / 180000)) + 1;
}

}  // namespace

std::optional<BoundingBox> PadItemBox(const PadStackItemEntry& item, const NodeEntry& node,
                                      LineGrowth growth) {
  const bool mirror = NodeMirrored(node);
  const int32_t slack = (QuarterTurn(node.angle) && !node.turnFraction ? 0 : kTurnRounding) +
                        FractionReach(item, node.turnFraction);
  switch (BaseShape(item)) {
    case kShapeCircle:
    case kShapeSquare: {
      const Point c = TransformPadPoint({item.a, item.b}, node.angle, mirror, NodePoint(node));
      const int32_t r =
          (BaseShape(item) == kShapeCircle ? item.c : item.c / 2) + (item.a || item.b ? slack : 0);
      return BoundingBox{c.x - r, c.y - r, c.x + r, c.y + r};
    }
    case kShapeRectangle: {
      // All four placed corners: a rectangle turned by its own angle about
      // its first corner reaches beyond the box of two of them, and is
      // mirrored once with its part.
      const Shape placed = *MakeItemShape(item, node.angle, mirror, NodePoint(node));
      BoundingBox b{placed.p[0].x, placed.p[0].y, placed.p[0].x, placed.p[0].y};
      for (const Point& p : placed.p) b = Union(b, {p.x, p.y, p.x, p.y});
      // Its own turn rounds once more.
      return Grow(b, QuarterTurn(item.e) ? slack : slack + kTurnRounding);
    }
    case kShapeLine: {
      const int32_t half = item.e / 2;
      int32_t grow = half;
      if (growth == LineGrowth::kHalfUpToEven) grow = (item.e + item.e % 2) / 2;
      if (growth == LineGrowth::kHalfPlusOneOdd && half % 2 != 0) grow = half + 1;
      return Grow(RotateBox({item.a, item.b, item.c, item.d}, node.angle, mirror, NodePoint(node)),
                  grow + slack);
    }
    default: return std::nullopt;
  }
}

int32_t PadItemsOnLayer(const Table<PadStackEntry>& stacks, const NodeEntry& node, int32_t layer) {
  if (!stacks.Has(node.padStack) || layer < 0 || layer > 31) return 0;
  return stacks[node.padStack].word[NodeMirrored(node) ? 31 - layer : layer];
}

int32_t FirstPadLayer(const Table<PadStackEntry>& stacks, const NodeEntry& pin) {
  if (stacks.Has(pin.padStack))
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
      if (stacks[pin.padStack].word[l]) return l;
  return kFirstCopperLayer;
}

BoundingBox PadBoxOnLayer(const Table<PadStackEntry>& stacks, const Table<PadStackItemEntry>& items,
                          const NodeEntry& pin, int32_t layer) {
  if (layer == 0) layer = kFirstCopperLayer;
  if (NodeMirrored(pin)) layer = 31 - layer;
  if (layer >= 30 || layer < 0) layer = kFirstCopperLayer;
  std::optional<BoundingBox> box;
  if (stacks.Has(pin.padStack))
    for (int32_t i = stacks[pin.padStack].word[layer]; items.Has(i); i = items[i].next)
      if (auto b = PadItemBox(items[i], pin, LineGrowth::kHalfUpToEven)) box = box ? Union(*box, *b) : *b;
  return box.value_or(BoundingBox{pin.x, pin.y, pin.x, pin.y});
}

}  // namespace lrt
