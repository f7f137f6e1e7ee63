// The pick-and-place list: the design's components sorted by part or
// component name, with the chosen columns, grouped by side, after a header
// and the board outline as seen from either side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layps {

struct PickPlaceComponentEntry {
  std::string name;
  std::string partName;  // the part, else "*" and the package, else empty
  int32_t componentId = 0;
  int32_t side = 0;  // 1 mirrored onto the solder side
};

struct ComponentGeometry {
  int32_t x = 0, y = 0;
  double rotation = 0;
  int32_t userX = 0, userY = 0;
  int32_t padWidth = 0, padHeight = 0, outlineWidth = 0, outlineHeight = 0, globalWidth = 0, globalHeight = 0;
  int32_t padCentreX = 0, padCentreY = 0, outlineCentreX = 0, outlineCentreY = 0;
  int32_t globalCentreX = 0, globalCentreY = 0;
  std::string value;
};

// The board frame the writer uses for "@BSIZE" and reference "R": the one
// taken when the dialog was set up.
struct PickPlaceFrame {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
PickPlaceFrame& PickPlaceBoardFrame();

// A length in the output unit (0 inch "#0.0000#", 1 mm "###0.000") with "."
// as decimal separator.
std::string FormatPickPlaceLength(int32_t units, int32_t unit);
// Degrees with a leading blank when not negative, no trailing zeros.
std::string FormatPickPlaceRotation(double degrees);
void ToOutputReference(int32_t& x, int32_t& y, int32_t side);

// The component list of the design, element 0 a placeholder, sorted by the
// key of the settings: by character code, equal keys in the kernel's order.
std::vector<PickPlaceComponentEntry> ExtractPickPlaceComponents();
void ComputeComponentGeometry(const PickPlaceComponentEntry& entry, ComponentGeometry& g);
// The whole file as text, CR LF line ends; the writer hands it over in
// blocks as it goes.
std::string PickPlaceHeaderText(const std::string& boardName);
std::string CompInfoText();
std::string OutlineBlockText(int32_t side);
std::string ComponentBlockText(const std::vector<PickPlaceComponentEntry>& list, int32_t side);

}  // namespace layps
