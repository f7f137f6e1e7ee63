/*
 * Snaps points and angles to the grid and routes each cursor movement of a running command to the
 * handler for its state. The snap functions remember the last result in the shared command flags,
 * so a caller can skip work when the cursor stays on the same grid point. DrawDragFeedback first
 * lets the handler draw or read the buttons, then runs a state step for each request that is set,
 * in the order end, action, modify.
 */
#include "layout/editing/editing_services.h"

#include <cmath>

#include "frame/system_tables.h"
#include "layout/editing/command_state.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/state_steps.h"

namespace layed {

namespace {

// g * trunc(round-half-even(v + sign(v) * g / 2) / g).
int32_t SnapCoordinate(int32_t v, int32_t g) {
  // Half a step is added away from zero before truncating, so both signs behave alike: with g =
  // 10, 14 gives 10, 15 gives 20 and -15 gives -20.
  const double half = (v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0) * g / 2.0;
  const double r = std::nearbyint(static_cast<double>(v) + half);
  return static_cast<int32_t>(std::trunc(r / g)) * g;
}

}  // namespace

// The unchanged argument is only ever set to 1 here, so the caller must zero it first.
void SnapToGrid(int32_t& unchanged, int32_t& x, int32_t& y) {
  CommandFlags& c = Command();
  const int32_t g = frame::Tables().snapStep;
  // A skip request lasts for one call and is cleared even when the step is too small to snap; the
  // raw point is still remembered as the last one.
  if (c.NoSnapOnce != 0 || g < 2) {
    c.NoSnapOnce = 0;
    c.LastSnapPoint = {x, y};
    return;
  }
  SnapToGridPoint(x, y);
  if (c.LastSnapPoint[0] == x && c.LastSnapPoint[1] == y) {
    unchanged = 1;
  } else {
    c.LastSnapPoint = {x, y};
  }
}

void SnapToGridPoint(int32_t& x, int32_t& y) {
  const int32_t g = frame::Tables().snapStep;
  if (g < 2) return;
  x = SnapCoordinate(x, g);
  y = SnapCoordinate(y, g);
}

void SnapAngle(int32_t& unchanged, double& angle) {
  CommandFlags& c = Command();
  if (c.NoSnapOnce != 0) {
    c.NoSnapOnce = 0;
    c.LastSnapAngle = std::nearbyint(angle);
    return;
  }
  // The angle snap is never 0: its field refuses values below 1.
  const double s = frame::Tables().angleSnap / 1000.0;
  // The setting is in thousandths of a degree: 45000 gives s = 45, and an angle of 100 becomes 45
  // * 2 = 90.
  angle = s * std::nearbyint(angle / s);
  if (angle == c.LastSnapAngle) {
    unchanged = 1;
  } else {
    c.LastSnapAngle = angle;
  }
}

// With bit 0 of the flags set the point is taken as it is. False means the snapped point has not
// moved; the view context is then already closed and the caller has nothing to draw.
bool SnapBandPoint(int32_t flags, int32_t& x, int32_t& y) {
  if ((flags & 1) != 0) return true;
  int32_t unchanged = 0;
  SnapToGrid(unchanged, x, y);
  if (unchanged == 0) return true;
  if (WindowHooks().closeViewContext) WindowHooks().closeViewContext();
  return false;
}

void DrawDragFeedback(int32_t flags, int32_t x, int32_t y) {
  CommandFlags& c = Command();
  // Cleared before the dispatch, so an end request found by the loop below was raised during this
  // call.
  c.EndRequest = 0;
  const int32_t s = c.CommandState;
  switch (s) {
    case 1:
    case 2:
    case 3:
    case 4: DragComponent(flags, x, y); break;
    case 5: DragComponentName(flags, x, y); break;
    case 6: DragTextBlock(flags, x, y); break;
    case 7: DragText(flags, x, y); break;
    case 8:
    case 9: DragComponentArray(flags, x, y); break;
    case 10:
    case 11:
    case 17:
    case 19:
    case 24:
    case 39:
    case 79:
    case 81:
    case 97:
    case 98:
    case 102: TakeEndButtonPress(); break;
    case 15: DragSelectionVector(flags, x, y); break;
    case 16:
    case 50:
    case 51:
    case 53:
    case 55:
    case 56:
    case 57:
    case 60:
    case 99: DragBlockVector(flags, x, y, 1); break;
    case 52: DragBlockVector(flags, x, y, 2); break;
    case 58: DragBlockVector(flags, x, y, 3); break;
    case 20:
    case 33: DragSegment(flags, x, y); break;
    case 21:
    case 22:
    case 23:
    case 31:
    case 32:
    case 34:
    case 35:
    case 36: DragRoute(flags, x, y); break;
    case 38: DragVia(flags, x, y); break;
    case 65:
    case 66: DragGraphicItem(flags, x, y); break;
    case 78:
      // An item of kind 6 is not dragged in this state; with the hook unset the kind is unknown
      // and the drag goes ahead.
      if (!WindowHooks().currentItemKind || WindowHooks().currentItemKind() != 6) {
        DragGraphicItem(flags, x, y);
      }
      break;
    case 67:
    case 68: DragItemShape(flags, x, y); break;
    case 69:
    case 70:
    case 71:
    case 72: DragBlockScale(flags, x, y, 1); break;
    case 74:
    case 75: DragBlockScale(flags, x, y, 2); break;
    case 91:
    case 92: DragPourVertex(flags, x, y); break;
    case 93:
    case 94: DragPourArea(flags, x, y); break;
    case 96: DragRepeatedTrace(flags, x, y); break;
    case 101: DragNextNode(flags, x, y); break;
    case 211:
    case 212:
    case 213:
    case 214:
    case 215:
    case 216: DragPatternCell(flags, x, y); break;
    case 217: DragPatternOrigin(flags, x, y); break;
    default: break;
  }
  // Each request is read after the previous step: a step that ended the
  // command cleared the later ones.
  for (int32_t CommandFlags::*request :
       {&CommandFlags::EndRequest, &CommandFlags::ActionRequest, &CommandFlags::ModifyRequest}) {
    if (c.*request == 0) continue;
    if (WindowHooks().openViewContext) WindowHooks().openViewContext();
    // Each step gets a fresh copy of the cursor point, since StepCommandState takes it by
    // reference and may move it.
    int32_t sx = x;
    int32_t sy = y;
    StepCommandState(sx, sy);
    // A step may have closed the window, after which no further request may run.
    if (WindowHooks().windowClosed && WindowHooks().windowClosed()) return;
  }
}

}  // namespace layed
