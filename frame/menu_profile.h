// The menu profile: the toolbox table of every edit mode (function buttons,
// option buttons, pictures, hints, two-letter keys), read from a text file in
// the program directory when the main window starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace frame {

struct ToolboxOptionEntry {
  int32_t Group = 0;
  int32_t Enabled = 0;
  int32_t Value = 0;
  std::string Hint;
};

struct ToolboxFunctionEntry {
  int32_t Reserved1 = 0;
  int32_t Enabled = 0;
  int32_t Pressed = 0;
  int32_t FirstOptionPicture = 0;
  int32_t Reserved2 = 0;
  std::array<ToolboxOptionEntry, 11> Options;
  int32_t ModeSwitch = 0;
  std::string Key = "  ";  // always two characters
  std::string Hint;
};

struct ToolboxModeRecord {
  int32_t FirstPicture = 0;
  int32_t SelectedFunction = 0;
  std::array<ToolboxFunctionEntry, 11> Functions;
  std::string Hint;
};

using ToolboxTable = std::array<ToolboxModeRecord, 12>;
ToolboxTable& ToolboxModes();

enum class ProfileLine { Stored, Skipped, End, Bad };
// Stores one line of the profile into `table` by its kind.
ProfileLine ApplyMenuProfileLine(const std::string& line, ToolboxTable& table);

// Reads ProgramDirectory & "\" & fileName into ToolboxModes; true when read
// up to "ENDMENU". On failure shows error 8, closes the main window (with
// ExitAnyWay set) and returns false.
bool ReadMenuProfile(const std::string& fileName);

}  // namespace frame
