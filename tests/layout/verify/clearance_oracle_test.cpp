// The board check against an exact measure written apart from it, on boards
// of genboard.py (SMD and drilled parts, one board with parts on both
// sides): pieces of copper of every kind the check takes (round and square
// vias, traces straight and with an arc, turned filled rectangles, oblong
// lines, filled circles, arcs, circle outlines and filled triangles of the
// copper items, free texts) are planted on the component side, an inner
// layer and the solder side beside the board's pads, holes and earlier
// pieces, each at a random distance around the gap of the two (half of them
// near misses, within a few units of it), many of them across other copper
// besides (a ring or a text over a pad gives one marker, so no layer reaches
// 100). Both ways: every pair of conductors nearer than its gap has a marker
// of its kind near both, and every marker such a pair; the check of one
// trace marks every pair of that trace, the check of a block window every
// pair inside it and nothing outside; each test alone marks its own pairs
// as it measures them. Pads,
// holes, vias, filled circles and rectangles are measured as pads,
// everything else as traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/via_padstacks.h"
#include "layout/modes/trace_check.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/clearance_check.h"
#include "layout/verify/clearance_setup.h"
#include "layout/verify/error_markers.h"
#include "platform/kernel.h"
#include "qrt_paths.h"
#include "tests/layout/verify/copper_pairs.h"
#include "tests/layout/window/editor_fixture.h"
#include "tests/text_strokes.h"

namespace layedtest {
namespace {

using copper_pairs::Point;
using copper_pairs::Shape;

constexpr int32_t kPadToPad = 12700, kPadToTrace = 15240, kTraceToTrace = 17780;
constexpr int32_t kLayers[] = {2, 3, 29};
// How far around its gap a piece is planted, or for a near miss; how much
// nearer than the gap a pair must be to need a marker (the oracle's arcs
// are exact to 0.2); how much farther than the gap the check may find
// copper inside an arc, whose chords it widens by twice their sagitta
// (radius 250,000, chords of up to 7.5 degrees), or at a turned rectangle
// or a triangle, whose corners and outline it takes to the unit.
constexpr double kAround = 150, kNearMiss = 3, kSlack = 0.5, kArcExcess = 1100, kCornerExcess = 1.5;

// A box about copper.
struct Box {
  Point low{1e300, 1e300}, high{-1e300, -1e300};
  void Add(const Shape& s) {
    for (const Point& p : s.points) {
      low = {std::min(low.x, p.x - s.radius), std::min(low.y, p.y - s.radius)};
      high = {std::max(high.x, p.x + s.radius), std::max(high.y, p.y + s.radius)};
    }
  }
  // No copper in the two boxes lies nearer than this.
  double Apart(const Box& o) const {
    const double dx = std::max({0.0, low.x - o.high.x, o.low.x - high.x});
    const double dy = std::max({0.0, low.y - o.high.y, o.low.y - high.y});
    return std::hypot(dx, dy);
  }
};

// Whether the box lies within the window grown by the margin.
bool Inside(const Box& window, const Box& b, double margin = 0) {
  return b.low.x >= window.low.x - margin && b.low.y >= window.low.y - margin &&
         b.high.x <= window.high.x + margin && b.high.y <= window.high.y + margin;
}

// One conductor's copper on one layer: a pin's pad or hole, a planted piece.
struct Body {
  Body(std::vector<Shape> copper, bool isPad) : shapes(std::move(copper)), pad(isPad) {}
  std::vector<Shape> shapes;
  bool pad = false;
  int kind = -1;      // of a planted piece; -1 the board's own
  double excess = 0;  // how much farther than its copper the check may take it
  double slack = 0;   // how much nearer than its copper the check may take it
  std::vector<Box> boxes;
  Box all;
  void Bound() {
    for (const Shape& s : shapes) {
      boxes.emplace_back().Add(s);
      all.Add(s);
      if (s.points.size() > 2) {
        excess = std::max(excess, kCornerExcess);
        slack = kCornerExcess;
      }
    }
  }
  int64_t conductor() const { return shapes.front().conductor; }
};

int32_t GapOf(bool a, bool b) { return a && b ? kPadToPad : a || b ? kPadToTrace : kTraceToTrace; }

// The distance of the copper, when under 20,000 (all this test needs).
double Distance(const Body& a, const Body& b) {
  double best = a.all.Apart(b.all) < 20000 ? 20000 : 1e300;
  for (size_t i = 0; i < a.shapes.size(); ++i) {
    if (a.boxes[i].Apart(b.all) >= best) continue;
    for (size_t j = 0; j < b.shapes.size(); ++j)
      if (a.boxes[i].Apart(b.boxes[j]) < best)
        best = std::min(best, copper_pairs::Distance(a.shapes[i], b.shapes[j]));
  }
  return best;
}

double DistanceToPoint(const Body& b, Point p) {
  double best = 1e300;
  for (const Shape& s : b.shapes) best = std::min(best, copper_pairs::DistanceToPoint(s, p));
  return best;
}

// A true arc as strokes whose chords lie within 0.2 of it, widened by that.
void AddArc(std::vector<Shape>& out, Point c, double r, double start, double sweep, double halfWidth,
            int64_t conductor) {
  const double step = 2 * std::acos(1 - std::min(1.0, 0.2 / r));
  const int n = std::max(1, static_cast<int>(std::ceil(sweep / step)));
  const auto at = [&](int k) {
    const double a = start + sweep * k / n;
    return Point{c.x + r * std::cos(a), c.y + r * std::sin(a)};
  };
  for (int k = 0; k < n; ++k) out.push_back({{at(k), at(k + 1)}, halfWidth + 0.2, conductor});
}

double Radians(double degrees) { return degrees * M_PI / 180; }
int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

// The kinds of planted copper.
enum Kind {
  kRoundVia,
  kSquareVia,
  kTrace,
  kArcTrace,
  kRectangle,
  kLine,
  kDisc,
  kArc,
  kRing,
  kTriangle,
  kText
};
constexpr int kKinds = kText + 1;

// A piece by its parameters; `x`, `y` lie on its copper.
struct Piece {
  Kind kind = kTrace;
  int32_t layer = 2, x = 0, y = 0, a = 0, b = 0, c = 0, d = 0, width = 0, rotation = 0;
  int64_t conductor = 0;
  bool pad() const { return kind == kRoundVia || kind == kSquareVia || kind == kRectangle || kind == kDisc; }
};

class ClearanceOracle : public EditorTest {
 protected:
  void Open(const char* board) {
    ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + board).c_str()), 1) << DB_GetLastError();
    cls_ = std::make_unique<Class>(sink_);
    StartNormal(*cls_);
    layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
    s.LayerSelected = {};
    for (const int32_t n : kLayers) s.LayerSelected[static_cast<size_t>(n)] = 1;
    s.PadToPadTest = s.PadToTraceTest = s.TraceToTraceTest = 1;
    s.PadToPadGap = kPadToPad;
    s.PadToTraceGap = kPadToTrace;
    s.TraceToTraceGap = kTraceToTrace;
    layed::StoreCheckSettings(s);
    layed::EnsureBoardSymbols();
    // Via type 3 square on every layer.
    PadStackRecord record;
    int32_t airGap = 0, error = 0;
    layed::ReadViaPadStack(3, record, airGap);
    for (int32_t n = 1; n <= 30; ++n) layed::ViaLayerTable()[static_cast<size_t>(n)] = 1;
    layed::WriteViaPadStack(error, 3, record, airGap);
    ASSERT_EQ(error, 0);
    for (const int32_t n : kLayers) {
      std::vector<Shape> pads;
      copper_pairs::ReadComponentPads(pads, n, own_);
      for (const Shape& s : pads) {
        bodies_[static_cast<size_t>(n)].push_back({{s}, s.pad()});
        bodies_[static_cast<size_t>(n)].back().Bound();
      }
      board_[static_cast<size_t>(n)] = bodies_[static_cast<size_t>(n)].size();
    }
  }

  // The copper of a piece on its layer.
  Body ShapesOf(const Piece& p) const {
    Body body{{}, p.pad()};
    body.kind = p.kind;
    std::vector<Shape>& out = body.shapes;
    const double x = p.x, y = p.y, half = p.width / 2.0;
    switch (p.kind) {
      case kRoundVia:
      case kSquareVia: {
        const int32_t stack = OM_Object(DB_PadStackMap(), p.kind == kRoundVia ? 1 : 3);
        const int32_t items = S_PadStackItemArray(stack);
        for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
          ItemRecord r;
          if (I_ReadItem(OA_Object(items, i), r) != 0 && (r.status & 1) != 0 && (r.layerByte & 31) == p.layer)
            out.push_back(copper_pairs::FromItem(r, x, y, p.conductor));
        }
        PadStackRecord hole;
        if (S_ReadPadStack(stack, hole) != 0 && hole.holeDiameter > 0)
          out.push_back({{{x, y}}, hole.holeDiameter / 2.0, p.conductor});
        break;
      }
      case kTrace:
      case kLine: out.push_back({{{x, y}, {x + p.a, y + p.b}}, half, p.conductor}); break;
      case kArcTrace: {
        // Centre (c, d), from (x, y) anticlockwise to the end (a, b).
        const Point centre{double(p.c), double(p.d)};
        const double from = std::atan2(y - centre.y, x - centre.x),
                     to = std::atan2(p.b - centre.y, p.a - centre.x);
        double sweep = to - from;
        if (sweep <= 0) sweep += 2 * M_PI;
        AddArc(out, centre, p.rotation, from, sweep, half, p.conductor);
        body.excess = kArcExcess;
        break;
      }
      case kRectangle: {
        ItemRecord r = Item(p);
        out.push_back(copper_pairs::FromItem(r, 0, 0, p.conductor));
        break;
      }
      case kDisc: out.push_back({{{x, y}}, double(p.a), p.conductor}); break;
      case kArc:
      case kRing: {
        // Radius a about (c, d), from b over sweep rotation (millidegrees).
        const double from = p.kind == kRing ? 0 : Radians(p.b / 1000.0);
        const double sweep = p.kind == kRing ? 2 * M_PI : Radians(p.rotation / 1000.0);
        AddArc(out, {double(p.c), double(p.d)}, p.a, from, sweep, half, p.conductor);
        body.excess = kArcExcess;
        break;
      }
      case kTriangle:
        out.push_back({{{x, y}, {x + p.a, y + p.b}, {x + p.c, y + p.d}}, 0, p.conductor, true});
        break;
      case kText: {
        const ItemRecord r = Item(p);
        text_strokes::ForEachTextStroke(r, [&](double x0, double y0, double x1, double y1) {
          out.push_back({{Point{x0, y0}, Point{x1, y1}}, half, p.conductor});
        });
        break;
      }
    }
    body.Bound();
    return body;
  }

  // The copper item or text record of a piece.
  static ItemRecord Item(const Piece& p) {
    ItemRecord r;
    r.status = 1;
    r.link = static_cast<int32_t>(p.conductor);
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + p.layer);
    r.width = p.width;
    r.x = p.x;
    r.y = p.y;
    switch (p.kind) {
      case kRectangle:
        r.kind = KRN_ITEM_RECTANGLE;
        r.style = KRN_ITEM_FILLED;
        r.shape1 = p.a;
        r.shape2 = p.b;
        r.rotation = p.rotation;
        break;
      case kLine:
        r.kind = KRN_ITEM_LINE;
        r.shape1 = p.a;
        r.shape2 = p.b;
        break;
      case kDisc:
        r.kind = KRN_ITEM_CIRCLE;
        r.style = KRN_ITEM_FILLED;
        r.shape1 = p.a;
        break;
      case kArc:
      case kRing:
        r.kind = p.kind == kArc ? KRN_ITEM_ARC : KRN_ITEM_CIRCLE;
        r.x = p.c;
        r.y = p.d;
        r.shape1 = p.a;
        if (p.kind == kArc) {
          r.shape2 = p.b;
          r.shape3 = p.rotation;
        }
        break;
      case kTriangle:
        r.kind = KRN_ITEM_TRIANGLE;
        r.style = KRN_ITEM_FILLED;
        r.shape1 = p.a;
        r.shape2 = p.b;
        r.shape3 = p.c;
        r.shape4 = p.d;
        break;
      default:
        r.kind = KRN_ITEM_TEXT;
        r.shape1 = r.shape2 = p.a;
        r.rotation = p.rotation;
        r.text = "R8";
        break;
    }
    return r;
  }

  // A random piece of a fresh conductor, its copper through (0, 0).
  Piece Random(std::mt19937& random, int32_t layer) {
    const auto uniform = [&random](int32_t low, int32_t high) {
      return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    Piece p;
    p.kind = static_cast<Kind>(uniform(0, kKinds - 1));
    p.layer = layer;
    p.width = uniform(8000, 40001);
    p.a = uniform(-120000, 120000);
    p.b = uniform(-120000, 120000);
    if (p.kind == kRectangle) {
      p.a = uniform(10000, 120001);
      p.b = uniform(10000, 120001);
      p.rotation = uniform(0, 359999);
    } else if (p.kind == kDisc) {
      p.a = uniform(10000, 60001);
    } else if (p.kind == kTriangle) {
      p.c = uniform(-120000, 120000);
      p.d = uniform(-120000, 120000);
    } else if (p.kind == kText) {
      p.a = uniform(40000, 80000);
      p.rotation = 90000 * uniform(0, 3);
    } else if (p.kind == kArcTrace || p.kind == kArc || p.kind == kRing) {
      p.rotation = uniform(30000, 200000);  // the sweep, millidegrees
      p.a = uniform(30000, 250000);         // radius
      p.b = uniform(0, 359999);             // start, millidegrees
    }
    p.conductor = p.kind == kText        ? kTexts
                  : p.kind <= kSquareVia ? --own_
                                         : N_CreateNet(0, 4, ("PLANTED" + std::to_string(++nets_)).c_str());
    return p;
  }

  // The piece moved so that (x, y) lies at (ox, oy), its arcs' ends and
  // centres rounded as the design holds them.
  static Piece At(Piece p, double ox, double oy) {
    p.x = Round(ox);
    p.y = Round(oy);
    if (p.kind == kArcTrace || p.kind == kArc || p.kind == kRing) {
      const double start = p.kind == kRing ? 0 : Radians(p.b / 1000.0);
      p.c = Round(ox - p.a * std::cos(start));
      p.d = Round(oy - p.a * std::sin(start));
      if (p.kind == kArcTrace) {
        const double end = start + Radians(p.rotation / 1000.0);
        p.x = Round(p.c + p.a * std::cos(start));
        p.y = Round(p.d + p.a * std::sin(start));
        const int32_t radius = p.a;
        p.a = Round(p.c + radius * std::cos(end));
        p.b = Round(p.d + radius * std::sin(end));
        p.rotation = radius;
      }
    }
    return p;
  }

  // Puts the piece into the design; its traces are kept for their own check.
  void Plant(const Piece& p) {
    const auto bend = [&p](int32_t trace, int32_t x, int32_t y) {
      ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), p.layer, p.width), 0);
    };
    int32_t error = 0, index = 0;
    switch (p.kind) {
      case kRoundVia:
      case kSquareVia:
        ASSERT_NE(V_CreateVia(0, 0, p.x, p.y, p.kind == kRoundVia ? 1 : 3, 1 << p.layer), 0);
        break;
      case kTrace:
      case kArcTrace: {
        const int32_t trace = T_CreateTrace(0, 0, static_cast<int32_t>(p.conductor));
        ASSERT_GT(trace, 0);
        const bool arc = p.kind == kArcTrace;
        bend(trace, p.x, p.y);
        bend(trace, arc ? p.a : p.x + p.a, arc ? p.b : p.y + p.b);
        if (arc) {
          ASSERT_NE(T_InsertArcRecord(trace, 2, 0, p.c - p.x, p.d - p.y, p.rotation), 0);
        }
        traces_.push_back({trace, p.conductor});
        break;
      }
      case kText: layed::CreateItemInOwner(error, 3, 0, Item(p), Item(p).text, index); break;
      default: layed::CreateItemInOwner(error, 0, layed::Board().copperSymbol, Item(p), "", index); break;
    }
    ASSERT_EQ(error, 0);
  }

  // Plants `count` pieces, each beside a random body of its layer at a
  // random distance within kAround of their gap; with `onPieces` beside a
  // piece planted before, where there is one.
  void PlantPieces(std::mt19937& random, int count, bool onPieces = false) {
    for (int planted = 0, tries = 0; planted < count; ++tries) {
      ASSERT_LT(tries, 20 * count) << "no place found";
      const int32_t layer = kLayers[std::uniform_int_distribution<int>(0, 2)(random)];
      std::vector<Body>& bodies = bodies_[static_cast<size_t>(layer)];
      const size_t board = board_[static_cast<size_t>(layer)];
      const size_t first = onPieces && bodies.size() > board ? board : 0;
      const Body& target = bodies[std::uniform_int_distribution<size_t>(first, bodies.size() - 1)(random)];
      const Piece piece = Random(random, layer);
      const double around = std::bernoulli_distribution(0.5)(random) ? kAround : kNearMiss;
      const double want =
          GapOf(piece.pad(), target.pad) + std::uniform_real_distribution<double>(-around, around)(random);
      const double angle = std::uniform_real_distribution<double>(0, 2 * M_PI)(random);
      const Point from = target.shapes.front().points.front();
      const auto distance = [&](double t) {
        const Body b = ShapesOf(At(piece, from.x + t * std::cos(angle), from.y + t * std::sin(angle)));
        return b.shapes.empty() ? 1e300 : Distance(b, target);
      };
      // From touching to far apart, halved down to the wanted distance.
      double near = 0, far = 1000000;
      if (distance(near) >= want || distance(far) <= want) continue;
      for (int k = 0; k < 26; ++k) (distance((near + far) / 2) < want ? near : far) = (near + far) / 2;
      const Piece placed = At(piece, from.x + near * std::cos(angle), from.y + near * std::sin(angle));
      const Body body = ShapesOf(placed);
      ASSERT_NO_FATAL_FAILURE(Plant(placed));
      bodies.push_back(body);
      planted_ = body;
      ++planted;
    }
  }

  // Both ways: every pair of conductors nearer than its gap has a marker of
  // its type near both, and every marker has such a pair, nearer than its
  // gap and what the check's arcs and corners add. With `only`, the pairs of
  // that conductor alone, one way. With a window, the pairs lying wholly in
  // it, and every marker lies in it.
  void Compare(int64_t only = 0, const Box* window = nullptr) {
    std::vector<ItemRecord> markers;
    layed::ForEachErrorMarker(0, [&markers](const ItemRecord& r) { markers.push_back(r); });
    int misses = 0;
    for (const int32_t n : kLayers) {
      // A layer with more than 100 errors keeps only the first 100.
      ASSERT_LT(std::count_if(markers.begin(), markers.end(),
                              [n](const ItemRecord& r) { return (r.layerByte & 31) == n; }),
                100);
      const std::vector<Body>& bodies = bodies_[static_cast<size_t>(n)];
      std::map<int64_t, std::vector<size_t>> ofConductor;
      for (size_t i = 0; i < bodies.size(); ++i) ofConductor[bodies[i].conductor()].push_back(i);
      const auto away = [&](int64_t conductor, Point at) {
        double best = 1e300;
        for (const size_t i : ofConductor[conductor]) best = std::min(best, DistanceToPoint(bodies[i], at));
        return best;
      };
      std::vector<bool> explained(markers.size(), false);
      for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t j = i + 1; j < bodies.size(); ++j) {
          const Body &a = bodies[i], &b = bodies[j];
          if (a.conductor() == b.conductor() || (only != 0 && a.conductor() != only && b.conductor() != only))
            continue;
          const int32_t gap = CheckedGap(a, b);
          if (gap == 0) continue;
          const double d = Distance(a, b);
          if (d >= gap + a.excess + b.excess) continue;
          const int32_t type = a.pad && b.pad ? 1 : a.pad || b.pad ? 3 : 5;
          const double reach = gap / 2.0 + kAround + kArcExcess;
          bool marked = false;
          for (size_t m = 0; m < markers.size(); ++m) {
            const Point at{double(markers[m].x), double(markers[m].y)};
            if ((markers[m].layerByte & 31) == n && markers[m].link >= type && markers[m].link <= type + 1 &&
                away(a.conductor(), at) <= reach && away(b.conductor(), at) <= reach)
              marked = explained[m] = true;
          }
          const bool inWindow = window == nullptr || (Inside(*window, a.all) && Inside(*window, b.all));
          if (!marked && inWindow && d < gap - kSlack - a.slack - b.slack && ++misses <= 20)
            ADD_FAILURE() << "layer " << n << ": conductors " << a.conductor() << " and " << b.conductor()
                          << " near " << a.shapes.front().points.front().x << ","
                          << a.shapes.front().points.front().y << " are " << d << " apart, gap " << gap
                          << ", without a marker of type " << type;
        }
      for (size_t m = 0; m < markers.size(); ++m) {
        if (window != nullptr) {
          EXPECT_TRUE(Inside(
              *window,
              Box{{double(markers[m].x), double(markers[m].y)}, {double(markers[m].x), double(markers[m].y)}},
              2))
              << "marker at " << markers[m].x << "," << markers[m].y << " outside the window";
        }
        EXPECT_TRUE((markers[m].layerByte & 31) != n || explained[m] || only != 0)
            << "marker of type " << markers[m].link << " on layer " << n << " at " << markers[m].x << ","
            << markers[m].y << " has no pair of conductors nearer than the gap";
      }
    }
    EXPECT_EQ(misses, 0);
  }

  // The gap the check keeps between the two with the tests of `tests_`
  // (1 pad to pad, 2 pad to trace, 4 trace to trace); 0 when it does not
  // take both or compare them. Alone, the pad-to-pad test takes the pads,
  // holes and vias and measures everything with its gap; the pad-to-trace
  // test takes all but the texts and measures traces with each other with
  // the pad-to-pad gap; the trace-to-trace test takes no pad, hole or free
  // via and compares only traces.
  int32_t CheckedGap(const Body& a, const Body& b) const {
    const auto via = [](const Body& x) { return x.kind == kRoundVia || x.kind == kSquareVia; };
    switch (tests_) {
      case 1: return (a.kind < 0 || via(a)) && (b.kind < 0 || via(b)) ? kPadToPad : 0;
      case 2:
        if (a.kind == kText || b.kind == kText) return 0;
        return a.pad != b.pad ? kPadToTrace : kPadToPad;
      case 4: return !a.pad && !b.pad ? kTraceToTrace : 0;
      default: return GapOf(a.pad, b.pad);
    }
  }

  static constexpr int64_t kTexts = -1;
  int tests_ = 7;
  std::unique_ptr<Class> cls_;
  int64_t own_ = -1000;
  int nets_ = 0;
  std::vector<std::pair<int32_t, int64_t>> traces_;  // trace id, net
  std::array<std::vector<Body>, 32> bodies_;
  std::array<size_t, 32> board_{};  // the board's own bodies of each layer, before the pieces
  Body planted_{{}, false};         // the last piece planted
};

struct Board {
  const char* file;
  uint32_t seed;
};

class ClearanceOracleBoards : public ClearanceOracle, public ::testing::WithParamInterface<Board> {};

TEST_P(ClearanceOracleBoards, EveryPairNearerThanItsGapHasAMarker) {
  ASSERT_NO_FATAL_FAILURE(Open(GetParam().file));
  std::mt19937 random(GetParam().seed);
  // Three rounds of ten pieces, each checked with the pieces before it, as
  // the whole board and trace by trace for the round's traces.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    traces_.clear();
    ASSERT_NO_FATAL_FAILURE(PlantPieces(random, 10));
    layed::SendCheckCommand(" ", "BrdChk");
    ASSERT_NO_FATAL_FAILURE(Compare());
    for (const auto& [trace, net] : traces_) {
      SCOPED_TRACE(trace);
      layed::CheckTraceClearance(trace);
      ASSERT_NO_FATAL_FAILURE(Compare(net));
    }
    // A block window of 3 to 12 mm about the round's last piece.
    const Point at = planted_.all.low;
    const auto side = [&random] { return std::uniform_int_distribution<int32_t>(300000, 1200000)(random); };
    const int32_t x = Round(at.x) - side() / 2, y = Round(at.y) - side() / 2, w = side(), h = side();
    layed::ClearanceCheckWindows().assign(1, {});
    layed::StoreCheckSegment(0, x, y, w, h);
    layed::StoreCheckSegment(1, x, y, w, h);
    layed::SendCheckCommand(" ", "BlkChk");
    const Box window{{double(x), double(y)}, {double(x) + w, double(y) + h}};
    ASSERT_NO_FATAL_FAILURE(Compare(0, &window));
  }
}

// Each test alone on a planted board (two thirds of its pieces beside
// other pieces): its own pairs, measured as it measures them, and nothing
// else.
TEST_P(ClearanceOracleBoards, EachTestAloneMarksItsPairs) {
  ASSERT_NO_FATAL_FAILURE(Open(GetParam().file));
  std::mt19937 random(GetParam().seed);
  ASSERT_NO_FATAL_FAILURE(PlantPieces(random, 10));
  ASSERT_NO_FATAL_FAILURE(PlantPieces(random, 20, true));
  for (const int tests : {1, 2, 4}) {
    SCOPED_TRACE(tests);
    tests_ = tests;
    layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
    s.PadToPadTest = tests & 1;
    s.PadToTraceTest = (tests >> 1) & 1;
    s.TraceToTraceTest = (tests >> 2) & 1;
    layed::StoreCheckSettings(s);
    layed::SendCheckCommand(" ", "BrdChk");
    ASSERT_NO_FATAL_FAILURE(Compare());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Generated, ClearanceOracleBoards,
    ::testing::Values(Board{"tests/router/algorithms/fixtures/genboard30_seed1.QDB", 1},
                      Board{"tests/router/algorithms/fixtures/genboard30_seed1.QDB", 2},
                      Board{"tests/router/algorithms/fixtures/turned_both_sides30.QDB", 3},
                      Board{"tests/router/algorithms/fixtures/turned_both_sides30.QDB", 4}));

}  // namespace
}  // namespace layedtest
