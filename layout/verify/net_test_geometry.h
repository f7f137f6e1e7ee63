// The contact tests of the net test, on centre lines and pour outlines with
// exact orientation signs and closed rectangles, and on the copper of traces
// on one layer. A contact on different layers counts only through a drilled
// pad or via at the contact point.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "layout/verify/net_test_collect.h"
#include "layout/verify/pour_islands.h"

namespace layed {

// How the centre lines of segments p and q meet, as bits: 1 crossing; 2 / 4
// p's start / end inside q; 8, 16, 32, 64 p's start or end on q's start or
// end (P1=Q1, P2=Q1, P1=Q2, P2=Q2); 128 / 256 q's start / end inside p; 0 no
// contact. Collinear segments get a bit for every end lying in the other.
int32_t SegmentContactClass(const TraceSegmentRecord& p, const TraceSegmentRecord& q);

// Segment ranges are inclusive positions in `segments`. Segments on one layer
// also touch where their copper meets.
bool TraceSegmentsTouch(const std::vector<TraceSegmentRecord>& segments, int32_t first1, int32_t last1,
                        int32_t first2, int32_t last2);
// An edge of one outline crosses or touches an edge of the other.
bool PourOutlinesCross(const std::vector<PolygonVertexRecord>& vertices, int32_t first1, int32_t last1,
                       int32_t first2, int32_t last2);
// Two outlines whose edges cross or touch, or one of which lies inside the
// other.
bool PourOutlinesMeet(const std::vector<PolygonVertexRecord>& vertices, const PourAreaRecord& a,
                      const PourAreaRecord& b);
// The point of a pad on `layer` with pad kind `drill` lies in the area, and
// with the islands of its outline given, in the area's island: the island
// nearest to it, or one that copper of radius `reach` there reaches.
bool IsPointInPourArea(int32_t x, int32_t y, int32_t layer, int32_t drill, const PourAreaRecord& area,
                       const std::vector<PolygonVertexRecord>& vertices, const PourIslands* islands = nullptr,
                       double reach = 0);
// The islands the copper of a segment meets: those with a cell whose centre
// lies in it, an arc's taken along its chords less how far they stray.
std::set<int32_t> IslandsUnderSegment(const PourIslands& islands, const TraceSegmentRecord& s);
// Whether the drilled pad or via under a segment end (its vertex flags and
// ref) is cut out of the pours of the layer, as the film cuts one whose
// opening reaches another net's pour: it joins none of them there.
using PadCutOut = std::function<bool(int32_t flags, int32_t ref, int32_t layer)>;

// The trace of the segment range connects to the area; bit 0 of `airgap`
// is set when a segment lies in or crosses it without connecting. A pad
// that `cutOut` names counts on the area's layer as no pad. With the
// islands of the area's outline given, the trace connects only where it
// meets the area's island: at an end, where it crosses the outline, or, for
// a segment of gap 0 on the area's layer, anywhere along its copper.
bool TraceTouchesPourArea(const PourAreaRecord& area, const std::vector<PolygonVertexRecord>& vertices,
                          const std::vector<TraceSegmentRecord>& segments, int32_t first, int32_t last,
                          int32_t& airgap, const PadCutOut& cutOut = {},
                          const PourIslands* islands = nullptr);

}  // namespace layed
