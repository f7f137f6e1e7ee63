/*
 * Lays straight track segments over a grid of square cells and turns what each cell gathers into a
 * density class and into row and column averages. Compute drives it all: it sizes the grid, clips
 * each segment and spreads its length and width over the cells it crosses, then classifies the
 * cells and averages the classes. These steps share the length, width and class arrays, which use
 * one row stride, so their order matters. Every run first drops the results of the one before, and
 * a refused or empty run leaves no graph.
 */
#include "layout/verify/density_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "frame/geometry.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

int64_t RoundToInt64(double v) {
  // Written as a negated comparison so that a value that is not a number also lands here; as a
  // cell size it then fails the test for at least one unit.
  if (!(v > -9.0e18)) return INT64_MIN / 2;
  if (v > 9.0e18) return INT64_MAX / 2;
  return static_cast<int64_t>(rt::Round(v));
}

// Cuts the segment (frame-relative) to the box [0, w) × [0, h); false when
// nothing of it lies inside.
bool ClipToBox(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, int64_t w, int64_t h) {
  // The far sides are exclusive, so a point that passes always divides to a valid cell index.
  const auto inside = [&](int64_t x, int64_t y) { return x >= 0 && x < w && y >= 0 && y < h; };
  if (inside(x1, y1) && inside(x2, y2)) return true;
  const double dx = static_cast<double>(x2 - x1), dy = static_cast<double>(y2 - y1);
  double t0 = 0, t1 = 1;
  // Each side of the box gives a pair p, q, and the line crosses that side at t = q / p. A
  // negative p means the segment enters there and raises t0, a positive one means it leaves and
  // lowers t1. With w = 100, a level segment from x = -50 to 150 gets t0 = 50 / 200 = 0.25 and t1
  // = 149 / 200 = 0.745, so x runs from 0 to 99.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(x1), static_cast<double>(w - 1 - x1), static_cast<double>(y1),
                       static_cast<double>(h - 1 - y1)};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: the segment is either wholly outside it or not limited by it, and the
    // division below must not run.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const int64_t ax = x1, ay = y1;
  const auto at = [&](double t, int64_t& x, int64_t& y) {
    // The clamp catches a rounded point that would fall just outside the box.
    x = std::clamp<int64_t>(static_cast<int64_t>(std::llround(ax + t * dx)), 0, w - 1);
    y = std::clamp<int64_t>(static_cast<int64_t>(std::llround(ay + t * dy)), 0, h - 1);
  };
  at(t1, x2, y2);
  at(t0, x1, y1);
  return true;
}

}  // namespace

int32_t DensityClassOf(int64_t m) {
  // A share that rounds to 0 percent counts as empty, even if some track touches the cell.
  if (m <= 0) return kEmptyCell;
  if (m < 25) return 0;
  if (m < 50) return 1;
  if (m < 75) return 2;
  if (m <= 100) return 3;
  return 4;
}

DensityGrid::Outcome DensityGrid::Compute(const std::vector<DensitySegment>& segments,
                                          const std::array<int32_t, 4>& frame) {
  lengths_.clear();
  widths_.clear();
  classes_.clear();
  rowValues_.clear();
  columnValues_.clear();
  nx_ = ny_ = 0;
  cell_ = RoundToInt64(cellSize);
  if (cell_ < 1) return Outcome::Empty;
  const int64_t w = int64_t{frame[2]} - frame[0], h = int64_t{frame[3]} - frame[1];
  const int64_t nx = w / cell_, ny = h / cell_;
  // Three spare columns and rows are stored beyond nx and ny. A frame 1000 wide with cells of 300
  // has nx = 3: column 3 holds the last 100 units, and columns 4 and 5 take what runs past the
  // frame. The limit is tested before the counts are narrowed to 32 bits and before memory is
  // taken.
  if ((nx + 3) * (ny + 3) > kMaxDensityCells) return Outcome::TooManyCells;
  nx_ = static_cast<int32_t>(nx);
  ny_ = static_cast<int32_t>(ny);
  if (nx_ < 1 || ny_ < 1 || layerCount < 1) return Outcome::Empty;
  xMin_ = frame[0];
  yMin_ = frame[1];
  const size_t cells = static_cast<size_t>((nx + 3) * (ny + 3));
  lengths_.assign(cells, 0);
  widths_.assign(cells, 0);
  // A run of one net takes the width of its first segment; net 0 keeps the
  // width of the run before it.
  int32_t runNet = 0, runWidth = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const DensitySegment& s = segments[i];
    // Segments must come grouped by net for this to hold. Nets 5, 5, 0, 7 with widths 10, 20, 30,
    // 40 are laid with 10, 10, 10, 40. The first segment opens a run even when its net is 0.
    if (i == 0 || (s.netId != 0 && s.netId != runNet)) {
      runNet = s.netId;
      runWidth = s.width;
    }
    AddSegment(s, runWidth);
  }
  Classify();
  ComputeBarValues();
  return Outcome::Computed;
}

// The far edge of a cell, relative to the frame: cell 0 ends at one cell size.
int64_t DensityGrid::Edge(int64_t index) const { return (index + 1) * cell_; }

void DensityGrid::Add(int64_t column, int64_t row, int64_t length, int32_t width) {
  if (column < 0 || column > nx_ + 2 || row < 0 || row > ny_ + 2) return;
  lengths_[Index(column, row)] += length;
  // Widths add up once per call, not per unit of length; Classify later divides the sum by the
  // number of full crossings.
  widths_[Index(column, row)] += width;
}

// Ends are made frame-relative (x − x_min, which holds wherever the board
// lies); a segment reaching beyond the grid keeps only its piece inside.
void DensityGrid::AddSegment(const DensitySegment& s, int32_t width) {
  int64_t x1 = s.x1 - xMin_, y1 = s.y1 - yMin_, x2 = s.x2 - xMin_, y2 = s.y2 - yMin_;
  // Clipping also makes all coordinates zero or more, so the integer divisions below round down to
  // the right cell.
  if (!ClipToBox(x1, y1, x2, y2, (nx_ + 3) * cell_, (ny_ + 3) * cell_)) return;
  const int64_t c1 = x1 / cell_, r1 = y1 / cell_, c2 = x2 / cell_, r2 = y2 / cell_;
  if (c1 == c2 && r1 == r2) {
    const int64_t d = RoundToInt64(frame::GetVectorLength(static_cast<double>(std::llabs(x2 - x1)),
                                                          static_cast<double>(std::llabs(y2 - y1))));
    if (d > 0) Add(c1, r1, d, width);
  } else if (r1 == r2) {
    int64_t x = x1;
    for (int64_t c = std::min(c1, c2); c <= std::max(c1, c2); ++c) {
      const int64_t e = Edge(c), d = std::llabs(e - x);
      // A distance of 0 is left out, as it would add a width to a cell that gets no length.
      if (d > 0) Add(c, r1, d, width);
      x = e;
    }
  } else if (c1 == c2) {
    int64_t y = y1;
    for (int64_t r = std::min(r1, r2); r <= std::max(r1, r2); ++r) {
      const int64_t e = Edge(r), d = std::llabs(e - y);
      if (d > 0) Add(c1, r, d, width);
      y = e;
    }
  } else {
    SpreadDiagonal(x1, y1, x2, y2, width);
  }
}

// The staircase walk: steps of several columns and one row (or several rows
// and one column); every cell of a step receives the whole distance walked
// since the step began. The running coordinates stay those of the first end
// when the cells are exchanged.
void DensityGrid::SpreadDiagonal(int64_t x, int64_t y, int64_t x2, int64_t y2, int32_t width) {
  // The caller sends only segments whose ends differ in both column and row, so neither dc nor dr
  // is 0 in the divisions below.
  int64_t c1 = x / cell_, r1 = y / cell_, c2 = x2 / cell_, r2 = y2 / cell_;
  if (c2 < c1) {
    std::swap(c1, c2);
    std::swap(r1, r2);
  }
  const int64_t dc = std::llabs(c2 - c1), dr = std::llabs(r2 - r1);
  int64_t colsPerStep = 1, rowsPerStep = 1;
  if (dc > dr) {
    colsPerStep = dc / dr;
  } else {
    rowsPerStep = dr / dc;
  }
  const int64_t rowStep = r1 < r2 ? 1 : -1;
  // Both counters start one cell before the first, since the loops advance them before use.
  int64_t c = c1 - 1, r = r1 - rowStep;
  bool columnPassed = false;
  const auto rowPassed = [&] { return rowStep > 0 ? r > r2 : r < r2; };
  // Equal step sizes of 1 go to the second branch, which advances one column and one row at a
  // time.
  if (rowsPerStep < colsPerStep) {
    for (bool done = false; !done;) {
      r += rowStep;
      if (rowPassed()) break;
      // The distance is the sum of the level and upright parts, not the slanted length. With cells
      // of 100, a start at (50, 50) and two columns per step, t begins at 50, cell 0 receives 100
      // and cell 1 receives 200.
      int64_t t = std::llabs(Edge(r) - y);
      y = Edge(r);
      for (int64_t k = 0; k < colsPerStep; ++k) {
        if (++c > c2) {
          columnPassed = done = true;
          break;
        }
        const int64_t e = Edge(c);
        t += std::llabs(e - x);
        x = e;
        if (t > 0) Add(c, r, t, width);
      }
    }
  } else {
    for (bool done = false; !done;) {
      if (++c > c2) {
        columnPassed = true;
        break;
      }
      int64_t t = std::llabs(Edge(c) - x);
      x = Edge(c);
      for (int64_t k = 0; k < rowsPerStep; ++k) {
        r += rowStep;
        if (rowPassed()) {
          done = true;
          break;
        }
        const int64_t e = Edge(r);
        t += std::llabs(e - y);
        y = e;
        if (t > 0) Add(c, r, t, width);
      }
    }
  }
  // Whole-number steps can use up the rows before the columns, or the reverse, and the rest is
  // laid straight. With dc = 5 and dr = 3 the walk breaks off in column c1 + 4; its edge is
  // already in x, so it adds 0 here and only column c1 + 5 gets length. When the columns ran out,
  // c2 + 1 rules out the column tail.
  const int64_t f = columnPassed ? c2 + 1 : c;
  if (f < c2) {
    const int64_t row = std::max(r1, r2);
    for (int64_t col = f; col <= c2; ++col) {
      const int64_t e = Edge(col), d = std::llabs(e - x);
      if (d > 0) Add(col, row, d, width);
      x = e;
    }
  } else if (r1 < r2 && r < r2) {
    for (int64_t row = r; row <= r2; ++row) {
      const int64_t e = Edge(row), d = std::llabs(e - y);
      if (d > 0) Add(c2, row, d, width);
      y = e;
    }
  }
}

// The tracks' pitch (clearance plus the mean width per full crossing) times
// the gathered length, as a share of the cell area spread over the layers.
void DensityGrid::Classify() {
  // Only rows 0 to ny get a class, but the stride stays nx + 3 so that Index serves all three
  // arrays.
  classes_.assign(static_cast<size_t>((nx_ + 3) * (ny_ + 1)), static_cast<int8_t>(kEmptyCell));
  const double cw = static_cast<double>(cell_);
  for (int32_t r = 0; r <= ny_; ++r)
    for (int32_t c = 0; c <= nx_; ++c) {
      const double length = static_cast<double>(lengths_[Index(c, r)]);
      // The number of full cell crossings. Cells of 1000 with length 2000, summed widths 400 and
      // clearance 200 give q = 2 and a pitch of 200 + 400 / 2 = 400. That is 400 * 2000 / 1000000
      // = 80 percent, or 40 over two layers: class 1.
      const double q = length / cw;
      if (q == 0) continue;
      const double p = clearance + static_cast<double>(widths_[Index(c, r)]) / q;
      const int64_t l = RoundToInt64(p * length / (cw * cw) * 100);
      const int64_t m = RoundToInt64(static_cast<double>(l) / layerCount);
      classes_[Index(c, r)] = static_cast<int8_t>(DensityClassOf(m));
    }
}

// Needs the classes in place. Compute has already turned away grids with nx or ny below 1, so the
// divisors are not 0. Class 3 is the measure of full: with nx = 4, a row whose classes add up to 6
// reads 50. Empty cells enter the sum as -1.
void DensityGrid::ComputeBarValues() {
  rowValues_.assign(static_cast<size_t>(ny_ + 1), 0);
  columnValues_.assign(static_cast<size_t>(nx_ + 1), 0);
  for (int32_t r = 0; r <= ny_; ++r) {
    int64_t sum = 0;
    for (int32_t c = 0; c <= nx_; ++c) sum += ClassAt(c, r);
    rowValues_[static_cast<size_t>(r)] =
        static_cast<int32_t>(RoundToInt64(static_cast<double>(sum) / (nx_ * 3.0) * 100));
  }
  for (int32_t c = 0; c <= nx_; ++c) {
    int64_t sum = 0;
    for (int32_t r = 0; r <= ny_; ++r) sum += ClassAt(c, r);
    columnValues_[static_cast<size_t>(c)] =
        static_cast<int32_t>(RoundToInt64(static_cast<double>(sum) / (ny_ * 3.0) * 100));
  }
}

int32_t DensityGrid::ClassAt(int32_t column, int32_t row) const {
  if (classes_.empty() || column < 0 || column > nx_ || row < 0 || row > ny_) return kEmptyCell;
  return classes_[Index(column, row)];
}

int32_t DensityGrid::RowValue(int32_t row) const {
  // The size test also answers 0 when there is no graph, as the values are then empty.
  return row >= 0 && static_cast<size_t>(row) < rowValues_.size() ? rowValues_[static_cast<size_t>(row)] : 0;
}

int32_t DensityGrid::ColumnValue(int32_t column) const {
  return column >= 0 && static_cast<size_t>(column) < columnValues_.size()
             ? columnValues_[static_cast<size_t>(column)]
             : 0;
}

int64_t DensityGrid::LengthAt(int32_t column, int32_t row) const {
  // The emptiness test is needed because a run that ends as Empty can leave nx and ny set without
  // any cells.
  if (lengths_.empty() || column < 0 || column > nx_ + 2 || row < 0 || row > ny_ + 2) return 0;
  return lengths_[Index(column, row)];
}

int64_t DensityGrid::WidthAt(int32_t column, int32_t row) const {
  if (widths_.empty() || column < 0 || column > nx_ + 2 || row < 0 || row > ny_ + 2) return 0;
  return widths_[Index(column, row)];
}

}  // namespace layed
