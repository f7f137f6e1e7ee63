// A trace of one half-circle arc (start, arc, end records) after an edit
// moved one of its ends: both ends must lie on the arc's circle and the
// centre must still halve the chord, or the film, which draws the arc on its
// circle, parts from the window, which draws it to its ends.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/kernel.h"

namespace layedtest {

struct HalfCircleTrace {
  TraceVertexRecord start, arc, end;
};

// Reads the trace's three records; a test failure when they are no arc.
inline ::testing::AssertionResult ReadHalfCircleTrace(int32_t trace, HalfCircleTrace& t) {
  if (T_ReadRecord(trace, 1, t.start) != 1 || T_ReadRecord(trace, 2, t.arc) != 1 ||
      T_ReadRecord(trace, 3, t.end) != 1)
    return ::testing::AssertionFailure() << "trace " << trace << " has no three records";
  if (!t.arc.IsArc()) return ::testing::AssertionFailure() << "record 2 of trace " << trace << " is no arc";
  return ::testing::AssertionSuccess();
}

inline void ExpectStillAHalfCircle(const HalfCircleTrace& t) {
  const double cx = t.start.x + static_cast<double>(t.arc.CentreDx()),
               cy = t.start.y + static_cast<double>(t.arc.CentreDy());
  EXPECT_NEAR(std::hypot(t.start.x - cx, t.start.y - cy), t.arc.Radius(), 2.0);
  EXPECT_NEAR(std::hypot(t.end.x - cx, t.end.y - cy), t.arc.Radius(), 2.0);
  EXPECT_NEAR(cx, (t.start.x + t.end.x) / 2.0, 2.0);
  EXPECT_NEAR(cy, (t.start.y + t.end.y) / 2.0, 2.0);
}

}  // namespace layedtest
