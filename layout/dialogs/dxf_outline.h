// A DXF drawing joined end to end into one board outline: pieces are joined
// where they touch the chain's end (on a grid of 1/1000 of a drawing unit),
// starting at the first point of the first entity; pieces that touch it
// later are joined as soon as they do, the others stay pending. The corner
// list shows arcs as chords of one degree; the arc table keeps each joined
// arc with the corners it covers, for writing it as true arcs.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "layout/dialogs/board_corners.h"
#include "layout/dialogs/dxf_reader.h"

namespace layed {

struct OutlineArc {
  DxfPiece piece;  // as read, relative to the first point
  bool clockwise = false;
  int32_t firstCorner = 0;  // the corner the arc starts at
  int32_t lastCorner = 0;   // the corner it ends at
};

class DxfOutlineChain {
 public:
  // `unitsPerDxfUnit`: database units per drawing unit.
  explicit DxfOutlineChain(double unitsPerDxfUnit);

  // Joins the drawing's entities in file order; stops at a size error.
  void Chain(const DxfDrawing& drawing);

  // The corners, recentred, without the closing entry.
  std::vector<Corner> Corners() const;
  const std::vector<OutlineArc>& Arcs() const { return arcs_; }
  bool SizeError() const { return sizeError_; }
  bool PiecesLeft() const { return pendingCount_ > 0; }
  // The chain came back to its first point (on the joining grid).
  bool Closed() const { return KeyOf(endX_, endY_) == KeyOf(0, 0); }
  // The chain's end relative to the first point, in drawing units.
  double EndX() const { return endX_; }
  double EndY() const { return endY_; }

 private:
  using Key = std::pair<int64_t, int64_t>;
  struct Pending {
    DxfPiece piece;
    bool alive = true;
  };
  struct EndRef {
    int32_t index;  // into pending_
    int32_t end;    // 0 first point (joined forward), 1 second point
  };

  static Key KeyOf(double x, double y);
  void AddPiece(const DxfPiece& piece);
  void ChainPendingPieces();
  int32_t PendingRank(int32_t index) const;
  void Join(const DxfPiece& piece, int32_t direction);
  void JoinLine(const DxfPiece& piece, int32_t direction);
  void JoinArc(const DxfPiece& piece, int32_t direction);
  // Adds a corner at the previous one plus the step to (x, y) and makes
  // (x, y) the chain's end.
  void AddPoint(double x, double y);
  void Recentre();
  void CheckBox();

  double scale_;
  double originX_ = 0, originY_ = 0;
  double endX_ = 0, endY_ = 0;
  bool joined_ = false;
  bool sizeError_ = false;
  // Corners as added; recentring only changes the offset.
  std::vector<std::pair<int64_t, int64_t>> raw_{{0, 0}};
  int64_t minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  int64_t offX_ = 0, offY_ = 0;
  std::vector<OutlineArc> arcs_;
  // Pending pieces in arrival order, lines and arcs ranked apart (the scan
  // tests line i before arc i); `counts_` is a Fenwick tree per kind.
  std::vector<Pending> pending_;
  std::vector<int32_t> sequence_;  // arrival number within the piece's kind
  std::vector<int32_t> counts_[2];
  int32_t arrivals_[2] = {0, 0};
  int32_t pendingCount_ = 0;
  std::map<Key, std::vector<EndRef>> ends_;
};

}  // namespace layed
