// The reader of ASCII DXF drawings for the board outline: group-code and
// value pairs, the header's version and units, and the lines, arcs and
// two-dimensional polylines of the entities section, each polyline segment
// as a line or, where a vertex has a bulge, as an arc (a spline-fitted
// polyline through its fitted points, not its frame). Arcs and polylines
// whose extrusion points down are mirrored back into the drawing's view;
// what is drawn on a sheet layout (paper space) is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace layed {

// An arc runs counter-clockwise from its first to its second angle
// (degrees, each in 0..360).
struct DxfPiece {
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;              // line
  double cx = 0, cy = 0, radius = 0, a1 = 0, a2 = 0;  // arc
};

// One entity: its first point (a line's start, an arc's start point, a
// polyline's first vertex) and its pieces.
struct DxfEntity {
  double firstX = 0, firstY = 0;
  std::vector<DxfPiece> pieces;
};

struct DxfDrawing {
  // What ended the reading early. A damaged file is no whole drawing: its
  // text ends before the entities section does (CutShort), or a group code
  // before that end is no number (Malformed).
  enum class Stop { None, Version, Units, Circle, CutShort, Malformed };
  Stop stop = Stop::None;
  std::string version;  // "$ACADVER" as written
  int32_t unit = 0;     // 0 inch, 1 millimetre ("$LUNITS" 3 or 2)
  std::vector<DxfEntity> entities;
};

// The version the reader takes.
inline constexpr std::string_view kDxfVersion = "AC1012";

// Reads the text of a DXF file up to its "EOF" record; damage after the
// entities section is passed over.
DxfDrawing ReadDxf(std::string_view text);

// The point of an arc at `degrees`.
double ArcX(const DxfPiece& arc, double degrees);
double ArcY(const DxfPiece& arc, double degrees);

}  // namespace layed
