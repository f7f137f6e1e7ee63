// The layout editor's own display and input state that outlives a load of
// the main window: where coordinates are measured from, the markers with
// the reference point, the next-node guideline switch and the net chosen in
// the settings panel (the T-connect switches are the trace picks' own).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layed {

// One marker of the view: set is -1 while shown.
struct Marker {
  int32_t spare = 0;
  int32_t set = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// Markers 0 to 2 are the Copper mode's construction markers, 3 the
// reference point.
inline constexpr int32_t kReferenceMarker = 3;

struct SelectedNetRecord {
  std::string name;
  int32_t id = 0;
};

struct EditorOptions {
  int32_t measureOrigin = 0;  // 0 centre, 1 board datum, 2 reference point
  std::array<Marker, 4> markers{};
  int32_t nextNodeGuidelines = 0;
  SelectedNetRecord selectedNet;
};
EditorOptions& Options();

}  // namespace layed
