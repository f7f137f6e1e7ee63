// The outlines that obround, polygon and macro apertures flash: filled
// polygons about the aperture's centre, laid over each other. A hole is an
// outline cut in to it and round it the other way, so that it stays open.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace layps {

using OutlinePoint = std::array<double, 2>;
using Outline = std::vector<OutlinePoint>;

// A circle of `radius` about (x, y) as 72 corners, counter-clockwise.
Outline CircleOutline(double x, double y, double radius);
// `shape` with a round hole of `radius` at its centre, where the hole lies
// within it.
Outline WithHole(Outline shape, double radius);
// An obround: the shorter side's ends are half circles.
Outline ObroundOutline(double width, double height);
// A regular polygon of `corners` corners on a circle of `diameter`, the first
// at `degrees` counter-clockwise from the x axis.
Outline RegularPolygonOutline(double diameter, int corners, double degrees);

// An aperture macro's body (the texts of its AM block after the name) with
// the modifiers of an AD block (in the file's unit), `scale` the length of a
// file unit: its outlines. False with `why` when the body cannot be read or
// clears a part it cannot cut out.
bool MacroOutlines(const std::vector<std::string>& body, const std::vector<double>& modifiers, double scale,
                   std::vector<Outline>& outlines, std::string& why);

}  // namespace layps
