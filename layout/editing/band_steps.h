// The steps every rubber band of a moved or turned object takes: the angle
// snapped unless Shift is held, angles as stored and shown, the point at a
// distance in a direction, the overlay recorded in the caller's context and
// the band's end with its message.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace layed {

// Whether the band's cross spans the whole board (the Z key).
int32_t BandFullCrosshair();
// The angle snapped unless flags bit 0 is set; false, with the view context
// closed, when it snapped where the last move did (nothing to draw).
bool SnapBandAngle(int32_t flags, double& angle);
// Degrees as a record's 1/1000 degree, brought into 0..360.
int32_t ToThousandths(double degrees);
// The point at `length` from (ox, oy) in the direction `degrees`.
std::array<int32_t, 2> PointAlong(double ox, double oy, double degrees, double length);
// `draw` recorded as the prompt overlay in the caller's open view context.
void RecordBand(const std::function<void()>& draw);
// The view context closed and the message shown.
void FinishBand(const std::string& message);

}  // namespace layed
