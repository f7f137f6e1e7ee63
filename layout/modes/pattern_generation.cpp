/*
 * Sizes a cell from one component's extent, works out how many fit the board frame on each axis,
 * and draws the result as row and column lines. ComputePatternGrid only calculates;
 * GeneratePatternFromComponent calls it first and deletes the old lines only after a valid grid
 * and a Yes.
 */
#include "layout/modes/pattern_generation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "layout/automation/placement_errors.h"
#include "layout/automation/placement_settings.h"
#include "layout/data/component_extent.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/placement_cells.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kMirrored = 2;

int64_t Nearest(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
// Floor rather than truncation keeps the remainder in CentreCells from going negative left of the
// origin: -7 in steps of 5 gives -2, remainder 3.
int64_t Steps(int64_t v, int64_t a) { return static_cast<int64_t>(std::floor(static_cast<double>(v) / a)); }
// The next multiple of `a` above v unless v is one.
int64_t UpToStep(int64_t v, int64_t a) { return v % a == 0 ? v : (Steps(v, a) + 1) * a; }

// The origin of the first of `count` centred cells along one axis of the
// frame [low, high], snapped to the alignment; the count or the gap shrinks
// until they fit. False when no cell is left.
bool CentreCells(int64_t span, int64_t low, int64_t high, int64_t cell, int64_t clearance, int64_t a,
                 int64_t& count, int64_t& gap, int64_t& origin) {
  for (;;) {
    // The last cell's gap and clearance need no room. Span 100 from 0 with three cells of 30,
    // clearance 4 and step 5 gives 7, which snaps down to 5.
    origin = Nearest(static_cast<double>(span - count * (cell + gap) + gap + clearance) / 2 + low);
    const int64_t k = Steps(origin, a);
    const int64_t r = origin - k * a;
    if (2 * r <= a && k * a >= low) {
      origin = k * a;
      return true;
    }
    if ((cell + gap) * count + (k + 1) * a + clearance + gap < high) {
      origin = (k + 1) * a;
      return true;
    }
    // The gap gives way first, a step at a time; below one step a cell is dropped instead and the
    // gap stays 0, so the loop ends.
    if (gap < a) {
      --count;
      gap = 0;
    } else {
      gap -= a;
    }
    if (count <= 0) return false;
  }
}

}  // namespace

int32_t ComputePatternGrid(int32_t component, bool solderPattern, PatternGrid& g) {
  LayoutComponentRecord c;
  if (L_ReadComponent(component, c) == 0) return -1;
  const bool mirrored = (c.status & kMirrored) != 0;
  if (!solderPattern && mirrored) return 9;
  if (solderPattern && !mirrored) return 10;
  const std::array<int32_t, 4> extent = ComponentExtent(component, c.x, c.y);
  const frame::DefaultSettings& d = frame::Defaults();
  const int64_t cX = d.patternSpacings[1], cY = d.patternSpacings[2];
  // An alignment below 1 would divide by zero.
  const int64_t a = std::max<int64_t>(d.patternSpacings[3], 1);
  // Edges are relative to the component's origin. With edges at -10 and 10, clearance 2 and step
  // 5, the low edge -12 is rounded outwards to -15, and the width 27 + 2 becomes 30.
  int64_t a1 = int64_t{extent[0]} - cX - c.x;
  int64_t b1 = int64_t{extent[1]} - cY - c.y;
  const int64_t a2 = int64_t{extent[2]} + cX - c.x;
  const int64_t b2 = int64_t{extent[3]} + cY - c.y;
  for (int64_t* v : {&a1, &b1}) {
    const int64_t m = std::llabs(*v);
    *v = (*v < 0 ? -1 : 1) * UpToStep(m, a);
  }
  // A cell is at least one alignment step, so that the counts never divide
  // by zero.
  g.width = std::max(UpToStep(std::llabs(a1 - a2) + cX, a), a);
  g.height = std::max(UpToStep(std::llabs(b1 - b2) + cY, a), a);
  const std::array<int32_t, 4> f = BoardFrame();
  const int64_t bw = std::llabs(int64_t{f[0]} - f[2]), bh = std::llabs(int64_t{f[1]} - f[3]);
  // Rounding to nearest can offer one cell too many, which CentreCells takes back: a board of 112
  // with clearance 4 and width 30 gives 4, then 3.
  const int64_t fitX = Nearest(static_cast<double>(bw + cX) / g.width);
  const int64_t fitY = Nearest(static_cast<double>(bh + cY) / g.height);
  if (fitX == 0) return 6;
  if (fitY == 0) return 7;
  const PatternGenerationCounts& wanted = PatternGeneration();
  g.gapX = g.gapY = 0;
  if (wanted.asSetup == 0) {
    g.columns = fitX;
    g.rows = fitY;
  } else {
    g.columns = std::min<int64_t>(wanted.columns, fitX);
    g.rows = std::min<int64_t>(wanted.rows, fitY);
    // The leftover is shared among one more gap than there are columns, in whole steps: (100 - 60
    // + 4) / 3 becomes 15 for step 5.
    g.gapX = Nearest(static_cast<double>(bw - g.width * g.columns + cX) / (g.columns + 1) / a) * a;
    g.gapY = Nearest(static_cast<double>(bh - g.height * g.rows + cY) / (g.rows + 1) / a) * a;
  }
  if (!CentreCells(bw, f[0], f[2], g.width, cX, a, g.columns, g.gapX, g.x0)) return 6;
  if (!CentreCells(bh, f[1], f[3], g.height, cY, a, g.rows, g.gapY, g.y0)) return 7;
  return 0;
}

void GeneratePatternFromComponent(int32_t component) {
  PlacementPatternState& p = PlacementPatterns();
  PatternGrid g;
  if (const int32_t error = ComputePatternGrid(component, p.cellDisplayLink > 8, g); error != 0) {
    // An unreadable component (-1) ends here without a message.
    if (error > 0) ShowPlacementError(error, "");
    return;
  }
  const std::string question = frame::GetMessageText("Cols ", "99430") + std::to_string(g.columns) +
                               frame::GetMessageText(" Rows ", "991123") + std::to_string(g.rows);
  if (!Confirm(question)) {
    p.patternCreated = 0;
    return;
  }
  p.patternCreated = -1;
  const int32_t items = S_SymbolItemArray(p.gridSymbol);
  // Each search starts again at 1, so no index is kept across a deletion.
  for (int32_t k = OA_SearchMask(items, 1, kCellShown); k >= 1; k = OA_SearchMask(items, 1, kCellShown))
    OA_Delete(items, k);
  const std::array<int32_t, 4> f = BoardFrame();
  const int32_t layerByte = ShownLayerByte(p.cellDisplaySide);
  const auto add = [&](int32_t link, bool row, int64_t at) {
    if (AddPatternLine(link, row, static_cast<int32_t>(at), f, layerByte, kCellShown) == 0)
      ShowPlacementError(8, rt::Str(link));
  };
  // Rows carry the shown link and columns the one after it. Lines run on to the frame's far edge,
  // not just to the counted cells.
  for (int64_t y = g.y0; y <= f[3]; y += g.height + g.gapY) add(p.cellDisplayLink, true, y);
  for (int64_t x = g.x0; x <= f[2]; x += g.width + g.gapX) add(p.cellDisplayLink + 1, false, x);
}

}  // namespace layed
