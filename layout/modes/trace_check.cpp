/*
 * Turns the segments of one trace into rectangular check windows and then runs the clearance
 * command over them. The records are walked in order: a vertex closes a segment, while an arc
 * record only changes how the extent of the next segment is found. Segment windows are numbered
 * from 1, and window 0 takes the box around all of them. The windows must be stored before the
 * command is sent.
 */
#include "layout/modes/trace_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "frame/messages.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/clearance_check.h"
#include "layout/verify/clearance_setup.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// Set from the clearing of the window list until the command has returned, so a nested call cannot
// replace the windows in use.
bool preparing = false;
constexpr int32_t kWorld = 220000000;

// xmin, ymin, xmax, ymax.
using Extent = std::array<double, 4>;

Extent ChordExtent(double x0, double y0, double x1, double y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// The extent of the arc from (x0, y0) to (x1, y1) about the centre with the
// radius: the ends and every axis point the arc passes.
Extent ArcExtent(double x0, double y0, double x1, double y1, double cx, double cy, double radius,
                 bool clockwise) {
  Extent e = ChordExtent(x0, y0, x1, y1);
  constexpr double kTurn = 2 * std::numbers::pi;
  // The second fmod brings negative angles into 0 up to a full turn: -90 degrees becomes 270.
  const auto norm = [](double a) { return std::fmod(std::fmod(a, kTurn) + kTurn, kTurn); };
  const double a = std::atan2(y0 - cy, x0 - cx), b = std::atan2(y1 - cy, x1 - cx);
  // Counter-clockwise from `start` over `sweep`; equal ends make a full turn.
  const double start = clockwise ? b : a;
  double sweep = norm(clockwise ? a - b : b - a);
  if (sweep == 0) sweep = kTurn;
  for (int q = 0; q < 4; ++q) {
    const double angle = q * std::numbers::pi / 2;
    // From (10, 0) to (0, 10) about (0, 0), the counter-clockwise sweep is 90 degrees and the
    // extent stays 0 to 10; clockwise it is 270 degrees and reaches -10 on both axes.
    if (norm(angle - start) > sweep) continue;
    const double px = cx + radius * std::cos(angle), py = cy + radius * std::sin(angle);
    e = {std::min(e[0], px), std::min(e[1], py), std::max(e[2], px), std::max(e[3], py)};
  }
  return e;
}

int32_t Nearest(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

void CheckTraceClearance(int32_t trace) {
  if (preparing) return;
  TraceRecord header;
  TraceVertexRecord record;
  if (T_ReadTrace(trace, header) == 0 || T_ReadRecord(trace, 1, record) == 0) return;
  preparing = true;
  ClearanceCheckWindows().assign(1, {});
  const double channel = ReadCheckSettings().SingleTraceChannelWidth;
  // Starts inside out, so that the first segment's extent replaces all four limits.
  Extent box{kWorld, kWorld, -kWorld, -kWorld};
  double x0 = record.x, y0 = record.y, w = record.width;
  // The arc record between the previous vertex and the next one, if any.
  bool arc = false;
  TraceVertexRecord arcRecord;
  int32_t window = 0;
  for (int32_t i = 2; i <= header.recordCount && T_ReadRecord(trace, i, record) != 0; ++i) {
    if (record.IsArc()) {
      arc = true;
      arcRecord = record;
      // Position and width stay those of the vertex before the arc, which its centre offset is
      // measured from.
      continue;
    }
    const Extent e =
        arc ? ArcExtent(x0, y0, record.x, record.y, x0 + arcRecord.CentreDx(), y0 + arcRecord.CentreDy(),
                        arcRecord.Radius(), (arcRecord.flags & KRN_REC_CLOCKWISE) != 0)
            : ChordExtent(x0, y0, record.x, record.y);
    // With channel 20 and width 10, a segment from (0, 0) to (100, 0) gives a window at (-15,
    // -15), 130 by 30.
    const double grow = channel / 2 + w / 2;
    StoreCheckSegment(++window, Nearest(e[0] - grow), Nearest(e[1] - grow),
                      Nearest(e[2] - e[0] + channel + w), Nearest(e[3] - e[1] + channel + w));
    box = {std::min(box[0], e[0]), std::min(box[1], e[1]), std::max(box[2], e[2]), std::max(box[3], e[3])};
    x0 = record.x;
    y0 = record.y;
    // A segment takes its width from the vertex it starts at, so this is stored only after the
    // window is made.
    w = record.width;
    arc = false;
  }
  StoreCheckSegment(0, Nearest(box[0]), Nearest(box[1]), Nearest(box[2] - box[0]), Nearest(box[3] - box[1]));
  const CheckWindowLink& link = CheckLink();
  if (link.showMessage)
    link.showMessage(frame::GetMessageText("Trace Clearance Check in Progress ...", "14201"));
  if (link.drawAllTexts) link.drawAllTexts(6);
  if (link.enableWindow) link.enableWindow(false);
  SendCheckCommand("", "SngChk");
  if (link.enableWindow) link.enableWindow(true);
  if (link.drawAllTexts) link.drawAllTexts(4);
  preparing = false;
}

}  // namespace layed
