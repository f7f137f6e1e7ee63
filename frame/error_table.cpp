/*
 * Turns an error code and a name into the text and icon of a message box. ComposeError finds the
 * code's row in a constant table, passes each of its texts through GetMessageText, and joins them
 * with the name as the row's Place says. The window title is built separately by ErrorBoxTitle
 * from two shared strings that callers fill in through Titles(), so it shows whatever mode name
 * was stored last. A new message needs just a row, unless it is joined in a new way; that takes a
 * Place value and a case in the switch.
 */
#include "frame/error_table.h"

#include <initializer_list>
#include <vector>

#include "frame/messages.h"

namespace frame {

namespace {

// Says where the caller's name goes among the row's texts. After, Before and Between put it next
// to them, NewLine puts it on a line below, and Alone uses nothing else. None, Lines and Break
// drop the name, so a caller passing one with such a code will not see it in the box. Between and
// Break read two texts; After, Before, None and NewLine read one.
enum class Place { After, Before, Between, None, NewLine, Lines, Break, Alone };

// One piece of a message: its built-in wording and the message number given to the lookup with it.
// The number is a string and may be empty, as for code 110.
struct Text {
  const char* text;
  const char* number;
};

struct Row {
  int32_t code;
  Place place;
  int32_t icon;
  // An initializer_list does not own its elements. It works here because kRows has static storage,
  // which keeps the arrays behind the lists alive; a Row built inside a function and returned
  // would refer to a dead array.
  std::initializer_list<Text> texts;
};

constexpr int32_t kExcl = kIconExclamation;
constexpr int32_t kCrit = kIconCritical;
constexpr int32_t kNone = kIconNone;

// The number of texts must fit the Place, since ComposeError indexes them directly: a Between row
// with one text would read past the end of the vector. The joining adds no space or colon around
// the name, so a separator has to be part of the texts.
const Row kRows[] = {
    {1, Place::After, kExcl, {{"Can't find Part: ", "99345"}}},
    {2, Place::After, kExcl, {{"Can't read Part: ", "99364"}}},
    {3, Place::After, kExcl, {{"Can't load Part: ", "99353"}}},
    {4, Place::Between, kExcl, {{"Component: ", "99472"}, {" already exists", "99196"}}},
    {5, Place::After, kExcl, {{"Can't load Symbol/Package: ", "99357"}}},
    {6, Place::After, kExcl, {{"Can't find Symbol/Package: ", "99350"}}},
    {7, Place::None, kExcl, {{"Board outline definition incomplete", "99254"}}},
    {8, Place::None, kCrit, {{"Cant Read Menu Profile", "99394"}}},
    {9, Place::After, kExcl, {{"Can't create Symbol/Package: ", "99327"}}},
    {10, Place::After, kExcl, {{"Can't create Item: ", "99308"}}},
    {11, Place::After, kExcl, {{"Can't create Board Outline: ", "99296"}}},
    {12, Place::After, kExcl, {{"Can't assign Symbol/Package: ", "99286"}}},
    {13, Place::After, kExcl, {{"Can't assign Part: ", "99285"}}},
    {14, Place::After, kExcl, {{"Missing group(s) in Part: ", "99891"}}},
    {15, Place::After, kExcl, {{"Can't create Component: ", "99300"}}},
    {16, Place::After, kExcl, {{"Missing gates(s) in Component: ", "99889"}}},
    {17, Place::After, kExcl, {{"Can't create gate within Component: ", "99303"}}},
    {18, Place::After, kExcl, {{"Can't read group in Part: ", "99366"}}},
    {19, Place::After, kExcl, {{"Can't read pin in Part: ", "99371"}}},
    {20, Place::After, kExcl, {{"Can't find entry in Symbol/Package: ", "99346"}}},
    {21, Place::After, kExcl, {{"Cant't read entry in Symbol/Package: ", "99398"}}},
    {22, Place::After, kExcl, {{"Cant't assign number to Prefix: ", "99395"}}},
    {23, Place::Between, kExcl, {{"Component: ", "99472"}, {" not found", "99962"}}},
    {24, Place::Between, kExcl, {{"Net/Bus: ", "99930"}, {" not found", "99962"}}},
    {25, Place::After, kExcl, {{"Can't read Net/Bus: ", "99368"}}},
    {26, Place::After, kExcl, {{"Can't read Net/Node: ", "99369"}}},
    {27, Place::Between, kExcl, {{"Net: ", "99931"}, {" already exists", "99196"}}},
    {28, Place::After, kExcl, {{"Can't find number for Net Name prefix: ", "99348"}}},
    {29, Place::After, kExcl, {{"Schematic entry for this Pin is unassigned in Part:", "991156"}}},
    {30, Place::None, kExcl, {{"Net Text Edit - syntax error", "99929"}}},
    {31, Place::After, kExcl, {{"Net Text Edit - Node included in Net: ", "99928"}}},
    {32, Place::After, kExcl, {{"Net Text Edit - Component not found: ", "99927"}}},
    {33, Place::After, kNone, {{"Next Text Edit - Pin Not Found: ", "99937"}}},
    {34, Place::After, kExcl, {{"Can't create node: ", "99313"}}},
    {35, Place::After, kExcl, {{"Cant't create Net: ", "99396"}}},
    {36,
     Place::Between,
     kExcl,
     {{"Some nodes in Net: ", "991239"}, {" are schematic only - can't split", "99213"}}},
    {40, Place::None, kExcl, {{"Can't create Pad Stack for Vias", "99315"}}},
    {41, Place::None, kExcl, {{"Can't create Via Pad Stack Item", "99333"}}},
    {50, Place::None, kExcl, {{"Can't create Trace", "99329"}}},
    {51, Place::None, kExcl, {{"Can't Create Trace Segment", "99331"}}},
    {52, Place::None, kExcl, {{"Can't Create Via", "99332"}}},
    {53, Place::Before, kExcl, {{" is Not Trace Layer!", "99787"}}},
    {54, Place::After, kExcl, {{"Can't connect ", "99288"}}},
    {55, Place::After, kExcl, {{"Can't change side of ", "99287"}}},
    {56, Place::After, kExcl, {{"Can't create B-point", "99294"}}},
    {57, Place::None, kExcl, {{"Can't merge Pwr/Gnd with bus member", "99358"}}},
    {58, Place::None, kExcl, {{"Can't merge two bus members", "99359"}}},
    {59, Place::Between, kExcl, {{"Bus: ", "99272"}, {"not found", "99962"}}},
    {70, Place::None, kExcl, {{"Buried Vias not found", "99262"}}},
    {75, Place::After, kExcl, {{"Swap error: ", "991271"}}},
    {78, Place::None, kExcl, {{"Can't split Bus Member", "99383"}}},
    {80, Place::After, kExcl, {{"Can't save Temporary Backup: ", "99381"}}},
    {81, Place::After, kExcl, {{"Cant't load Temporary Backup: ", "99397"}}},
    {86, Place::After, kExcl, {{"Edit Comp. Relocate Error", "99596"}}},
    {87, Place::After, kExcl, {{"Edit Comp. List Create Error", "99595"}}},
    {90, Place::None, kExcl, {{"Can't create input for Clearance Check", "99306"}}},
    {95, Place::After, kExcl, {{"No components with name prefix: ", "99939"}}},
    {100, Place::None, kCrit, {{"Start Main Qarto32 Application", "991254"}}},
    {101, Place::After, kExcl, {{"Pins not in the same gate", "991048"}}},
    {102, Place::After, kExcl, {{"Swaplevels for selected pins does not match: ", "991272"}}},
    {103, Place::None, kExcl, {{"Pin(s) cannot be swaped logically swaplevel = -1", "991041"}}},
    {104, Place::None, kExcl, {{"Pin(s) are not nodes", "991040"}}},
    {105, Place::None, kExcl, {{"Can't swap - schematic components not on the same page", "99386"}}},
    {106, Place::None, kExcl, {{"Use Qarto32's Circle Draw option to Draw Circle", "14223"}}},
    {107, Place::None, kExcl, {{"Board Size is bigger than Qarto32's Board size Limit", "14224"}}},
    {108, Place::NewLine, kExcl, {{"Board outline is not closed at", "14225"}}},
    {109,
     Place::Lines,
     kExcl,
     {{"Unit is Not Matching", "14226"},
      {"Supporting Units are", "14227"},
      {" 'Decimal' And 'Engineering' for Length and", "14228"},
      {" 'Decimal Degrees' for Angles", "14229"}}},
    {110, Place::After, kExcl, {{"DXF version not supported: ", ""}}},
    {111, Place::None, kExcl, {{"Can't create Panel Dimension Symbol/Package", "14231"}}},
    {112, Place::Between, kExcl, {{"Net: ", "14232"}, {" not found", "14233"}}},
    {200, Place::Alone, kExcl, {}},
    {300, Place::Before, kNone, {{"Function not aplicable to Copper Pour Area", "15517"}}},
    {301, Place::Before, kNone, {{"Intersecting or Invalid boundaries of Copper Pour Area ", "15518"}}},
    {302, Place::Before, kNone, {{"Copper Pour Areas not allowed on Silkscreen layer ", "15519"}}},
    {303, Place::Before, kNone, {{"Copper Pour Areas must have net assignemnt ", "15520"}}},
    {304, Place::Before, kNone, {{"Copper Pour Area to complex ", "15521"}}},
    {1000,
     Place::Break,
     kCrit,
     {{"Placement cannot be completed", "991051"}, {"Check Board Size & Placement Patterns.", "99406"}}},
    {1001,
     Place::Break,
     kCrit,
     {{"Placement cannot be completed", "991051"}, {"Check Board Size & Placement Patterns.", "99406"}}},
    {1002, Place::None, kCrit, {{"No component to place", "991465"}}},
};

ErrorTitles errorTitles;

// Returns the first match, so a second row with the same code would not be reached. The codes have
// gaps, for example 37 to 39, and a null result stands for those.
const Row* FindRow(int32_t code) {
  for (const Row& r : kRows) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

}  // namespace

ErrorMessage ComposeError(int32_t code, const std::string& name) {
  const Row* row = FindRow(code);
  if (row == nullptr) return {GetMessageText("Unknown Error", "991362"), kIconCritical};
  std::vector<std::string> t;
  // Each piece is looked up by itself before the name is added, so the name does not take part in
  // the lookup.
  for (const Text& x : row->texts) t.push_back(GetMessageText(x.text, x.number));
  std::string text;
  switch (row->place) {
    case Place::After: text = t[0] + name; break;
    case Place::Before: text = name + t[0]; break;
    // Code 4 with the name U1 gives, in the built-in wording, "Component: U1 already exists".
    case Place::Between: text = t[0] + name + t[1]; break;
    case Place::None: text = t[0]; break;
    case Place::NewLine: text = t[0] + "\n" + name; break;
    case Place::Lines:
      // The break goes in front of each piece but the first, so the four texts of code 109 give
      // four lines with no trailing break.
      for (size_t i = 0; i < t.size(); ++i) text += (i > 0 ? "\n" : "") + t[i];
      break;
    case Place::Break: text = t[0] + "\r\n" + t[1]; break;
    // Code 200 has no texts, so t is empty here and the caller's name is the whole message.
    case Place::Alone: text = name; break;
  }
  return {text, row->icon};
}

ErrorTitles& Titles() { return errorTitles; }

std::string ErrorBoxTitle() {
  // With the title Layout and the mode Route this gives "Qarto32 - Layout (Route)"; an empty mode
  // name leaves the brackets in place.
  return "Qarto32 - " + errorTitles.applicationTitle + " (" + errorTitles.currentModeName + ")";
}

}  // namespace frame
