#include "post/print/viewer/aperture_outlines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string_view>

namespace layps {

namespace {

constexpr int kCircleCorners = 72;  // 5 degrees a corner, as region arcs are drawn
constexpr double kDegree = std::numbers::pi / 180;
constexpr size_t kMostCorners = 10000;  // an outline primitive's corners, at most
constexpr size_t kMostPoints = 100000;  // the points of one aperture's outlines, at most

double Cross(const OutlinePoint& o, const OutlinePoint& a, const OutlinePoint& b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

double Area(const Outline& o) {
  double twice = 0;
  for (size_t k = 0; k < o.size(); ++k) {
    const OutlinePoint& a = o[k];
    const OutlinePoint& b = o[(k + 1) % o.size()];
    twice += a[0] * b[1] - b[0] * a[1];
  }
  return twice / 2;
}

// Points along an arc about (x, y), both ends included, a corner every 5
// degrees at most.
void AddArc(Outline& o, double x, double y, double radius, double fromDegrees, double toDegrees) {
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(toDegrees - fromDegrees) / 5 - 1e-9)));
  for (int s = 0; s <= steps; ++s) {
    const double a = (fromDegrees + (toDegrees - fromDegrees) * s / steps) * kDegree;
    o.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
  }
}

Outline Rectangle(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

void Move(Outline& o, double dx, double dy) {
  for (OutlinePoint& p : o) p = {p[0] + dx, p[1] + dy};
}

void Rotate(Outline& o, double degrees) {
  if (degrees == 0) return;
  const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
  for (OutlinePoint& p : o) p = {p[0] * c - p[1] * s, p[0] * s + p[1] * c};
}

bool Convex(const Outline& o) {
  bool left = false, right = false;
  for (size_t k = 0; k < o.size(); ++k) {
    const double turn = Cross(o[k], o[(k + 1) % o.size()], o[(k + 2) % o.size()]);
    left = left || turn > 0;
    right = right || turn < 0;
  }
  return !(left && right);
}

// The part of `o` left of (or with `left` false, right of) the line from a
// to b. Clipping by a half plane keeps every point's winding in it, so an
// outline cut in to a hole stays one.
Outline Clip(const Outline& o, const OutlinePoint& a, const OutlinePoint& b, bool left) {
  Outline out;
  const auto side = [&](const OutlinePoint& p) { return left ? Cross(a, b, p) : -Cross(a, b, p); };
  for (size_t k = 0; k < o.size(); ++k) {
    const OutlinePoint& p = o[k];
    const OutlinePoint& q = o[(k + 1) % o.size()];
    const double sp = side(p), sq = side(q);
    if (sp >= 0) out.push_back(p);
    if ((sp >= 0) != (sq >= 0)) {
      const double t = sp / (sp - sq);
      out.push_back({p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t});
    }
  }
  return out;
}

// The outlines less a convex one: each outline splits into its parts beyond
// each edge of the convex one that lie within the edges before.
void Subtract(std::vector<Outline>& outlines, Outline cut) {
  if (Area(cut) < 0) std::reverse(cut.begin(), cut.end());
  std::vector<Outline> left;
  for (const Outline& o : outlines) {
    Outline rest = o;
    for (size_t k = 0; k < cut.size() && rest.size() >= 3; ++k) {
      const OutlinePoint& a = cut[k];
      const OutlinePoint& b = cut[(k + 1) % cut.size()];
      Outline beyond = Clip(rest, a, b, false);
      if (beyond.size() >= 3 && std::fabs(Area(beyond)) > 1e-12) left.push_back(std::move(beyond));
      rest = Clip(rest, a, b, true);
    }
  }
  outlines = std::move(left);
}

// The expressions of a macro: numbers, $n, + - x / and brackets.
class Expression {
 public:
  Expression(std::string_view text, const std::map<int, double>& variables) : text_(text), vars_(variables) {}

  bool Evaluate(double& value) {
    value = Sum();
    Skip();
    return ok_ && at_ == text_.size();
  }

 private:
  void Skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Take(char c) {
    Skip();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  double Sum() {
    double v = Product();
    for (;;) {
      if (Take('+')) {
        v += Product();
      } else if (Take('-')) {
        v -= Product();
      } else {
        return v;
      }
    }
  }
  double Product() {
    double v = Factor();
    for (;;) {
      if (Take('x') || Take('X')) {
        v *= Factor();
      } else if (Take('/')) {
        const double d = Factor();
        ok_ = ok_ && d != 0;
        v = d != 0 ? v / d : 0;
      } else {
        return v;
      }
    }
  }
  double Factor() {
    if (++depth_ > 100) {  // brackets nested beyond any macro's need
      ok_ = false;
      return 0;
    }
    double v = 0;
    if (Take('-')) {
      v = -Factor();
    } else if (Take('+')) {
      v = Factor();
    } else if (Take('(')) {
      v = Sum();
      ok_ = ok_ && Take(')');
    } else if (Take('$')) {
      const int n = Number() ? static_cast<int>(std::min(number_, 1e6)) : 0;
      const auto it = vars_.find(n);
      v = it != vars_.end() ? it->second : 0;  // a variable never given is 0
    } else if (Number()) {
      v = number_;
    } else {
      ok_ = false;
    }
    --depth_;
    return v;
  }
  bool Number() {
    Skip();
    const size_t from = at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.'))
      ++at_;
    if (at_ == from) return false;
    number_ = std::strtod(std::string(text_.substr(from, at_ - from)).c_str(), nullptr);
    return true;
  }

  std::string_view text_;
  const std::map<int, double>& vars_;
  size_t at_ = 0;
  int depth_ = 0;
  double number_ = 0;
  bool ok_ = true;
};

// One primitive: its outlines about the macro's origin, in file units, and
// whether it exposes (or clears). False when its values do not make one.
bool Primitive(int code, const std::vector<double>& v, std::vector<Outline>& shapes, bool& exposed) {
  const auto need = [&](size_t n) { return v.size() >= n; };
  const auto rotation = [&](size_t k) { return k < v.size() ? v[k] : 0.0; };
  exposed = v.empty() || v[0] != 0;
  switch (code) {
    case 1:  // circle: exposure, diameter, centre, rotation
      if (!need(4)) return false;
      shapes.push_back(CircleOutline(v[2], v[3], std::fabs(v[1]) / 2));
      Rotate(shapes.back(), rotation(4));
      return true;
    case 2:
    case 20: {  // vector line: exposure, width, start, end, rotation
      if (!need(6)) return false;
      const double dx = v[4] - v[2], dy = v[5] - v[3], length = std::hypot(dx, dy);
      if (length == 0) return true;
      const double nx = -dy / length * v[1] / 2, ny = dx / length * v[1] / 2;
      shapes.push_back(
          {{v[2] - nx, v[3] - ny}, {v[4] - nx, v[5] - ny}, {v[4] + nx, v[5] + ny}, {v[2] + nx, v[3] + ny}});
      Rotate(shapes.back(), rotation(6));
      return true;
    }
    case 21:  // centre line: exposure, width, height, centre, rotation
    case 22:  // lower-left line: exposure, width, height, lower left corner, rotation
      if (!need(5)) return false;
      if (code == 21) {
        shapes.push_back(Rectangle(v[3] - v[1] / 2, v[4] - v[2] / 2, v[3] + v[1] / 2, v[4] + v[2] / 2));
      } else {
        shapes.push_back(Rectangle(v[3], v[4], v[3] + v[1], v[4] + v[2]));
      }
      Rotate(shapes.back(), rotation(5));
      return true;
    case 4: {  // outline: exposure, corners n, n + 1 points, rotation
      if (!need(2) || v[1] < 1 || v[1] > kMostCorners) return false;
      const auto n = static_cast<size_t>(v[1]);
      if (!need(2 + 2 * (n + 1))) return false;
      Outline o;
      for (size_t k = 0; k < n; ++k) o.push_back({v[2 + 2 * k], v[3 + 2 * k]});
      Rotate(o, rotation(4 + 2 * n));
      shapes.push_back(std::move(o));
      return true;
    }
    case 5:  // polygon: exposure, corners, centre, diameter, rotation
      if (!need(5) || v[1] < 3 || v[1] > kMostCorners) return false;
      shapes.push_back(RegularPolygonOutline(v[4], static_cast<int>(v[1]), 0));
      Move(shapes.back(), v[2], v[3]);
      Rotate(shapes.back(), rotation(5));
      return true;
    case 6: {  // moire: centre, outer diameter, ring thickness, gap, rings, cross thickness and length,
               // rotation
      if (!need(8)) return false;
      exposed = true;
      const double step = v[3] + v[4];
      for (int ring = 0; ring < std::min(v[5], 1000.0); ++ring) {
        const double outer = v[2] / 2 - ring * step;
        if (outer <= 0 || (ring > 0 && step <= 0)) break;
        shapes.push_back(WithHole(CircleOutline(0, 0, outer), outer - v[3]));
      }
      shapes.push_back(Rectangle(-v[7] / 2, -v[6] / 2, v[7] / 2, v[6] / 2));
      shapes.push_back(Rectangle(-v[6] / 2, -v[7] / 2, v[6] / 2, v[7] / 2));
      for (Outline& o : shapes) {
        Move(o, v[0], v[1]);
        Rotate(o, rotation(8));
      }
      return true;
    }
    case 7: {  // thermal: centre, outer and inner diameter, gap, rotation
      if (!need(5)) return false;
      exposed = true;
      const double outer = v[2] / 2, inner = std::max(v[3] / 2, 0.0), half = v[4] / 2;
      if (outer <= inner || half * std::numbers::sqrt2 >= outer) return true;
      for (int quarter = 0; quarter < 4; ++quarter) {
        // The quarter beyond both bars of the gap, between the circles.
        Outline o;
        const double a = std::asin(half / outer) / kDegree;
        AddArc(o, 0, 0, outer, a, 90 - a);
        if (inner > half * std::numbers::sqrt2) {
          const double b = std::asin(half / inner) / kDegree;
          AddArc(o, 0, 0, inner, 90 - b, b);
        } else {
          o.push_back({std::max(half, 0.0), std::max(half, 0.0)});
        }
        Rotate(o, 90.0 * quarter);
        Move(o, v[0], v[1]);
        Rotate(o, rotation(5));
        shapes.push_back(std::move(o));
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

Outline CircleOutline(double x, double y, double radius) {
  Outline o;
  for (int s = 0; s < kCircleCorners; ++s) {
    const double a = 2 * std::numbers::pi * s / kCircleCorners;
    o.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
  }
  return o;
}

Outline WithHole(Outline shape, double radius) {
  if (radius <= 0 || shape.empty()) return shape;
  // The shapes are round their centre, the hole at it: the hole starts on
  // the way in from the first corner and goes round the other way.
  double cx = 0, cy = 0;
  for (const OutlinePoint& p : shape) cx += p[0] / shape.size(), cy += p[1] / shape.size();
  double reach = INFINITY;
  for (size_t k = 0; k < shape.size(); ++k) {
    const OutlinePoint& a = shape[k];
    const OutlinePoint& b = shape[(k + 1) % shape.size()];
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (length > 0) reach = std::min(reach, std::fabs(Cross(a, b, {cx, cy})) / length);
  }
  if (radius >= reach) return shape;  // a hole no smaller than the shape is none
  const double start = std::atan2(shape[0][1] - cy, shape[0][0] - cx);
  shape.push_back(shape[0]);
  for (int s = 0; s <= kCircleCorners; ++s) {
    const double a = start - 2 * std::numbers::pi * s / kCircleCorners;
    shape.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return shape;
}

Outline ObroundOutline(double width, double height) {
  if (height > width) {
    Outline o = ObroundOutline(height, width);
    Rotate(o, 90);
    return o;
  }
  const double r = height / 2, d = width / 2 - r;
  Outline o;
  AddArc(o, d, 0, r, -90, 90);
  AddArc(o, -d, 0, r, 90, 270);
  return o;
}

Outline RegularPolygonOutline(double diameter, int corners, double degrees) {
  Outline o;
  for (int k = 0; k < corners; ++k) {
    const double a = degrees * kDegree + 2 * std::numbers::pi * k / corners;
    o.push_back({diameter / 2 * std::cos(a), diameter / 2 * std::sin(a)});
  }
  return o;
}

bool MacroOutlines(const std::vector<std::string>& body, const std::vector<double>& modifiers, double scale,
                   std::vector<Outline>& outlines, std::string& why) {
  std::map<int, double> variables;
  for (size_t k = 0; k < modifiers.size(); ++k) variables[static_cast<int>(k + 1)] = modifiers[k];
  outlines.clear();
  size_t points = 0;  // in the outlines so far
  for (const std::string& text : body) {
    if (text.empty() || text[0] == '0') continue;  // a comment
    if (text[0] == '$') {
      const size_t equals = text.find('=');
      double value = 0;
      if (equals == std::string::npos || !Expression(text.substr(equals + 1), variables).Evaluate(value)) {
        why = "cannot read " + text;
        return false;
      }
      variables[std::atoi(text.c_str() + 1)] = value;
      continue;
    }
    std::vector<double> values;
    for (size_t from = 0;;) {
      const size_t comma = text.find(',', from);
      double value = 0;
      if (!Expression(std::string_view(text).substr(from, comma - from), variables).Evaluate(value)) {
        why = "cannot read " + text;
        return false;
      }
      values.push_back(value);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    const double code = values.front();
    values.erase(values.begin());
    std::vector<Outline> shapes;
    bool exposed = true;
    if (code != std::floor(code) || !Primitive(static_cast<int>(code), values, shapes, exposed)) {
      why = "cannot draw " + text;
      return false;
    }
    if (exposed) {
      for (Outline& o : shapes) {
        points += o.size();
        outlines.push_back(std::move(o));
      }
    } else {
      for (const Outline& cut : shapes) {
        if (!Convex(cut)) {
          why = "cannot cut out " + text;
          return false;
        }
        Subtract(outlines, cut);
      }
      points = 0;
      for (const Outline& o : outlines) points += o.size();
    }
    // Every flash writes them all; short lines of many corners each must
    // not make an aperture without end.
    if (points > kMostPoints) {
      why = "too many corners";
      return false;
    }
  }
  for (Outline& o : outlines)
    for (OutlinePoint& p : o) p = {p[0] * scale, p[1] * scale};
  return true;
}

}  // namespace layps
