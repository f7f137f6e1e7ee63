#include "layout/dialogs/outline_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/error_table.h"
#include "layout/data/trace_records.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

double Rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Points this close are one: an arc's end computed from its start and the
// corner the chain reached may differ by the rounding of each.
constexpr int32_t kSamePoint = 10;
bool Near(Corner a, Corner b) {
  return std::abs(int64_t{a.first} - b.first) <= kSamePoint &&
         std::abs(int64_t{a.second} - b.second) <= kSamePoint;
}

int32_t ToUnits(double v) { return static_cast<int32_t>(std::clamp(rt::Round(v), -2e9, 2e9)); }

class OutlineTrace {
 public:
  OutlineTrace(int32_t trace, OutlineStyle style) : trace_(trace), style_(style) {}

  // A bend point at (x, y) and its record; the record's index, 0 on failure.
  int32_t Vertex(int32_t x, int32_t y) {
    const int32_t bendPoint = T_CreateBendPoint(NewBendPointId(), 1, x, y);
    if (bendPoint == 0) return 0;
    if (first_ == 0) {
      first_ = bendPoint;
      firstPoint_ = Corner{x, y};
    }
    last_ = Corner{x, y};
    lastBend_ = bendPoint;
    lastRecord_ = Record(bendPoint);
    return lastRecord_;
  }
  // The vertex unless the last one lies there already.
  bool VertexOnce(int32_t x, int32_t y) {
    return (lastBend_ != 0 && last_ == Corner{x, y}) || Vertex(x, y) != 0;
  }
  Corner LastPoint() const { return last_; }
  // The closing record on the first bend point; a last vertex that lies on
  // the first point (within the rounding) becomes that record.
  bool Close() {
    if (first_ == 0) return false;
    if (lastBend_ != 0 && Near(last_, firstPoint_) && lastBend_ != first_ &&
        T_ChangeRecordRef(trace_, lastRecord_, first_) != 0) {
      DeleteBendPoint(lastBend_);
      return true;
    }
    return Record(first_) != 0;
  }

  // From the vertex at S, the arc to its end through every split angle:
  // per split point an arc record, the point and the point once more.
  bool Arc(const OutlineArc& arc, Corner s, double scale) {
    const double r = arc.piece.radius * scale;
    double a = arc.piece.a1;
    const double e = arc.piece.a2;
    const double base = arc.clockwise ? e : a;
    const auto point = [&](double h) {
      return Corner{ToUnits(s.first + r * (std::cos(Rad(h)) - std::cos(Rad(base)))),
                    ToUnits(s.second + r * (std::sin(Rad(h)) - std::sin(Rad(base))))};
    };
    const double last = arc.clockwise ? a : e;
    const Corner end = point(last);
    // An arc whose radius rounds below one unit, which no arc record holds,
    // is its chord; one whose ends round to one point is that point.
    if (ToUnits(r) < 1 || end == s) return VertexOnce(end.first, end.second);
    // A split angle whose point rounds onto an end of the arc (an end a
    // hair's breadth off a right angle) would make an arc record from a
    // point to itself.
    std::vector<double> angles;
    const auto split = [&](int32_t h) {
      const Corner p = point(h);
      if (p != s && p != end) angles.push_back(h);
    };
    if (!arc.clockwise) {
      if (a > e) a -= 360.0;
      for (int32_t h = -360; h <= 360; h += 90)
        if (h > a && h < e) split(h);
    } else {
      const double sweep = a > e ? 360.0 - (a - e) : e - a;
      for (int32_t h = 360; h >= -360; h -= 90)
        if (h > e - sweep && h < e) split(h);
    }
    angles.push_back(last);
    double g = base;
    const int32_t flags = KRN_REC_ARC | (arc.clockwise ? KRN_REC_CLOCKWISE : 0);
    for (const double h : angles) {
      const auto [x, y] = point(h);
      const int32_t record = Vertex(x, y);
      if (record == 0) return false;
      if (T_InsertArcRecord(trace_, record, flags, ToUnits(-r * std::cos(Rad(g))),
                            ToUnits(-r * std::sin(Rad(g))), ToUnits(r)) == 0)
        return false;
      if (Vertex(x, y) == 0) return false;
      g = h;
    }
    return true;
  }

 private:
  int32_t Record(int32_t bendPoint) {
    const int32_t record = T_InsertRecord(trace_, -1, KRN_REC_BEND | 1, bendPoint, 0, style_.width);
    if (record != 0) T_ChangeRecordGap(trace_, record, style_.gap);
    return record;
  }

  int32_t trace_;
  OutlineStyle style_;
  int32_t first_ = 0;
  Corner firstPoint_;
  Corner last_{};  // the last vertex's point, where lastBend_ is set
  int32_t lastBend_ = 0;
  int32_t lastRecord_ = 0;
};

// Gives back the bend points of the old outline's vertex records (an arc
// record's words are its centre offset, no bend point) and deletes it.
void DeleteOutline() {
  TraceRecord old;
  if (T_ReadTrace(-1, old) == 0) return;
  for (int32_t i = 1; i <= old.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(-1, i, r) != 0 && !r.IsArc() && r.Kind() == KRN_REC_BEND) DeleteBendPoint(r.ref);
  }
  OM_Delete(DB_TraceMap(), -1);
}

}  // namespace

bool WriteBoardOutlineTrace(const std::vector<Corner>& corners, const std::vector<OutlineArc>& arcs,
                            double unitsPerDxfUnit, OutlineStyle style) {
  const int32_t trace = T_CreateTrace(0, 2, 0);
  bool written = trace != 0;
  if (written) {
    OutlineTrace outline(trace, style);
    size_t a = 0;
    const int32_t n = static_cast<int32_t>(corners.size());
    for (int32_t k = 0; written && k < n; ++k) {
      const Corner& c = corners[static_cast<size_t>(k)];
      written = outline.VertexOnce(c.first, c.second);
      // Arcs starting here, each from where the last one ended: the corners
      // of their chords are not written.
      while (written && a < arcs.size() && arcs[a].firstCorner == k) {
        written = outline.Arc(arcs[a], outline.LastPoint(), unitsPerDxfUnit);
        k = std::max(k, arcs[a].lastCorner);
        ++a;
      }
    }
    written = written && outline.Close();
  }
  if (!written) {
    if (trace != 0) DeleteTrace(trace);
    frame::ReportError(11, "");
    return false;
  }
  DeleteOutline();
  if (OM_ChangeId(DB_TraceMap(), trace, -1) == 0) {
    DeleteTrace(trace);
    frame::ReportError(11, "");
    return false;
  }
  return true;
}

}  // namespace layed
