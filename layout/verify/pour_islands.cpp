#include "layout/verify/pour_islands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace layed {

namespace {
constexpr double kThou = 2540;  // board units in a thousandth of an inch
constexpr double kMostCellsAlong = 4000;
constexpr int32_t kCopper = -1;
constexpr int32_t kReach = 3;  // cells searched round a point
}  // namespace

double PourIslands::CellSide(double width, double height) {
  return std::max(kThou, std::ceil(std::max(width, height) / kMostCellsAlong));
}

PourIslands::PourIslands(const std::vector<PolygonVertexRecord>& v, int32_t first, int32_t last,
                         const std::vector<PinCopper::Shape>& openings) {
  if (last - first < 3) return;
  double minX = v[size_t(first)].x, maxX = minX, minY = v[size_t(first)].y, maxY = minY;
  for (int32_t k = first; k <= last; ++k) {
    minX = std::min(minX, v[size_t(k)].x);
    maxX = std::max(maxX, v[size_t(k)].x);
    minY = std::min(minY, v[size_t(k)].y);
    maxY = std::max(maxY, v[size_t(k)].y);
  }
  step_ = CellSide(maxX - minX, maxY - minY);
  x0_ = minX - step_;
  y0_ = minY - step_;
  nx_ = int32_t(std::ceil((maxX - minX) / step_)) + 2;
  ny_ = int32_t(std::ceil((maxY - minY) / step_)) + 2;
  cells_.assign(size_t(nx_) * size_t(ny_), 0);
  // Each row's cells whose centre lies inside, by the crossings of the
  // outline with the line through their centres.
  std::vector<double> xs;
  for (int32_t j = 0; j < ny_; ++j) {
    const double yc = y0_ + (j + 0.5) * step_;
    xs.clear();
    for (int32_t k = first; k < last; ++k) {
      const PolygonVertexRecord &p = v[size_t(k)], &q = v[size_t(k + 1)];
      if ((p.y <= yc) != (q.y <= yc)) xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t n = 0; n + 1 < xs.size(); n += 2) {
      const int32_t from = std::max(0, int32_t(std::ceil((xs[n] - x0_) / step_ - 0.5)));
      const int32_t to = std::min(nx_ - 1, int32_t(std::floor((xs[n + 1] - x0_) / step_ - 0.5)));
      for (int32_t i = from; i <= to; ++i) Cell(i, j) = kCopper;
    }
  }
  // Cells the outline crosses are not wholly inside it.
  for (int32_t k = first; k < last; ++k) {
    PinCopper::Shape edge;
    edge.count = 2;
    edge.x[0] = v[size_t(k)].x;
    edge.y[0] = v[size_t(k)].y;
    edge.x[1] = v[size_t(k + 1)].x;
    edge.y[1] = v[size_t(k + 1)].y;
    CutOut(edge);
  }
  for (const PinCopper::Shape& opening : openings) CutOut(opening);
  Label();
}

void PourIslands::CutOut(const PinCopper::Shape& shape) {
  PinCopper one;
  one.shapes.push_back(shape);
  one.shapes.back().layer = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  one.Bounds(x1, y1, x2, y2);
  const double reach = step_ * std::numbers::sqrt2 / 2;
  // Meets takes a whole width: one a unit wider than the cell's diagonal.
  const int32_t width = int32_t(std::ceil(2 * reach)) + 1;
  const int32_t i1 = std::max(0, int32_t(std::floor((x1 - reach - x0_) / step_)));
  const int32_t i2 = std::min(nx_ - 1, int32_t(std::ceil((x2 + reach - x0_) / step_)));
  const int32_t j1 = std::max(0, int32_t(std::floor((y1 - reach - y0_) / step_)));
  const int32_t j2 = std::min(ny_ - 1, int32_t(std::ceil((y2 + reach - y0_) / step_)));
  for (int32_t j = j1; j <= j2; ++j) {
    const double yc = y0_ + (j + 0.5) * step_;
    int32_t from = i1, to = i2;
    if (shape.count == 2 && shape.y[0] != shape.y[1]) {
      // A long slanting bar: only the cells beside its stretch within the
      // row's reach.
      const double band = shape.rim + reach + 1;
      const double ta = std::clamp((yc - band - shape.y[0]) / (shape.y[1] - shape.y[0]), 0.0, 1.0);
      const double tb = std::clamp((yc + band - shape.y[0]) / (shape.y[1] - shape.y[0]), 0.0, 1.0);
      const double xa = shape.x[0] + ta * (shape.x[1] - shape.x[0]),
                   xb = shape.x[0] + tb * (shape.x[1] - shape.x[0]);
      from = std::max(i1, int32_t(std::floor((std::min(xa, xb) - band - x0_) / step_)));
      to = std::min(i2, int32_t(std::ceil((std::max(xa, xb) + band - x0_) / step_)));
    }
    for (int32_t i = from; i <= to; ++i) {
      if (Cell(i, j) == 0) continue;
      const double xc = x0_ + (i + 0.5) * step_;
      if (one.Meets(0, width, xc, yc, xc, yc)) Cell(i, j) = 0;
    }
  }
}

void PourIslands::Label() {
  sizes_.assign(1, 0);
  std::vector<std::pair<int32_t, int32_t>> todo;
  for (int32_t j = 0; j < ny_; ++j)
    for (int32_t i = 0; i < nx_; ++i) {
      if (Cell(i, j) != kCopper) continue;
      const int32_t island = ++count_;
      sizes_.push_back(0);
      Cell(i, j) = island;
      todo.emplace_back(i, j);
      while (!todo.empty()) {
        const auto [a, b] = todo.back();
        todo.pop_back();
        ++sizes_.back();
        const std::pair<int32_t, int32_t> next[] = {{a - 1, b}, {a + 1, b}, {a, b - 1}, {a, b + 1}};
        for (const auto& [c, d] : next) {
          if (c < 0 || d < 0 || c >= nx_ || d >= ny_ || Cell(c, d) != kCopper) continue;
          Cell(c, d) = island;
          todo.emplace_back(c, d);
        }
      }
    }
}

int32_t PourIslands::IslandAt(double x, double y) const {
  if (count_ == 0) return 0;
  const int32_t ci = int32_t(std::floor((x - x0_) / step_)), cj = int32_t(std::floor((y - y0_) / step_));
  int32_t best = 0;
  double nearest = INFINITY;
  for (int32_t j = std::max(0, cj - kReach); j <= std::min(ny_ - 1, cj + kReach); ++j)
    for (int32_t i = std::max(0, ci - kReach); i <= std::min(nx_ - 1, ci + kReach); ++i) {
      const int32_t island = CellAt(i, j);
      if (island <= 0) continue;
      const double d = std::hypot(x0_ + (i + 0.5) * step_ - x, y0_ + (j + 0.5) * step_ - y);
      if (d < nearest) {
        nearest = d;
        best = island;
      }
    }
  return best;
}

int32_t PourIslands::Largest() const {
  if (count_ == 0) return 0;
  return int32_t(std::max_element(sizes_.begin() + 1, sizes_.end()) - sizes_.begin());
}

}  // namespace layed
