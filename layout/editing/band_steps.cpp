/*
 * Helpers that a rubber band calls as the pointer moves: the angle is snapped, the end point
 * computed, the overlay recorded, then the view closed and the message shown. Hooks of the main
 * window are tested before use, so an unfilled one yields 0 or records nothing.
 */
#include "layout/editing/band_steps.h"

#include <cmath>

#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {
constexpr int32_t kNoSnap = 1;

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
}  // namespace

int32_t BandFullCrosshair() {
  const EditingWindow& w = WindowHooks();
  return w.fullCrosshair ? w.fullCrosshair() : 0;
}

bool SnapBandAngle(int32_t flags, double& angle) {
  if ((flags & kNoSnap) != 0) return true;
  int32_t unchanged = 0;
  SnapAngle(unchanged, angle);
  if (unchanged == 0) return true;
  // The caller must return at once on false, since FinishBand would close the view a second time.
  CloseView();
  return false;
}

// 12.3456 degrees becomes 12346 before the adjustment.
int32_t ToThousandths(double degrees) { return G_AngleAdj(Round(degrees * 1000.0)); }

std::array<int32_t, 2> PointAlong(double ox, double oy, double degrees, double length) {
  const double a = degrees * frame::DegToRad();
  return {Round(ox + length * std::cos(a)), Round(oy + length * std::sin(a))};
}

void RecordBand(const std::function<void()>& draw) {
  if (WindowHooks().recordPrompt) WindowHooks().recordPrompt(draw, false);
}

void FinishBand(const std::string& message) {
  CloseView();
  SetMessage(message);
}

}  // namespace layed
