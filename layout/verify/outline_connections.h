// Connections around the board outline for the theoretical density graph:
// the outline read (arcs as polylines), an inset copy of it as edges, the
// edges off the board frame tested against each L-shaped connection, the
// L that crosses fewer of them chosen, and the pieces outside the board
// replaced by a walk along the inset outline.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "layout/verify/density_grid.h"

namespace layed {

struct DensityPoint {
  int32_t x = 0, y = 0;
  bool operator==(const DensityPoint&) const = default;
};

struct OutlineEdge {
  DensityPoint start, end;
  bool onFrame = false;  // the outline edge lies on the board frame
  int32_t number = 0;    // 1..n-1
};

struct OutlineCrossing {
  DensityPoint at;
  int32_t tag = 0;  // -1 start of the leg, -2 its end, else the edge crossed
};

class OutlinePaths {
 public:
  // Reads the board outline (trace -1) against the board frame (x1, y1,
  // x2, y2) and insets it by the first distance.
  void Load(const std::array<int32_t, 4>& frame);
  // True when every edge lies on the frame (also without an outline).
  bool Rectangular() const { return rectangular_; }
  bool HasArcs() const { return hasArcs_; }
  // The inset for the next net: 50, 20, 30, ... 100 and again 50; an
  // outline with arcs keeps its own points.
  void NextInset();
  // Connects the chain of pins; the segments carry `netId` and width 0.
  void Connect(const std::vector<DensityPoint>& pins, int32_t netId, std::vector<DensitySegment>& out);

  // What the connections are laid along.
  const std::vector<DensityPoint>& Points() const { return points_; }
  const std::vector<DensityPoint>& Inset() const { return inset_; }
  const std::vector<OutlineEdge>& Edges() const { return edges_; }
  // The inner edges a leg crosses, from the first to the last crossed.
  int32_t CountCrossedEdges(DensityPoint a, DensityPoint b) const;

 private:
  void ArcToPolyline(int32_t& index);
  void InsetOutline(int32_t step, int32_t orientation);
  DensityPoint InsetCorner(DensityPoint prev, DensityPoint cur, DensityPoint next, int32_t step);
  void BuildEdges();
  void RefreshEdges();
  bool Intersect(DensityPoint a, DensityPoint b, const OutlineEdge& e, DensityPoint& hit) const;
  void ListCrossings(DensityPoint a, DensityPoint b);
  bool AddLegInsideBoard();  // true when the crossings are odd
  void WalkAlongOutline(const OutlineCrossing& from, const OutlineCrossing& to);
  void AddSegment(DensityPoint a, DensityPoint b);
  const OutlineEdge& EdgeOf(int32_t tag) const;

  std::array<int32_t, 4> frame_{};
  std::vector<DensityPoint> points_, inset_;  // outline point k at k - 1
  std::vector<OutlineEdge> edges_;            // edge k at k - 1
  bool rectangular_ = true;
  bool hasArcs_ = false;
  int32_t step_ = 1;
  int32_t turnA_ = 1, turnB_ = -1;
  int32_t lastDx_ = 0, lastDy_ = 0;
  std::vector<OutlineCrossing> crossings_;
  // Where Connect appends.
  std::vector<DensitySegment>* out_ = nullptr;
  int32_t netId_ = 0;
};

}  // namespace layed
