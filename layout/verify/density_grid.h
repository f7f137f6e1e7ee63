// The density grid both connection density graphs share: the board frame cut
// into square cells, straight segments (each with its net and width) laid
// over them, every cell sorted into a density class by the share of its area
// the tracks take, and the class codes of each row and column averaged for
// the bar graph.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace layed {

struct DensitySegment {
  int32_t netId = 0;
  int32_t width = 0;  // written per net just before the segments are laid
  int32_t x1 = 0, y1 = 0;
  int32_t x2 = 0, y2 = 0;
};

// Cell classes: -1 empty, 0 under 25 %, 1 under 50 %, 2 under 75 %, 3 up to
// 100 %, 4 above.
inline constexpr int32_t kEmptyCell = -1;
int32_t DensityClassOf(int64_t percentage);

// More cells than this are refused: a small cell on a large board would
// need more memory than any machine has.
inline constexpr int64_t kMaxDensityCells = 20000000;

class DensityGrid {
 public:
  enum class Outcome { Computed, Empty, TooManyCells };

  // Inputs, set by the graph that owns the grid.
  double cellSize = 0;
  double clearance = 0;
  int32_t layerCount = 0;

  // Lays the segments over the frame (x1, y1, x2, y2) and classifies. A
  // layer count of 0, a cell below one unit or a frame narrower or lower
  // than one cell give an empty graph; more than kMaxDensityCells cells
  // (spare ones included) are refused and leave an empty graph too.
  Outcome Compute(const std::vector<DensitySegment>& segments, const std::array<int32_t, 4>& frame);

  bool HasGraph() const { return !classes_.empty(); }
  int32_t Columns() const { return nx_; }  // nx: the last column's index
  int32_t Rows() const { return ny_; }
  // Columns 0..nx, rows 0..ny; kEmptyCell without a graph.
  int32_t ClassAt(int32_t column, int32_t row) const;
  int32_t RowValue(int32_t row) const;
  int32_t ColumnValue(int32_t column) const;
  // What was gathered in a cell, spare cells included (0 outside).
  int64_t LengthAt(int32_t column, int32_t row) const;
  int64_t WidthAt(int32_t column, int32_t row) const;

 private:
  bool Allocate(const std::array<int32_t, 4>& frame);
  void AddSegment(const DensitySegment& s, int32_t width);
  void SpreadDiagonal(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t width);
  void Add(int64_t column, int64_t row, int64_t length, int32_t width);
  int64_t Edge(int64_t index) const;  // round((index + 1) × cell)
  void Classify();
  void ComputeBarValues();
  size_t Index(int64_t column, int64_t row) const { return static_cast<size_t>(row * (nx_ + 3) + column); }

  int64_t cell_ = 0;  // round(cellSize)
  int64_t xMin_ = 0, yMin_ = 0;
  int32_t nx_ = 0, ny_ = 0;
  std::vector<int64_t> lengths_, widths_;
  std::vector<int8_t> classes_;  // columns 0..nx by rows 0..ny, row-major over nx + 3
  std::vector<int32_t> rowValues_, columnValues_;
};

}  // namespace layed
