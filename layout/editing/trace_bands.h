// What the trace bands and the selected trace's prompt share: the angle
// rule of the routing band (with option 1 down, the new segment's offset
// from its anchor is turned horizontal, vertical or diagonal) and the
// readout of a segment of the edited trace.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

// A component less than half the other becomes 0; otherwise the offset
// becomes diagonal, as long as its larger component. Equal, horizontal and
// vertical offsets stay.
void RestrictToOctant(int64_t& dx, int64_t& dy);
// `netLabel` and the net's name when the trace has one, then " LAYER,Size:
// w,Gap: g," and the length of the segment from record `start` to `end`.
std::string TraceSegmentText(const std::string& netLabel, int32_t start, int32_t end);

}  // namespace layed
