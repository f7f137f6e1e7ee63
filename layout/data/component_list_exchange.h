// What the component list dialog exchanges with the edit modes: the list
// text, its coordinate mode, the kind of list, and on Accept the parsed
// entries. The dialog itself parses the text and refuses bad lines.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace layed {

// Coordinate modes: absolute, from the board datum, from the reference
// point, by a vector from the current place (relocation only).
inline constexpr int32_t kListAbsolute = 0;
inline constexpr int32_t kListBoardDatum = 1;
inline constexpr int32_t kListReference = 2;
inline constexpr int32_t kListVector = 3;

// Entry kinds of a creation list.
inline constexpr int32_t kListPackage = 1;
inline constexpr int32_t kListPart = 2;

struct ComponentListEntry {
  std::string name;      // creation: cut to 15 characters; relocation: whole
  int32_t x = 0, y = 0;  // absolute database units
  int32_t rotation = 0;  // 1/1000 degree
  int32_t kind = 0;      // creation list: kListPackage or kListPart
  int32_t id = 0;        // the package's or part's id
};

struct ComponentListExchange {
  std::string text;  // lines ended by CR LF, the list ended by "@END"
  int32_t coordinateMode = kListAbsolute;
  bool creationList = false;
  bool accepted = false;
  std::vector<ComponentListEntry> entries;
  // Shows the dialog modally; unset, no dialog shows and nothing is accepted.
  std::function<void()> show;
};
ComponentListExchange& ComponentList();

// Where the Ref.Point mode measures from: the view's reference point, (0, 0)
// while none is set.
std::array<int32_t, 2> ListReferencePoint();

}  // namespace layed
