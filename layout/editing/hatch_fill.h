// Hatch fill of copper outlines: the hatch set collected from clicks or a
// box, and two families of straight copper lines laid over its frame, cut
// at the outlines' edges, every second stretch made a hatch line on its
// outline's layer and of its net.
#pragma once

#include <cstdint>
#include <vector>

namespace layed {

// One edge of an outline: a straight edge (kind 1) from (x1, y1) to
// (x2, y2), or a circle (4) or arc (5) about the centre with its radius and,
// for an arc, start and sweep in degrees; with the outline's layer and net,
// which the hatch lines across it take, and its width and gap, which the
// lines of other nets keep clear of.
struct HatchEdgeRecord {
  int32_t kind = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double centreX = 0, centreY = 0, radius = 0, start = 0, sweep = 0;
  int32_t layer = 0, link = 0;
  int32_t width = 0, gap = 0;
  // The number of the closed outline the edge belongs to (by its ends
  // meeting others'); 0 for an open edge, whose crossings pair no lines.
  int32_t outline = 0;
};
std::vector<HatchEdgeRecord>& HatchEdges();

inline constexpr int32_t kMinHatchPitch = 1;
inline constexpr int32_t kMaxHatchPitch = 5080000;
// A hatch of more lines than this is refused before any line is made.
inline constexpr double kMaxHatchLines = 100000;

// The number of hatch lines of both families over a frame of w x h units.
double HatchLineCount(double w, double h, double pitch, bool orthogonal);

// One click of the hatch function: option 2 the items of the selection
// box join the set, but for pour areas and hatch lines; option 0 the set
// is hatched; otherwise the item at the point joins or leaves it. True
// when the set is now empty or was hatched.
bool PickOrHatchItems(int32_t x, int32_t y);
// The lines of both families over the frame (x1, y1, x2, y2) at `pitch`
// units, across the closed outlines of HatchEdges() (numbered first):
// diagonal, or horizontal and vertical with `orthogonal`. False when F10
// or the end button stopped it (the lines made stay).
bool HatchFrame(double x1, double y1, double x2, double y2, double pitch, bool orthogonal);
// The hatch line from S to E cut at its crossings with the edges of each
// layer's closed outlines; every second stretch becomes a hatch line item
// on that layer, of the net of the innermost outline around it, less what
// comes within clearance of the edges of other nets.
void HatchAlongLine(double sx, double sy, double ex, double ey);

}  // namespace layed
