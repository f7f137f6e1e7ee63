#include "layout/dialogs/dxf_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

namespace layed {

namespace {

// Coordinates beyond this are far outside any board; keeping them finite
// keeps every later product finite.
constexpr double kLargest = 1e15;
// A smaller bulge draws a straight segment.
constexpr double kSmallestBulge = 1e-9;
// A vertex flag: a control point of a spline-fitted polyline's frame.
constexpr int32_t kSplineFrameControlPoint = 16;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The leading number of a value; 0 when it has none or it is not finite.
double Number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || !std::isfinite(v)) return 0;
  return std::clamp(v, -kLargest, kLargest);
}

// The angle in 0..360.
double NormalAngle(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

class PairReader {
 public:
  explicit PairReader(std::string_view text) : text_(text) {}
  enum class Pair { Read, End, Malformed };
  // The next group code and value: End when the text ends before both are
  // read, Malformed at a code that is not a number.
  Pair Next(int32_t& code, std::string_view& value) {
    std::string_view codeLine;
    if (!Line(codeLine)) return Pair::End;
    codeLine = Trim(codeLine);
    const auto [end, ec] = std::from_chars(codeLine.data(), codeLine.data() + codeLine.size(), code);
    if (ec != std::errc() || end != codeLine.data() + codeLine.size()) return Pair::Malformed;
    if (!Line(value)) return Pair::End;
    value = Trim(value);
    return Pair::Read;
  }

 private:
  bool Line(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    size_t end = at_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    line = text_.substr(at_, end - at_);
    if (end < text_.size() && text_[end] == '\r') ++end;
    if (end < text_.size() && text_[end] == '\n') ++end;
    at_ = end;
    return true;
  }
  std::string_view text_;
  size_t at_ = 0;
};

// The arc of a polyline segment from P to Q with bulge b (b != 0).
DxfPiece BulgeArc(double px, double py, double qx, double qy, double b) {
  const double toRad = std::numbers::pi / 180.0;
  const double chord = std::hypot(qx - px, qy - py);
  const double theta = 4.0 * std::atan(std::fabs(b)) / toRad;
  const double sense = b > 0 ? 1.0 : -1.0;
  const double radius = chord / (2.0 * std::sin(theta / 2.0 * toRad));
  const double psi = std::atan2(qy - py, qx - px) / toRad;
  const double alpha = psi + sense * (90.0 - theta / 2.0);
  DxfPiece arc;
  arc.arc = true;
  arc.radius = radius;
  arc.cx = px + radius * std::cos(alpha * toRad);
  arc.cy = py + radius * std::sin(alpha * toRad);
  arc.a1 = NormalAngle(alpha + 180.0);
  arc.a2 = NormalAngle(arc.a1 + sense * theta);
  if (sense < 0) std::swap(arc.a1, arc.a2);
  return arc;
}

struct Vertex {
  double x = 0, y = 0, bulge = 0;
};

// The entity being read: its kind and the values of its groups.
struct Current {
  enum class Kind { None, Line, Arc, Circle, Polyline, Vertex, Ignored } kind = Kind::None;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, radius = 0, a1 = 0, a2 = 0, bulge = 0;
  int32_t flags = 0;
  double normalX = 0, normalY = 0, normalZ = 1;  // extrusion direction
  bool paperSpace = false;  // drawn on a sheet layout (a frame, a title block), not the board
  // An arc's or a polyline's own coordinates are seen from below the
  // drawing when its extrusion points down (drawn mirrored, as CAD tools
  // write mirrored arcs): x runs the other way.
  bool SeenFromBelow() const {
    constexpr double kAxisNear = 1.0 / 64.0;  // the arbitrary-axis threshold
    return normalZ < 0 && std::fabs(normalX) < kAxisNear && std::fabs(normalY) < kAxisNear;
  }
};

class Reader {
 public:
  DxfDrawing Read(std::string_view text) {
    PairReader pairs(text);
    int32_t code = 0;
    std::string_view value;
    std::string section;
    std::string variable;
    bool sectionNamePending = false;
    bool firstVariable = true;
    bool entitiesRead = false;  // the entities section has ended
    while (drawing_.stop == DxfDrawing::Stop::None) {
      const PairReader::Pair pair = pairs.Next(code, value);
      if (pair != PairReader::Pair::Read) {
        // A file cut short or out of step: the pieces read so far are not
        // the board.
        if (!entitiesRead)
          drawing_.stop =
              pair == PairReader::Pair::End ? DxfDrawing::Stop::CutShort : DxfDrawing::Stop::Malformed;
        break;
      }
      if (code == 0) {
        Finish();
        const std::string kind = Upper(value);
        if (kind == "EOF") {
          entitiesRead = entitiesRead || section == "ENTITIES";
          break;
        }
        if (kind == "SECTION") {
          sectionNamePending = true;
        } else if (kind == "ENDSEC") {
          if (section == "HEADER" && firstVariable) drawing_.stop = DxfDrawing::Stop::Version;
          entitiesRead = entitiesRead || section == "ENTITIES";
          section.clear();
        } else if (section == "ENTITIES") {
          Begin(kind);
        }
        continue;
      }
      if (sectionNamePending && code == 2) {
        section = Upper(value);
        sectionNamePending = false;
        firstVariable = true;
        continue;
      }
      if (section == "HEADER") {
        if (code == 9) {
          variable = Upper(value);
          if (firstVariable && variable != "$ACADVER") drawing_.stop = DxfDrawing::Stop::Version;
          firstVariable = false;
        } else {
          Variable(variable, code, value);
          variable.clear();
        }
      } else if (section == "ENTITIES") {
        Group(code, value);
      }
    }
    Finish();
    if (polyline_) ClosePolyline();
    return std::move(drawing_);
  }

 private:
  void Variable(const std::string& name, int32_t code, std::string_view value) {
    if (name == "$ACADVER" && code == 1) {
      drawing_.version = std::string(value);
      if (Upper(value) != kDxfVersion) drawing_.stop = DxfDrawing::Stop::Version;
    } else if (name == "$LUNITS" && code == 70) {
      const double units = std::nearbyint(Number(value));
      if (units == 2) {
        drawing_.unit = 1;
      } else if (units == 3) {
        drawing_.unit = 0;
      } else {
        drawing_.stop = DxfDrawing::Stop::Units;
      }
    } else if (name == "$AUNITS" && code == 70) {
      if (std::nearbyint(Number(value)) != 0) drawing_.stop = DxfDrawing::Stop::Units;
    }
  }

  void Begin(const std::string& kind) {
    using K = Current::Kind;
    current_ = {};
    if (kind == "LINE") {
      current_.kind = K::Line;
    } else if (kind == "ARC") {
      current_.kind = K::Arc;
    } else if (kind == "CIRCLE") {
      current_.kind = K::Circle;
    } else if (kind == "POLYLINE") {
      if (polyline_) ClosePolyline();
      current_.kind = K::Polyline;
    } else if (kind == "VERTEX" && polyline_) {
      current_.kind = K::Vertex;
    } else if (kind == "SEQEND" && polyline_) {
      ClosePolyline();
      current_.kind = K::Ignored;
    } else {
      current_.kind = K::Ignored;
    }
  }

  void Group(int32_t code, std::string_view value) {
    const double v = Number(value);
    switch (code) {
      case 10: current_.x1 = v; break;
      case 20: current_.y1 = v; break;
      case 11: current_.x2 = v; break;
      case 21: current_.y2 = v; break;
      case 40: current_.radius = v; break;
      case 42: current_.bulge = v; break;
      case 50: current_.a1 = v; break;
      case 51: current_.a2 = v; break;
      case 70: current_.flags = static_cast<int32_t>(std::clamp(std::nearbyint(v), -1e9, 1e9)); break;
      case 210: current_.normalX = v; break;
      case 220: current_.normalY = v; break;
      case 230: current_.normalZ = v; break;
      case 67: current_.paperSpace = v != 0; break;
      default: break;
    }
  }

  // The entity read so far is complete.
  void Finish() {
    using K = Current::Kind;
    const Current c = current_;
    current_ = {};
    if (c.paperSpace) {
      // Its vertices go with it.
      if (c.kind == K::Polyline) polyline_ = false;
      return;
    }
    switch (c.kind) {
      case K::Line: {
        DxfPiece line;
        line.x1 = c.x1;
        line.y1 = c.y1;
        line.x2 = c.x2;
        line.y2 = c.y2;
        drawing_.entities.push_back({c.x1, c.y1, {line}});
        break;
      }
      case K::Arc: {
        DxfPiece arc;
        arc.arc = true;
        arc.cx = c.x1;
        arc.cy = c.y1;
        arc.radius = std::fabs(c.radius);
        arc.a1 = NormalAngle(c.a1);
        arc.a2 = NormalAngle(c.a2);
        if (c.SeenFromBelow()) {
          // Mirrored in x, the arc runs the other way round.
          arc.cx = -c.x1;
          arc.a1 = NormalAngle(180.0 - c.a2);
          arc.a2 = NormalAngle(180.0 - c.a1);
        }
        drawing_.entities.push_back({ArcX(arc, arc.a1), ArcY(arc, arc.a1), {arc}});
        break;
      }
      case K::Circle: drawing_.stop = DxfDrawing::Stop::Circle; break;
      case K::Polyline:
        // 3D polylines, meshes and polyface meshes are not outlines.
        polyline_ = (c.flags & (8 | 16 | 64)) == 0;
        closed_ = (c.flags & 1) != 0;
        mirrored_ = c.SeenFromBelow();
        vertices_.clear();
        break;
      case K::Vertex: {
        // A spline frame's control point lies off the curve: the polyline
        // runs through the fitted points that follow it.
        if ((c.flags & kSplineFrameControlPoint) != 0) break;
        const double bulge = std::fabs(c.bulge) < kSmallestBulge ? 0 : c.bulge;
        vertices_.push_back(mirrored_ ? Vertex{-c.x1, c.y1, -bulge} : Vertex{c.x1, c.y1, bulge});
        break;
      }
      default: break;
    }
  }

  void Segment(DxfEntity& e, const Vertex& p, const Vertex& q) {
    if (p.bulge != 0) {
      e.pieces.push_back(BulgeArc(p.x, p.y, q.x, q.y, p.bulge));
    } else {
      DxfPiece line;
      line.x1 = p.x;
      line.y1 = p.y;
      line.x2 = q.x;
      line.y2 = q.y;
      e.pieces.push_back(line);
    }
  }

  void ClosePolyline() {
    polyline_ = false;
    if (vertices_.empty()) return;
    DxfEntity e{vertices_.front().x, vertices_.front().y, {}};
    for (size_t i = 1; i < vertices_.size(); ++i) Segment(e, vertices_[i - 1], vertices_[i]);
    const Vertex& last = vertices_.back();
    if (closed_ && (last.x != vertices_.front().x || last.y != vertices_.front().y))
      Segment(e, last, vertices_.front());
    drawing_.entities.push_back(std::move(e));
  }

  DxfDrawing drawing_;
  Current current_;
  bool polyline_ = false;
  bool closed_ = false;
  bool mirrored_ = false;  // the polyline's extrusion points down
  std::vector<Vertex> vertices_;
};

}  // namespace

DxfDrawing ReadDxf(std::string_view text) { return Reader().Read(text); }

double ArcX(const DxfPiece& arc, double degrees) {
  return arc.cx + arc.radius * std::cos(degrees * std::numbers::pi / 180.0);
}
double ArcY(const DxfPiece& arc, double degrees) {
  return arc.cy + arc.radius * std::sin(degrees * std::numbers::pi / 180.0);
}

}  // namespace layed
