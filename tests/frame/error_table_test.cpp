// The numbered error messages: where the name goes, icons, looked-up texts.
#include <gtest/gtest.h>

#include "frame/error_table.h"

namespace {

// Each row fixes the whole text, and with it where the name goes: at the end for 1, in the middle
// for 24, in front for 53, nowhere for 7. For 200 the name is the entire message. Codes 0, 37 and
// 999 share the "Unknown Error" text and the critical icon.
TEST(ErrorTable, TextsAndIcons) {
  struct Case {
    int32_t code;
    const char* name;
    const char* text;
    int32_t icon;
  };
  const Case cases[] = {
      {1, "74HC00", "Can't find Part: 74HC00", frame::kIconExclamation},
      {24, "GND", "Netz/Bus: GND not found", frame::kIconExclamation},  // 99930 has a text
      {59, "B1", "Bus: B1not found", frame::kIconExclamation},
      {53, "Top", "Top is Not Trace Layer!", frame::kIconExclamation},
      {7, "ignored", "Board outline definition incomplete", frame::kIconExclamation},
      {8, "", "Cant Read Menu Profile", frame::kIconCritical},
      {33, "U1.3", "Next Text Edit - Pin Not Found: U1.3", frame::kIconNone},
      {37, "x", "Unknown Error", frame::kIconCritical},
      {0, "x", "Unknown Error", frame::kIconCritical},
      {999, "x", "Unknown Error", frame::kIconCritical},
      {200, "Any text at all", "Any text at all", frame::kIconExclamation},
      {300, "", "Kupfer", frame::kIconNone},  // 15517 has a text; the name goes before
      {108, "10.0,20.0", "Board outline is not closed at\n10.0,20.0", frame::kIconExclamation},
      {109, "x",
       "Unit is Not Matching\nSupporting Units are\n 'Decimal' And 'Engineering' for Length and\n 'Decimal "
       "Degrees' for "
       "Angles",
       frame::kIconExclamation},
      {1001, "x", "Placement cannot be completed\r\nCheck Board Size & Placement Patterns.",
       frame::kIconCritical},
      {1002, "", "No component to place", frame::kIconCritical},
  };
  for (const Case& c : cases) {
    const frame::ErrorMessage m = frame::ComposeError(c.code, c.name);
    // The code is printed on failure, since a loop over rows would not otherwise show which one
    // differed.
    EXPECT_EQ(m.text, c.text) << c.code;
    EXPECT_EQ(m.icon, c.icon) << c.code;
  }
}

// The title is put together from Titles at the time of the call, so a changed mode name shows at
// once. Without a mode the parentheses stay, empty.
TEST(ErrorTable, TitleNamesApplicationAndMode) {
  frame::Titles() = {"Layout Design", ""};
  EXPECT_EQ(frame::ErrorBoxTitle(), "Qarto32 - Layout Design ()");
  frame::Titles().currentModeName = "Components";
  EXPECT_EQ(frame::ErrorBoxTitle(), "Qarto32 - Layout Design (Components)");
  // Titles outlives the test, so it is blanked for those that follow.
  frame::Titles() = {};
}

}  // namespace
