// Picking the object at a board point from the conflict buffer of a probe
// around it, the growing pick radius, the object text and the distance of a
// point from a ratsnest line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace lrt {

struct Engine;

constexpr int32_t kPickProbeWidth = 127000;
constexpr int32_t kFirstPickRadius = 2540;
constexpr int32_t kPickRadiusStep = 12700;
constexpr int32_t kLastPickRadius = 127000;
// Buffers of LRT_GetObject receive at most this many bytes with the zero.
constexpr int32_t kObjectTextBytes = 512;

// The node of the first pad entry whose box overlaps the square of radius r
// about the point; 0 when none. The plain variant skips board copper items.
int32_t PickPad(Engine& e, int32_t x, int32_t y, int32_t r);
int32_t PickPlainPad(Engine& e, int32_t x, int32_t y, int32_t r);
// The node of the first path entry there, remembering its vertex as the
// picked vertex.
int32_t PickPath(Engine& e, int32_t x, int32_t y, int32_t r);
// The same among the pins' paths: the board outline's path is no connection
// to route, delete or widen.
int32_t PickPinPath(Engine& e, int32_t x, int32_t y, int32_t r);
// The unrouted connection of the selected net whose ratsnest line lies
// nearest, within the tolerance; 0 when none.
int32_t PickRatsnestLine(const Engine& e, int32_t x, int32_t y, int32_t tolerance);
// The distance of the point from the line (x0, y0)-(x1, y1), or none when it
// is no hit within the tolerance.
std::optional<int64_t> RatsnestLineDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x,
                                            int32_t y, int32_t tolerance);

// Probes around the point, a square `width` wide, into the conflict buffer
// (held by the caller).
bool ProbeAroundPoint(Engine& e, int32_t x, int32_t y, int32_t width = kPickProbeWidth);
using Picker = int32_t (*)(Engine& e, int32_t x, int32_t y, int32_t r);
// The growing search: each radius from the first to the last, the pickers in
// their order; the first node found, or 0.
int32_t GrowingPick(Engine& e, int32_t x, int32_t y, std::initializer_list<Picker> pickers);

// The object text of a picked node; none when a kernel read fails (315 with
// 407 or 403 set).
std::optional<std::string> ObjectText(Engine& e, int32_t node);

}  // namespace lrt
