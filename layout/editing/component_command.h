// The Components mode's command in progress, shared by the mode, its rubber
// bands and the state steps: the component text being moved, the extent of
// an array of copies, whether the moved component's nets were listed, and
// what a command state of the mode does on entry and in the view port.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/data/tear_drop_ends.h"

namespace layed {

struct ComponentCommandState {
  int32_t CurrentCompText = 0;                  // the index of the text being moved
  std::array<int32_t, 2> ComponentArraySize{};  // the whole array's width and height
  std::array<int32_t, 2> ComponentSize{};       // the frame of one member's pins
  int32_t MovedNetsListed = 0;                  // -1 once the drag listed its nets
  // The placement pattern whose grid the last snap to a pattern used.
  int32_t PlacementPattern = 0;
  // Set on entering a state of the mode: the next snap to a pattern reads
  // the lines and prefixes anew (they may have changed since the last drag).
  bool PatternTablesStale = true;
  // The tear-drop ends at the moved component's nets when its move began:
  // the drops of those that its new place leaves go when the move ends.
  std::vector<TearDropEnd> tearDropEnds;
  // Sets the position of the current component from the placement
  // pattern's grid at the point; filled by the Placement Patterns mode when
  // the window loads. Unset, the point itself is taken.
  std::function<void(int32_t x, int32_t y)> snapToPlacementGrid;
};
ComponentCommandState& ComponentCommand();

// The command states of the Components mode.
inline constexpr int32_t kMoveComponentState = 1;
inline constexpr int32_t kPlacePartState = 2;
inline constexpr int32_t kPlacePackageState = 3;
inline constexpr int32_t kPlaceCopyState = 4;
inline constexpr int32_t kMoveComponentTextState = 5;
inline constexpr int32_t kPartArrayState = 8;
inline constexpr int32_t kPackageArrayState = 9;

// What entering states 1 to 5, 8 and 9 does inside the open view context:
// the component erased with the traces at its pins (only the traces for a
// copy), and for a text move the component's symbol as the net overlay.
void PrepareComponentState(int32_t state);

// A component just made drawn in the view.
void DrawComponentInView(int32_t id);

// The prefix of a new name: the first word up to its first digit, the whole
// first word when it has none.
std::string ComponentNamePrefix(std::string_view name);
// The prefix followed by the next number no layout component bears; false,
// with error 22 reported, when there is none within the 15 characters of a
// name.
bool NextFreeComponentName(const std::string& prefix, std::string& name);

}  // namespace layed
