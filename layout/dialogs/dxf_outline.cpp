/*
 * Joins the lines and arcs of a drawing into one chain of board corners. Chain passes the pieces
 * in drawing order to AddPiece: one that touches the chain's end is joined at once, another waits
 * in pending_, found again through the keys of its two ends in ends_. Joining moves the end, after
 * which waiting pieces are tried until none fits. Corners collect in raw_ unshifted, and Corners()
 * applies the offset that centres them. A step or box beyond kBoardLimit sets sizeError_, which
 * stops the chaining.
 */
#include "layout/dialogs/dxf_outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// Positions start at 1: the step is the lowest set bit of i, so from 0 the loop would not advance.
// An add at 6 touches 6 and 8; a sum up to 6 reads 6 and 4.
void FenwickAdd(std::vector<int32_t>& tree, int32_t at, int32_t delta) {
  for (size_t i = static_cast<size_t>(at); i < tree.size(); i += i & (~i + 1)) tree[i] += delta;
}

int32_t FenwickSum(const std::vector<int32_t>& tree, int32_t at) {
  int32_t sum = 0;
  for (size_t i = static_cast<size_t>(at); i > 0; i -= i & (~i + 1)) sum += tree[i];
  return sum;
}

// The end a piece is joined from: its first point (direction 1) or its
// second (direction -1); an arc's points are those at its two angles.
std::pair<double, double> EndPoint(const DxfPiece& p, int32_t end) {
  if (!p.arc) return end == 0 ? std::pair{p.x1, p.y1} : std::pair{p.x2, p.y2};
  const double a = end == 0 ? p.a1 : p.a2;
  return {ArcX(p, a), ArcY(p, a)};
}

}  // namespace

DxfOutlineChain::DxfOutlineChain(double unitsPerDxfUnit) : scale_(unitsPerDxfUnit) {}

DxfOutlineChain::Key DxfOutlineChain::KeyOf(double x, double y) {
  // round(v * 10,000) (halves to even) \ 10: a grid of 1/1000 of a unit.
  const auto q = [](double v) {
    // Keeps the rounded value within int64 before the cast. As an example of the grid, 1.23456
    // becomes 12346 and then 1234.
    constexpr double kLimit = 9e18;
    const double r = std::nearbyint(std::clamp(v * 10000.0, -kLimit, kLimit));
    return static_cast<int64_t>(r) / 10;
  };
  return {q(x), q(y)};
}

void DxfOutlineChain::Chain(const DxfDrawing& drawing) {
  // One more than the number of pieces of each kind, because element 0 of a tree is unused.
  size_t counts[2] = {1, 1};
  for (const DxfEntity& e : drawing.entities)
    for (const DxfPiece& p : e.pieces) ++counts[p.arc ? 1 : 0];
  counts_[0].assign(counts[0], 0);
  counts_[1].assign(counts[1], 0);
  for (const DxfEntity& e : drawing.entities) {
    if (sizeError_) return;
    // The origin follows the first point of each entity until a piece is joined or waiting. From
    // then on it must stay fixed, since stored pieces and the chain's end are relative to it.
    if (!joined_ && pendingCount_ == 0) {
      originX_ = e.firstX;
      originY_ = e.firstY;
    }
    for (const DxfPiece& p : e.pieces) {
      if (sizeError_) return;
      DxfPiece r = p;
      r.x1 -= originX_;
      r.y1 -= originY_;
      r.x2 -= originX_;
      r.y2 -= originY_;
      r.cx -= originX_;
      r.cy -= originY_;
      AddPiece(r);
    }
  }
}

std::vector<Corner> DxfOutlineChain::Corners() const {
  std::vector<Corner> corners;
  corners.reserve(raw_.size());
  for (const auto& [x, y] : raw_)
    corners.emplace_back(static_cast<int32_t>(std::clamp<int64_t>(x + offX_, INT32_MIN, INT32_MAX)),
                         static_cast<int32_t>(std::clamp<int64_t>(y + offY_, INT32_MIN, INT32_MAX)));
  return corners;
}

void DxfOutlineChain::AddPiece(const DxfPiece& piece) {
  const Key end = KeyOf(endX_, endY_);
  if (KeyOf(EndPoint(piece, 0).first, EndPoint(piece, 0).second) == end) {
    Join(piece, 1);
  } else if (KeyOf(EndPoint(piece, 1).first, EndPoint(piece, 1).second) == end) {
    Join(piece, -1);
  } else {
    const int32_t index = static_cast<int32_t>(pending_.size());
    const int32_t kind = piece.arc ? 1 : 0;
    pending_.push_back({piece, true});
    const int32_t seq = ++arrivals_[kind];
    sequence_.push_back(seq);
    FenwickAdd(counts_[kind], seq, 1);
    ++pendingCount_;
    for (int32_t e = 0; e < 2; ++e) {
      const auto [x, y] = EndPoint(piece, e);
      ends_[KeyOf(x, y)].push_back({index, e});
    }
  }
  if (pendingCount_ > 0) ChainPendingPieces();
}

int32_t DxfOutlineChain::PendingRank(int32_t index) const {
  const size_t i = static_cast<size_t>(index);
  return FenwickSum(counts_[pending_[i].piece.arc ? 1 : 0], sequence_[i]);
}

void DxfOutlineChain::ChainPendingPieces() {
  while (!sizeError_ && pendingCount_ > 0) {
    const auto found = ends_.find(KeyOf(endX_, endY_));
    if (found == ends_.end()) return;
    std::vector<EndRef>& refs = found->second;
    // Joined pieces stay in pending_ so that the indexes hold; their references are dropped here,
    // when that end is next looked up.
    std::erase_if(refs, [this](const EndRef& r) { return !pending_[static_cast<size_t>(r.index)].alive; });
    if (refs.empty()) {
      ends_.erase(found);
      return;
    }
    // The scan's first match: the lowest rank, a line before an arc, the
    // first point before the second.
    const auto order = [this](const EndRef& r) {
      return std::tuple(PendingRank(r.index), pending_[static_cast<size_t>(r.index)].piece.arc, r.end);
    };
    const EndRef best = *std::min_element(
        refs.begin(), refs.end(), [&](const EndRef& a, const EndRef& b) { return order(a) < order(b); });
    Pending& p = pending_[static_cast<size_t>(best.index)];
    p.alive = false;
    --pendingCount_;
    FenwickAdd(counts_[p.piece.arc ? 1 : 0], sequence_[static_cast<size_t>(best.index)], -1);
    Join(p.piece, best.end == 0 ? 1 : -1);
  }
}

void DxfOutlineChain::Join(const DxfPiece& piece, int32_t direction) {
  joined_ = true;
  if (piece.arc) {
    JoinArc(piece, direction);
  } else {
    JoinLine(piece, direction);
  }
}

void DxfOutlineChain::JoinLine(const DxfPiece& piece, int32_t direction) {
  const auto [x, y] = EndPoint(piece, direction == 1 ? 1 : 0);
  AddPoint(x, y);
  if (sizeError_) return;
  Recentre();
  CheckBox();
}

// Turns the arc into corners at whole degrees plus its exact ends. From 350 to 10 the start
// becomes -10; direction 1 adds -10, then the loop runs from -10 to 9, and 10 closes it. Direction
// -1 runs from 10 down to -9 and ends at -10. A repeated point adds no corner.
void DxfOutlineChain::JoinArc(const DxfPiece& piece, int32_t direction) {
  OutlineArc arc{piece, direction == -1, 0, 0};
  double first = piece.a1;
  const double second = piece.a2;
  if (first > second) first -= 360.0;
  const double start = direction == 1 ? first : second;
  const double end = direction == 1 ? second : first;
  const auto at = [&piece](double degrees) { return std::pair{ArcX(piece, degrees), ArcY(piece, degrees)}; };
  AddPoint(at(start).first, at(start).second);
  Recentre();
  arc.firstCorner = static_cast<int32_t>(raw_.size()) - 1;
  const int32_t last = static_cast<int32_t>(std::nearbyint(end - direction));
  for (int32_t v = static_cast<int32_t>(std::nearbyint(start)); direction == 1 ? v <= last : v >= last;
       v += direction)
    AddPoint(at(v).first, at(v).second);
  AddPoint(at(end).first, at(end).second);
  Recentre();
  arc.lastCorner = static_cast<int32_t>(raw_.size()) - 1;
  arcs_.push_back(arc);
  CheckBox();
}

void DxfOutlineChain::AddPoint(double x, double y) {
  const auto step = [this](double delta) -> int64_t {
    const double v = rt::Round(delta * scale_);
    // The negated comparison makes a NaN count as too large as well.
    if (!(std::fabs(v) <= kBoardLimit)) {
      sizeError_ = true;
      return 0;
    }
    return static_cast<int64_t>(v);
  };
  const int64_t dx = step(x - endX_);
  const int64_t dy = step(y - endY_);
  // A step that rounds to 0 on both axes adds no corner, yet the end still moves to the exact
  // point, which the next piece is matched against.
  if (dx != 0 || dy != 0) {
    const auto [px, py] = raw_.back();
    raw_.emplace_back(px + dx, py + dy);
    minX_ = std::min(minX_, px + dx);
    maxX_ = std::max(maxX_, px + dx);
    minY_ = std::min(minY_, py + dy);
    maxY_ = std::max(maxY_, py + dy);
  } else {
    rt::Beep();
  }
  endX_ = x;
  endY_ = y;
}

// Moves the whole outline by changing the offset alone, so the work does not grow with the number
// of corners in raw_.
void DxfOutlineChain::Recentre() {
  // An arc adds all its points before CheckBox can stop the chain, so the
  // box may pass the 32-bit range: it is clamped, and the size error
  // discards the outline.
  const auto fit = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  const CornerBox box{fit(minX_ + offX_), fit(maxX_ + offX_), fit(minY_ + offY_), fit(maxY_ + offY_)};
  const Corner shift = RecentreShift(box);
  offX_ -= shift.first;
  offY_ -= shift.second;
}

void DxfOutlineChain::CheckBox() {
  if (maxX_ - minX_ > kBoardLimit || maxY_ - minY_ > kBoardLimit) {
    rt::Beep();
    sizeError_ = true;
  }
}

}  // namespace layed
