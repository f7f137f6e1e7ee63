// Lines of the menu profile stored into the toolbox table by their kind.
#include <gtest/gtest.h>

#include "frame/menu_profile.h"

namespace {

using frame::ProfileLine;

// All lines go into the same table, so later checks rest on what earlier lines left there.
// Reordering the lines changes the expected values.
TEST(MenuProfileLine, KindsAndFields) {
  frame::ToolboxTable t;
  EXPECT_EQ(frame::ApplyMenuProfileLine("FSI,1,10,2,Components", t), ProfileLine::Stored);
  EXPECT_EQ(t[1].FirstPicture, 10);
  EXPECT_EQ(t[1].SelectedFunction, 2);
  EXPECT_EQ(t[1].Hint, "Components");

  // The fields after the kind are mode 1 and function 3, then the values in the order checked
  // below. This line has 11 fields, the count at which key and mode switch are stored as well.
  EXPECT_EQ(frame::ApplyMenuProfileLine("FSIKEY,1,3,7,1,-1,20,8,Move,MV,1", t), ProfileLine::Stored);
  // A reference into the table, so the lines applied later show through it.
  const frame::ToolboxFunctionEntry& f = t[1].Functions[3];
  EXPECT_EQ(f.Reserved1, 7);
  EXPECT_EQ(f.Enabled, 1);
  EXPECT_EQ(f.Pressed, -1);
  EXPECT_EQ(f.FirstOptionPicture, 20);
  EXPECT_EQ(f.Reserved2, 8);
  EXPECT_EQ(f.Hint, "Move");
  EXPECT_EQ(f.Key, "MV");
  EXPECT_EQ(f.ModeSwitch, 1);

  // 10 and 12 fields leave key and mode switch as they were.
  EXPECT_EQ(frame::ApplyMenuProfileLine("FSIKEY,1,3,0,0,0,5,0,Drag,XX", t), ProfileLine::Stored);
  EXPECT_EQ(f.Hint, "Drag");
  EXPECT_EQ(f.Enabled, 0);
  EXPECT_EQ(f.Key, "MV");
  EXPECT_EQ(frame::ApplyMenuProfileLine("FSIKEY,1,3,0,1,0,5,0,Drag,XX,0,extra", t), ProfileLine::Stored);
  EXPECT_EQ(f.Key, "MV");
  EXPECT_EQ(f.ModeSwitch, 1);
  // A one-letter key is padded, a long one cut.
  EXPECT_EQ(frame::ApplyMenuProfileLine("FSIKEY,2,0,0,1,0,0,0,Place,P,0", t), ProfileLine::Stored);
  EXPECT_EQ(t[2].Functions[0].Key, "P ");
  EXPECT_EQ(frame::ApplyMenuProfileLine("FSIKEY,2,1,0,1,0,0,0,Place,PLX,0", t), ProfileLine::Stored);
  EXPECT_EQ(t[2].Functions[1].Key, "PL");

  // Mode 1, function 3 and option 10 pick the entry; 10 is the highest option number, as 11 is
  // refused in the next test.
  EXPECT_EQ(frame::ApplyMenuProfileLine("OSTKEY,1,3,10,2,1,-1,Snap", t), ProfileLine::Stored);
  const frame::ToolboxOptionEntry& o = t[1].Functions[3].Options[10];
  EXPECT_EQ(o.Group, 2);
  EXPECT_EQ(o.Enabled, 1);
  EXPECT_EQ(o.Value, -1);
  EXPECT_EQ(o.Hint, "Snap");

  // Numbers round halves to even; the last line read wins.
  EXPECT_EQ(frame::ApplyMenuProfileLine("FSI,1,2.5,0.5,Again", t), ProfileLine::Stored);
  EXPECT_EQ(t[1].FirstPicture, 2);
  EXPECT_EQ(t[1].SelectedFunction, 0);
  EXPECT_EQ(t[1].Hint, "Again");
}

// The first field alone decides between Skipped and End, and its case matters. A known kind is Bad
// when fields are missing, when a number lies outside its range (function, selected function and
// option end at 10) or when it does not fit 32 bits, as 99999999999 does not.
TEST(MenuProfileLine, SkippedEndAndBad) {
  struct Case {
    const char* line;
    ProfileLine result;
  };
  const Case cases[] = {
      {"", ProfileLine::Skipped},
      {"fsi,1,0,0,lower case kind", ProfileLine::Skipped},
      {"REM,anything", ProfileLine::Skipped},
      {"ENDMENU", ProfileLine::End},
      {"ENDMENU,trailing", ProfileLine::End},
      {"FSI,12,0,0,Mode twelve", ProfileLine::Bad},
      {"FSI,-1,0,0,Negative", ProfileLine::Bad},
      {"FSI,1,0,0", ProfileLine::Bad},
      {"FSI,1,0,11,Selected function eleven", ProfileLine::Bad},
      {"FSI,1,0,-1,Selected function negative", ProfileLine::Bad},
      {"FSIKEY,1,11,0,1,0,0,0,Function eleven", ProfileLine::Bad},
      {"FSIKEY,1,0,0,1,0,0,0", ProfileLine::Bad},
      {"OSTKEY,1,0,11,0,1,0,Option eleven", ProfileLine::Bad},
      {"OSTKEY,1,0,0,0,1,0", ProfileLine::Bad},
      {"FSI,1,99999999999,0,Beyond a Long", ProfileLine::Bad},
  };
  for (const Case& c : cases) {
    // A new table for each line keeps one case from affecting the next.
    frame::ToolboxTable t;
    EXPECT_EQ(frame::ApplyMenuProfileLine(c.line, t), c.result) << c.line;
  }
}

}  // namespace
