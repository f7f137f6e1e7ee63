#include "layout/verify/pour_copper_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace layed {

namespace {

struct Circle {
  double x, y, r;
};

// A segment grown by a radius: the copper of a round shape or the opening
// round it.
struct Stadium {
  double x1, y1, x2, y2, r;
};

double Distance(double px, double py, const Stadium& s) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((px - s.x1) * dx + (py - s.y1) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (s.x1 + t * dx), py - (s.y1 + t * dy));
}

// The opening round a shape, or a part of it: a flat-ended segment keeps the
// stadium that fits inside its rectangle.
Stadium OpeningOf(const PourShape& s) {
  if (s.width >= 0) return {double(s.x1), double(s.y1), double(s.x2), double(s.y2), s.width / 2.0 + s.gap};
  const double dx = double(s.x2) - s.x1, dy = double(s.y2) - s.y1, length = std::hypot(dx, dy);
  const double half = std::min<double>(-double(s.width), length) / 2;
  const double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
  return {s.x1 + ux * half, s.y1 + uy * half, s.x2 - ux * half, s.y2 - uy * half, half + s.gap};
}

// Circles whose hull holds the shape's copper grown by its clearance: the
// ends of a round shape, the corners of a flat-ended one.
std::vector<Circle> GrownCopper(const PourShape& s) {
  if (s.width >= 0)
    return {{double(s.x1), double(s.y1), s.width / 2.0 + s.clearance},
            {double(s.x2), double(s.y2), s.width / 2.0 + s.clearance}};
  const double dx = double(s.x2) - s.x1, dy = double(s.y2) - s.y1, length = std::hypot(dx, dy);
  if (length <= 0) return {};
  const double nx = -dy / length * -s.width / 2, ny = dx / length * -s.width / 2;
  std::vector<Circle> corners;
  for (const int side : {-1, 1}) {
    corners.push_back({s.x1 + side * nx, s.y1 + side * ny, double(s.clearance)});
    corners.push_back({s.x2 + side * nx, s.y2 + side * ny, double(s.clearance)});
  }
  return corners;
}

using Box = ShapeBox;

Box BoxOf(const PourShape& s) {
  const double half = std::abs(double(s.width)) / 2;
  return {std::min(s.x1, s.x2) - half, std::min(s.y1, s.y2) - half, std::max(s.x1, s.x2) + half,
          std::max(s.y1, s.y2) + half};
}

Box Grown(const Box& b, double by) { return {b.left - by, b.bottom - by, b.right + by, b.top + by}; }

bool Apart(const Box& a, const Box& b) {
  return a.left > b.right || b.left > a.right || a.bottom > b.top || b.bottom > a.top;
}

// The signed distance from a point to the shape's copper grown by its
// clearance: exact outside it, negative inside.
double GrownDistance(double px, double py, const PourShape& s) {
  if (s.width >= 0)
    return Distance(px, py, {double(s.x1), double(s.y1), double(s.x2), double(s.y2), 0}) -
           (s.width / 2.0 + s.clearance);
  const double dx = double(s.x2) - s.x1, dy = double(s.y2) - s.y1, length = std::hypot(dx, dy);
  const double ux = dx / length, uy = dy / length;
  const double rx = px - (s.x1 + s.x2) / 2.0, ry = py - (s.y1 + s.y2) / 2.0;
  const double along = std::abs(rx * ux + ry * uy) - length / 2;
  const double across = std::abs(ry * ux - rx * uy) + s.width / 2.0;
  return std::hypot(std::max(along, 0.0), std::max(across, 0.0)) + std::min(std::max(along, across), 0.0) -
         s.clearance;
}

}  // namespace

ShapeBox HoldingBox(const PourShape& taken) { return Grown(BoxOf(taken), taken.clearance); }

ShapeBox OpeningBox(const PourShape& opening) { return Grown(BoxOf(opening), opening.gap); }

bool BoxesMeet(const ShapeBox& a, const ShapeBox& b) {
  return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

HeldCopper::HeldCopper(const std::vector<PourShape>& taken) : all_{INFINITY, INFINITY, -INFINITY, -INFINITY} {
  for (const PourShape& shape : taken) {
    const ShapeBox& b = boxes_.emplace_back(HoldingBox(shape));
    all_ = {std::min(all_.left, b.left), std::min(all_.bottom, b.bottom), std::max(all_.right, b.right),
            std::max(all_.top, b.top)};
  }
}

bool HeldCopper::MayHold(const ShapeBox& openings) const {
  return BoxesMeet(openings, all_) &&
         std::any_of(boxes_.begin(), boxes_.end(), [&](const ShapeBox& b) { return BoxesMeet(openings, b); });
}

namespace {

bool Holds(const Stadium& opening, double x, double y) { return Distance(x, y, opening) <= opening.r; }

// True when the openings together hold the shape's copper grown by its
// clearance (within `box`). Square cells of the box are halved until each
// lies outside the grown copper (farther from it than its half diagonal) or
// inside one opening (which is convex: it holds the cell when it holds its
// corners). A cell centre in the grown copper and in no opening disproves
// it; a cell too small or too many of them leave it unproved, so the shape
// keeps its marker.
bool HeldByUnion(const PourShape& shape, const Box& box, const std::vector<Stadium>& openings) {
  constexpr size_t kMostCells = size_t{1} << 14;
  constexpr double kSmallestHalf = 1.0 / 16;
  struct Cell {
    double x, y, half;
  };
  std::vector<Cell> cells{{(box.left + box.right) / 2, (box.bottom + box.top) / 2,
                           std::max(box.right - box.left, box.top - box.bottom) / 2}};
  for (size_t k = 0; k < cells.size(); ++k) {
    const Cell c = cells[k];
    const double distance = GrownDistance(c.x, c.y, shape);
    if (distance > c.half * std::sqrt(2.0)) continue;
    if (distance <= 0 &&
        std::none_of(openings.begin(), openings.end(), [&c](const Stadium& o) { return Holds(o, c.x, c.y); }))
      return false;
    if (std::any_of(openings.begin(), openings.end(), [&c](const Stadium& o) {
          return Holds(o, c.x - c.half, c.y - c.half) && Holds(o, c.x + c.half, c.y - c.half) &&
                 Holds(o, c.x - c.half, c.y + c.half) && Holds(o, c.x + c.half, c.y + c.half);
        }))
      continue;
    const double half = c.half / 2;
    if (half < kSmallestHalf || cells.size() + 4 > kMostCells) return false;
    for (const double dx : {-half, half})
      for (const double dy : {-half, half}) cells.push_back({c.x + dx, c.y + dy, half});
  }
  return true;
}

// The openings, grown by their gaps, in square cells of a grid: each
// opening in every cell its box meets, or, when that is very many, in a
// list that every look-up takes.
class OpeningGrid {
 public:
  explicit OpeningGrid(const std::vector<PourShape>& openings) {
    std::vector<double> sides;
    for (const PourShape& o : openings) {
      boxes_.push_back(OpeningBox(o));
      sides.push_back(
          std::max(boxes_.back().right - boxes_.back().left, boxes_.back().top - boxes_.back().bottom));
      stadia_.push_back(OpeningOf(o));
    }
    if (sides.empty()) return;
    std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
    cell_ = std::max(1.0, 2 * sides[sides.size() / 2]);
    for (uint32_t i = 0; i < boxes_.size(); ++i) {
      const Range r = RangeOf(boxes_[i]);
      if (static_cast<double>(r.x1 - r.x0 + 1) * static_cast<double>(r.y1 - r.y0 + 1) > kMostCellsEach) {
        large_.push_back(i);
        continue;
      }
      for (int64_t cx = r.x0; cx <= r.x1; ++cx)
        for (int64_t cy = r.y0; cy <= r.y1; ++cy) cells_[Key(cx, cy)].push_back(i);
    }
  }

  // The openings whose boxes meet the box, each once.
  std::vector<Stadium> Meeting(const Box& box) const {
    std::vector<uint32_t> found = large_;
    const Range r = RangeOf(box);
    if (static_cast<double>(r.x1 - r.x0 + 1) * static_cast<double>(r.y1 - r.y0 + 1) > double(cells_.size())) {
      for (const auto& [key, members] : cells_) found.insert(found.end(), members.begin(), members.end());
    } else {
      for (int64_t cx = r.x0; cx <= r.x1; ++cx)
        for (int64_t cy = r.y0; cy <= r.y1; ++cy)
          if (const auto it = cells_.find(Key(cx, cy)); it != cells_.end())
            found.insert(found.end(), it->second.begin(), it->second.end());
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Stadium> near;
    for (const uint32_t i : found)
      if (!Apart(boxes_[i], box)) near.push_back(stadia_[i]);
    return near;
  }

 private:
  static constexpr double kMostCellsEach = 1024;
  struct Range {
    int64_t x0, y0, x1, y1;
  };
  Range RangeOf(const Box& b) const {
    const auto at = [this](double v) { return static_cast<int64_t>(std::floor(v / cell_)); };
    return {at(b.left), at(b.bottom), at(b.right), at(b.top)};
  }
  static uint64_t Key(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(cx) << 32) ^ static_cast<uint64_t>(cy & 0xFFFFFFFF);
  }
  double cell_ = 1;
  std::vector<Box> boxes_;
  std::vector<Stadium> stadia_;
  std::vector<uint32_t> large_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

}  // namespace

std::vector<PourShape> NotHeldInOpenings(const std::vector<PourShape>& taken,
                                         const std::vector<PourShape>& openings) {
  const OpeningGrid grid(openings);
  std::vector<PourShape> kept;
  for (const PourShape& shape : taken) {
    const std::vector<Circle> grown = GrownCopper(shape);
    const Box reach = HoldingBox(shape);
    const std::vector<Stadium> near = grown.empty() ? std::vector<Stadium>{} : grid.Meeting(reach);
    // An opening is convex: it holds the hull when it holds every circle.
    const bool one = std::any_of(near.begin(), near.end(), [&grown](const Stadium& opening) {
      return std::all_of(grown.begin(), grown.end(), [&opening](const Circle& c) {
        return Distance(c.x, c.y, opening) + c.r <= opening.r;
      });
    });
    if (!one && !(near.size() > 1 && HeldByUnion(shape, reach, near))) kept.push_back(shape);
  }
  return kept;
}

std::vector<std::vector<PourShape>> PourBatches(const std::vector<PourShape>& shapes, int32_t reach) {
  struct Conductor {
    bool fused;
    Box box;
    size_t batch;
  };
  std::vector<Conductor> conductors;
  std::unordered_map<int32_t, size_t> byTag;
  for (const PourShape& s : shapes) {
    const Box b = BoxOf(s);
    const auto [it, added] = byTag.try_emplace(s.tag, conductors.size());
    if (added) {
      conductors.push_back({s.gap <= 0, b, 0});
      continue;
    }
    Conductor& c = conductors[it->second];
    c.fused = c.fused || s.gap <= 0;
    c.box = {std::min(c.box.left, b.left), std::min(c.box.bottom, b.bottom), std::max(c.box.right, b.right),
             std::max(c.box.top, b.top)};
  }
  // Boxes farther apart than the reach along an axis keep their copper so.
  const auto apart = [reach](const Box& a, const Box& b) {
    return a.left - b.right > reach || b.left - a.right > reach || a.bottom - b.top > reach ||
           b.bottom - a.top > reach;
  };
  std::vector<std::vector<size_t>> members;
  for (size_t i = 0; i < conductors.size(); ++i) {
    Conductor& c = conductors[i];
    for (c.batch = 0; c.batch < members.size(); ++c.batch)
      if (std::all_of(members[c.batch].begin(), members[c.batch].end(), [&](size_t j) {
            return conductors[j].fused == c.fused && apart(conductors[j].box, c.box);
          }))
        break;
    if (c.batch == members.size()) members.emplace_back();
    members[c.batch].push_back(i);
  }
  std::vector<std::vector<PourShape>> result(members.size());
  for (const PourShape& s : shapes) result[conductors[byTag[s.tag]].batch].push_back(s);
  return result;
}

}  // namespace layed
