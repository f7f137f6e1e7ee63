// An exact model of the copper a film must show: a pour polygon less its
// openings, and the copper drawn over it, each a disc, an axis-parallel
// square, a stroke with round ends or an arc stroke.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace layps::testing {

struct Pt {
  double x, y;
};

inline double SegmentDistance(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

inline bool InPolygon(Pt p, const std::vector<Pt>& v) {
  bool in = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      in = !in;
  }
  return in;
}

// A shape of the copper model: a disc, an axis-parallel square or box
// (half sides b), a stroke (a segment of a width with round ends), an arc
// stroke or a filled polygon (corners).
struct Shape {
  enum Kind { kDisc, kSquare, kBox, kStroke, kArc, kPolygon } kind;
  Pt a{}, b{};
  double size = 0;                          // radius, half side or half width
  double radius = 0, start = 0, sweep = 0;  // arcs, degrees
  std::vector<Pt> corners{};                // polygons
  // The box it lies in: left, bottom, right, top.
  std::array<double, 4> Bounds() const {
    if (kind == kPolygon) {
      std::array<double, 4> box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
      for (const Pt& p : corners)
        box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
      return box;
    }
    const double reach = kind == kArc ? radius + size : kind == kBox ? std::max(b.x, b.y) : size;
    const Pt end = kind == kStroke ? b : a;
    return {std::min(a.x, end.x) - reach, std::min(a.y, end.y) - reach, std::max(a.x, end.x) + reach,
            std::max(a.y, end.y) + reach};
  }
  bool Contains(Pt p) const {
    switch (kind) {
      case kDisc: return std::hypot(p.x - a.x, p.y - a.y) <= size;
      case kSquare: return std::fabs(p.x - a.x) <= size && std::fabs(p.y - a.y) <= size;
      case kBox: return std::fabs(p.x - a.x) <= b.x && std::fabs(p.y - a.y) <= b.y;
      case kStroke: return SegmentDistance(p, a, b) <= size;
      case kPolygon: return InPolygon(p, corners);
      case kArc: {
        double angle = std::atan2(p.y - a.y, p.x - a.x) * 180 / std::numbers::pi - start;
        angle = std::fmod(angle + 720, 360);
        if (angle <= sweep) return std::fabs(std::hypot(p.x - a.x, p.y - a.y) - radius) <= size;
        const double e = (start + sweep) * std::numbers::pi / 180, s = start * std::numbers::pi / 180;
        const Pt p1{a.x + radius * std::cos(s), a.y + radius * std::sin(s)};
        const Pt p2{a.x + radius * std::cos(e), a.y + radius * std::sin(e)};
        return std::hypot(p.x - p1.x, p.y - p1.y) <= size || std::hypot(p.x - p2.x, p.y - p2.y) <= size;
      }
    }
    return false;
  }
};

struct CopperModel {
  std::vector<Pt> pour;
  std::vector<Shape> openings, copper;

  // Each shape filed under the cells of a grid it reaches, so that a model
  // of many shapes looks at the few near a point.
  void Index(double cellSize) {
    cell = cellSize;
    cells.clear();
    for (const std::vector<Shape>* list : {&copper, &openings}) {
      for (const Shape& s : *list) {
        const std::array<double, 4> box = s.Bounds();
        for (int64_t cy = Cell(box[1]); cy <= Cell(box[3]); ++cy)
          for (int64_t cx = Cell(box[0]); cx <= Cell(box[2]); ++cx)
            (list == &copper ? cells[{cx, cy}].first : cells[{cx, cy}].second).push_back(&s);
      }
    }
  }
  bool At(Pt p) const {
    static const std::vector<const Shape*> kNone;
    const auto it = cell > 0 ? cells.find({Cell(p.x), Cell(p.y)}) : cells.end();
    const auto in = [&](const std::vector<Shape>& all, bool copperList) {
      if (cell <= 0)
        return std::any_of(all.begin(), all.end(), [&](const Shape& s) { return s.Contains(p); });
      const auto& near = it == cells.end() ? kNone : copperList ? it->second.first : it->second.second;
      return std::any_of(near.begin(), near.end(), [&](const Shape* s) { return s->Contains(p); });
    };
    return in(copper, true) || (InPolygon(p, pour) && !in(openings, false));
  }

 private:
  int64_t Cell(double v) const { return static_cast<int64_t>(std::floor(v / cell)); }
  double cell = 0;
  std::map<std::pair<int64_t, int64_t>, std::pair<std::vector<const Shape*>, std::vector<const Shape*>>>
      cells;
};

}  // namespace layps::testing
