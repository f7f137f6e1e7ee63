/*
 * Turns lines of the menu profile into entries of the toolbox table. ApplyMenuProfileLine splits a
 * line into the shared field list, and ApplyFields picks the record type from field 1. Field
 * counts and indexes are checked before the table is touched, and the returned ProfileLine tells
 * the reader whether to go on.
 */
#include "frame/menu_profile.h"

#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"

namespace frame {

namespace {
ToolboxTable toolboxModes;

// Field i rounded to the nearest integer; a value beyond the Long range is
// a bad line (error 6).
int32_t Number(int32_t i) { return rt::CLng(SplitValues(i)); }

// Both ends are allowed: the limits 11 and 10 are the last indexes of arrays of 12 and 11
// elements.
bool InRange(int32_t v, int32_t hi) { return v >= 0 && v <= hi; }

ProfileLine ApplyFields(ToolboxTable& table) {
  const int32_t n = Split().Count();
  const std::string& kind = SplitTexts(1);
  if (kind == "ENDMENU") return ProfileLine::End;
  if (kind == "FSI") {
    if (n < 5) return ProfileLine::Bad;
    const int32_t mode = Number(2), selected = Number(4);
    // The selected function indexes the mode's function buttons.
    if (!InRange(mode, 11) || !InRange(selected, 10)) return ProfileLine::Bad;
    // "FSI,3,12,2,Draw" sets mode 3 to first picture 12, selected function 2 and the hint "Draw".
    ToolboxModeRecord& m = table[static_cast<size_t>(mode)];
    m.FirstPicture = Number(3);
    m.SelectedFunction = selected;
    m.Hint = SplitTexts(5);
    return ProfileLine::Stored;
  }
  if (kind == "FSIKEY") {
    if (n < 9) return ProfileLine::Bad;
    const int32_t mode = Number(2), fn = Number(3);
    if (!InRange(mode, 11) || !InRange(fn, 10)) return ProfileLine::Bad;
    ToolboxFunctionEntry& f = table[static_cast<size_t>(mode)].Functions[static_cast<size_t>(fn)];
    f.Reserved1 = Number(4);
    f.Enabled = Number(5);
    f.Pressed = Number(6);
    f.FirstOptionPicture = Number(7);
    f.Reserved2 = Number(8);
    f.Hint = SplitTexts(9);
    // The key and mode switch are read only from a line of exactly 11 fields; otherwise both keep
    // their earlier values.
    if (n == 11) {
      f.Key = rt::PadField(SplitTexts(10), 2);
      f.ModeSwitch = Number(11);
    }
    return ProfileLine::Stored;
  }
  if (kind == "OSTKEY") {
    if (n < 8) return ProfileLine::Bad;
    const int32_t mode = Number(2), fn = Number(3), opt = Number(4);
    if (!InRange(mode, 11) || !InRange(fn, 10) || !InRange(opt, 10)) return ProfileLine::Bad;
    ToolboxOptionEntry& o =
        table[static_cast<size_t>(mode)].Functions[static_cast<size_t>(fn)].Options[static_cast<size_t>(opt)];
    o.Group = Number(5);
    o.Enabled = Number(6);
    o.Value = Number(7);
    o.Hint = SplitTexts(8);
    return ProfileLine::Stored;
  }
  // An unknown record type is passed over, not treated as an error.
  return ProfileLine::Skipped;
}
}  // namespace

ToolboxTable& ToolboxModes() { return toolboxModes; }

ProfileLine ApplyMenuProfileLine(const std::string& line, ToolboxTable& table) {
  if (line.empty()) return ProfileLine::Skipped;
  SplitCommaList(line);
  try {
    return ApplyFields(table);
  } catch (const rt::BasicError&) {
    // A number that cannot be converted raises an error in Number and ends here, so the caller
    // sees a bad line and no exception.
    return ProfileLine::Bad;
  }
}

}  // namespace frame
