/*
 * Turns the typed text into entries that are complete and in database units, or into none at all.
 * Accept picks a parser by creationList; both go through ParseLines, which strips the blanks,
 * splits each line into fields_ and calls the line parser. That one fills name_, x_, y_ and
 * rotation_, has ConvertListPosition convert the position in place, and appends an entry. The
 * first fault stops the run, clears the entries, selects the line and leaves the dialog open; an
 * @END line sets accepted and the form hides. Text, mode, entries and result are shared through
 * ComponentList().
 */
#include "layout/dialogs/laybtext.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/display_unit.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/component_list_exchange.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/libraries.h"
#include "layout/dialogs/dialog_fields.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

// Largest distance from the origin on each axis, inclusive, in database units. It is far below the
// int32_t limit of 2147483647, so a position that passes the check can be cast without overflow.
constexpr int32_t kWorkArea = 220000000;
constexpr size_t kNameLength = 15;
// Ids under which a loaded object waits until OM_ChangeId gives it a permanent one. Part and
// package can share -1 because they lie in different maps, DB_DeviceMap and DB_SymbMap; a symbol
// lies in the same map as a package and needs its own number.
constexpr int32_t kTemporaryPart = -1;
constexpr int32_t kTemporaryPackage = -1;
constexpr int32_t kTemporarySymbol = -2;
const char kLineEnd[] = "\r\n";
const char kEndLine[] = "@END";

// Fault codes of a line.
constexpr int32_t kWrongFormat = 1;
constexpr int32_t kOutOfRange = 2;
constexpr int32_t kNotFound = 3;
constexpr int32_t kWrongMode = 4;
constexpr int32_t kExists = 5;
constexpr int32_t kNoPart = 6;
constexpr int32_t kNoPackage = 7;
constexpr int32_t kNoSymbol = 8;
// The negative codes are raised by ParseLines itself, for a text that does not end properly; the
// positive ones are returned by the line parsers, where 0 means that the line was taken.
constexpr int32_t kNoEndLine = -1;
constexpr int32_t kNoText = -2;

struct HelpLine {
  const char* text;
  const char* number;
};

// FormLoad puts these lines behind the text already in the exchange. ParseLines stops at the @END
// line, so help standing after it is not parsed.
const HelpLine kCreateHelp[] = {
    {"compname,refmode,refname{,xcomp,ycomp,rot[,coordmode]}", "991437"},
    {" where:", "991399"},
    {"  refmode = d then refname = Part name", "991438"},
    {"  refmode = s then refname = Package name", "991439"},
    {"  xcomp,ycomp,rot = coordinates(optional)", "991440"},
};
const HelpLine kRelocateHelp[] = {
    {"compname,xcomp,ycomp,rot[,coordmode]", "991441"},
    {" where:", "991399"},
};
const HelpLine kModeHelp[] = {
    {"  coordmode = A then absolute", "99483"},
    {"  coordmode = B then from board datum", "99484"},
    {"  coordmode = R then from ref.point", "99485"},
    {"  coordmode = V then vector from current pos.", "99486"},
    {"  coordmode if present overrides set mode", "99487"},
};

// The mode a letter names; -1 when it names none (V only where allowed).
int32_t ModeOfLetter(const std::string& letter, bool vectorAllowed) {
  // The comparison is exact: "a" or "AB" names no mode, and the line parsers turn the -1 into
  // kWrongMode.
  if (letter == "A") return kListAbsolute;
  if (letter == "B") return kListBoardDatum;
  if (letter == "R") return kListReference;
  if (letter == "V" && vectorAllowed) return kListVector;
  return -1;
}

// Fields `first`..`first` + 2 (x, y, rotation) are plain numbers: a typo
// such as "9O" or an empty field would be read as 9 or 0.
bool IsPosition(const frame::SplitResult& fields, size_t first) {
  // The callers check the field count first, so that the three texts exist: a relocation asks for
  // fields 2 to 4 with at least 4 fields, a creation for fields 4 to 6 with at least 6.
  for (size_t i = first; i < first + 3; ++i)
    if (!frame::IsPlainNumber(fields.texts[i])) return false;
  return true;
}

std::string CutName(const std::string& name) { return name.substr(0, std::min(name.size(), kNameLength)); }

}  // namespace

LAYBTEXT::LAYBTEXT() : rt::Form("LAYBTEXT") {
  SetCaption("Edit Component List");
  SetKeyPreview(true);
  Move(0, 0, 7200, 5400);
  frame::PlaceControls({
      {F_TxtBuffer, nullptr, "", 0, 0, 7080, 4320},
      {F_FClose, "", "", 0, 4320, 7080, 600},
      {F_Accept, "Accept", "99177", 120, 120, 1200, 375},
      {F_Return, "Cancel", "99388", 1440, 120, 1200, 375},
  });
  for (const auto& [menu, caption, tag] :
       {std::tuple<rt::Menu&, const char*, const char*>{M_Ref, "&Mode", "9954"},
        {M_Cref(0), "&Absolute", "995"},
        {M_Cref(1), "&Board Datum", "9913"},
        {M_Cref(2), "&Ref.Point", "9968"},
        {M_Cref(3), "&Vector", "9990"}}) {
    menu.SetCaption(caption);
    menu.SetTag(tag);
  }
  F_TxtBuffer.SetMultiLine(true);
  F_TxtBuffer.SetScrollBars(3);
  F_Accept.SetDefault(true);
  F_Return.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { FormLoad(); }, [] {});
  PlaceUnderMainWindow(*this);
  Resize.connect([this] { LayOut(); });
  for (int16_t i = 0; i <= 3; ++i) M_Cref(i).Click.connect([this, i] { SelectMode(i); });
  // The parsers give their result through accepted. A faulty text leaves it false, so the dialog
  // stays open with the faulty range selected for correction.
  F_Accept.Click.connect([this] {
    if (ComponentList().creationList) {
      ParseComponentList();
    } else {
      ParseComponentRelocation();
    }
    if (ComponentList().accepted) Hide();
  });
  F_Return.Click.connect([this] {
    ComponentList().text.clear();
    ComponentList().accepted = false;
    Hide();
  });
}

void LAYBTEXT::FormLoad() {
  rt::Screen().SetMousePointer(frame::kHourglass);
  ComponentListExchange& list = ComponentList();
  const frame::StartupValues& s = frame::Startup();
  const std::string unit = s.unitName[frame::DisplayUnitIndex()];
  std::string text = list.text + frame::GetMessageText("Format:", "99702") + kLineEnd;
  const auto add = [&text](const auto& lines) {
    for (const HelpLine& l : lines) text += frame::GetMessageText(l.text, l.number) + kLineEnd;
  };
  if (list.creationList) {
    SetCaption(frame::GetMessageText("Edit Component List Create in: ", "99597") + unit);
    // Vector counts from a component's current position, which a component still to be created
    // does not have.
    M_Cref(3).SetEnabled(false);
    add(kCreateHelp);
  } else {
    SetCaption(frame::GetMessageText("Edit Component Relocation in: ", "99598") + unit);
    add(kRelocateHelp);
  }
  add(kModeHelp);
  list.text = text;
  F_TxtBuffer.SetText(text);
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  // The menu index is the coordinate mode itself; a mode outside 0 to 3 ticks no entry.
  for (int16_t i = 0; i <= 3; ++i) M_Cref(i).SetChecked(i == list.coordinateMode);
}

void LAYBTEXT::LayOut() {
  if (WindowState() == 1) return;
  // A window lower than the button bar would give a negative height: 400 less 600 is held at 0.
  const double height = std::max(0.0, static_cast<double>(ScaleHeight()) - F_FClose.Height());
  F_TxtBuffer.Move(0, 0, ScaleWidth(), height);
  F_FClose.Move(0, height, ScaleWidth());
  if (Visible()) F_TxtBuffer.SetFocus();
}

void LAYBTEXT::SelectMode(int16_t index) {
  ComponentListExchange& list = ComponentList();
  // The old mode may lie outside the menu array, so it is tested before it serves as an index. The
  // mode chosen here applies to lines that carry no mode letter of their own.
  if (list.coordinateMode >= 0 && list.coordinateMode <= 3)
    M_Cref(static_cast<int16_t>(list.coordinateMode)).SetChecked(false);
  M_Cref(index).SetChecked(true);
  list.coordinateMode = index;
}

// Walks through the blank-free copy with `at` on the start of a line and `end` on its "\r".
// Entries are cleared at the start and on every fault, so a partly parsed list is not left behind.
// Line parsers return 0 to go on, or a fault code to stop.
template <class ParseLine>
void LAYBTEXT::ParseLines(int32_t openLineFault, ParseLine parseLine) {
  ComponentListExchange& list = ComponentList();
  list.entries.clear();
  list.accepted = false;
  const std::string shown = F_TxtBuffer.Text();
  // The text without blanks, and where each of its characters is shown: a
  // blank between "\r" and "\n" joins them into a line end of the copy
  // only, so a fault's line is found in the shown text by position.
  std::string copy;
  // For "R 1\r\n" the copy is "R1\r\n" and shownAt begins 0, 2, 3, 4: the "1" at position 1 of the
  // copy is shown at position 2.
  std::vector<size_t> shownAt;
  for (size_t k = 0; k < shown.size(); ++k) {
    if (shown[k] == ' ') continue;
    copy += shown[k];
    shownAt.push_back(k);
  }
  // One entry more than the copy has characters: when the text runs out right after a line end,
  // `at` equals copy.size() and is still looked up below.
  shownAt.push_back(shown.size());
  // A quick test that some line begins with @END. It needs a line end in front, so an @END at the
  // very start of the text does not count.
  if (copy.find(std::string(kLineEnd) + kEndLine) == std::string::npos) {
    // Selects the last character. An empty text must start at 0, because size() - 1 would wrap
    // round in the unsigned type.
    ReportComponentListError(kNoEndLine, shown.empty() ? 0 : shown.size() - 1, 1);
    return;
  }
  size_t at = 0;
  while (true) {
    // Only a line closed by "\r\n" is seen as a line, and that holds for the @END line too.
    const size_t end = copy.find(kLineEnd, at);
    if (end == std::string::npos) {
      ReportComponentListError(openLineFault, shownAt[at], 1);
      list.entries.clear();
      return;
    }
    const std::string line = copy.substr(at, end - at);
    if (line == kEndLine) {
      list.accepted = true;
      return;
    }
    // The fields are kept: the library look-ups split texts of their own.
    frame::SplitCommaList(line);
    fields_ = frame::Split();
    const int32_t fault = parseLine();
    if (fault != 0) {
      // The line as shown, with its "\r".
      ReportComponentListError(fault, shownAt[at], shownAt[end] - shownAt[at] + 1);
      list.entries.clear();
      return;
    }
    at = end + 2;
  }
}

void LAYBTEXT::ParseComponentList() {
  ParseLines(kNoEndLine, [this] { return ParseCreateLine(); });
}

// Differs from creation in the fault for a text that runs out before a complete @END line is met:
// kNoText in place of kNoEndLine.
void LAYBTEXT::ParseComponentRelocation() {
  ParseLines(kNoText, [this] { return ParseRelocateLine(); });
}

// Fields count from 1: "C1,d,7400" has 3, with a position 6, with a mode letter 7. The reference
// is resolved before the position is read and the entry is appended last, so the list holds
// complete lines only.
int32_t LAYBTEXT::ParseCreateLine() {
  ComponentListExchange& list = ComponentList();
  const int32_t n = FieldCount();
  // A position needs all three of x, y and rotation.
  if (n < 3 || n == 4 || n == 5) return kWrongFormat;
  // The component gets the name cut to its field: that one must be free in
  // the design and among the lines above.
  const std::string cut = CutName(fields_.texts[1]);
  name_ = cut;
  // A component without a name could be found by no list or name look-up.
  if (cut.empty()) return kWrongFormat;
  if (FindComponentByName(1, cut) != 0) return kExists;
  // Names that differ only after the 15th character are equal once cut, so the second such line
  // fails here.
  for (const ComponentListEntry& e : list.entries)
    if (e.name == cut) return kExists;
  const std::string refMode = fields_.texts[2];
  const std::string refName = fields_.texts[3];
  int32_t fault = 0;
  if (refMode == "s") {
    refKind_ = kListPackage;
    fault = EnsureListPackage(refName);
  } else if (refMode == "d") {
    refKind_ = kListPart;
    fault = EnsureListPart(refName);
  } else {
    return kWrongFormat;
  }
  if (fault != 0) return fault;
  // A line without a position puts the component on the board datum itself, at offset 0,0 with
  // rotation 0.
  int32_t mode = kListBoardDatum;
  x_ = y_ = rotation_ = 0;
  if (n >= 6) {
    if (!IsPosition(fields_, 4)) return kWrongFormat;
    x_ = fields_.values[4];
    y_ = fields_.values[5];
    rotation_ = fields_.values[6];
    mode = n >= 7 ? ModeOfLetter(fields_.texts[7], false) : list.coordinateMode;
    if (mode < 0) return kWrongMode;
  }
  fault = ConvertListPosition(mode, 0, 0);
  if (fault != 0) return fault;
  list.entries.push_back({cut, static_cast<int32_t>(x_), static_cast<int32_t>(y_),
                          static_cast<int32_t>(rotation_), refKind_, refId_});
  return 0;
}

// In "C1,100,200,90,R" fields 2 to 4 are the position and field 5 overrides the mode set in the
// menu. The component must exist already, as vector mode needs its stored position.
int32_t LAYBTEXT::ParseRelocateLine() {
  ComponentListExchange& list = ComponentList();
  const int32_t n = FieldCount();
  if (n < 4) return kWrongFormat;
  name_ = fields_.texts[1];
  const int32_t id = FindComponentByName(1, name_);
  if (id == 0) return kNotFound;
  int32_t error = 0;
  std::string name;
  // Reads the record into the shared currentComponent, from which r.x and r.y are taken below.
  ReadComponentRecord(error, 1, id, name);
  if (error != 0) return kNotFound;
  const LayoutComponentRecord& r = Components().currentComponent;
  if (!IsPosition(fields_, 2)) return kWrongFormat;
  x_ = fields_.values[2];
  y_ = fields_.values[3];
  rotation_ = fields_.values[4];
  const int32_t mode = n >= 5 ? ModeOfLetter(fields_.texts[5], true) : list.coordinateMode;
  if (mode < 0) return kWrongMode;
  const int32_t fault = ConvertListPosition(mode, r.x, r.y);
  if (fault != 0) return fault;
  // The whole name: the caller finds the component by it, and a name cut
  // to the creation field would find none, or another one.
  list.entries.push_back(
      {name_, static_cast<int32_t>(x_), static_cast<int32_t>(y_), static_cast<int32_t>(rotation_), 0, 0});
  return 0;
}

// Replaces x_, y_ and rotation_ by absolute database values, so it may run only once per line.
// With a unit factor of 1000, a typed 5 becomes 5 / 1000 * 100000 = 500; in vector mode at a
// current x of 200 the result is 700. Absolute mode adds no offset.
int32_t LAYBTEXT::ConvertListPosition(int32_t mode, int32_t currentX, int32_t currentY) {
  const double factor = frame::Defaults().unitFactor[frame::DisplayUnitIndex()];
  double x = x_ / factor * 100000.0, y = y_ / factor * 100000.0;
  if (mode == kListBoardDatum) {
    UpdateBoardFrame();
    x += Board().boardFrame[0];
    y += Board().boardFrame[1];
  } else if (mode == kListReference) {
    const std::array<int32_t, 2> r = ListReferencePoint();
    x += r[0];
    y += r[1];
  } else if (mode == kListVector) {
    x += currentX;
    y += currentY;
  }
  // Tested in degrees before scaling, with 360 and -360 allowed. The scaled value is in
  // thousandths, 90 becoming 90000, and so stays small enough for the cast.
  if (std::fabs(rotation_) > 360) return kOutOfRange;
  rotation_ = G_AngleAdj(static_cast<int32_t>(rt::Round(rotation_ * 1000)));
  // Tested after the offset is added, so the limit holds for the final position. The negated form
  // also rejects a NaN, for which each comparison is false.
  if (!(std::fabs(x) <= kWorkArea) || !(std::fabs(y) <= kWorkArea)) return kOutOfRange;
  x_ = rt::Round(x);
  y_ = rt::Round(y);
  return 0;
}

// Leaves the id of a permanent package in refId_. The temporary id is freed first so that a load
// finds it empty; if it comes back, the package was just loaded and has to be moved to a permanent
// id.
int32_t LAYBTEXT::EnsureListPackage(const std::string& name) {
  packageName_ = name;
  FreeSymbolId(kTemporaryPackage);
  int32_t error = 0, id = 0, index = 0;
  std::string source;
  FindOrLoadSymbol(error, kPackage, name, id, source, index);
  if (error != 0 || id == 0) return kNoPackage;
  if (id == kTemporaryPackage) {
    id = OM_ChangeId(DB_SymbMap(), kTemporaryPackage, 0);
    if (id == 0) {
      frame::ReportError(12, name);
      FreeSymbolId(kTemporaryPackage);
      return kNoPackage;
    }
  }
  refId_ = id;
  return 0;
}

// Makes the part permanent together with its package and the symbols of its gates. The name of
// each object is stored before its look-up, so that a fault message can name the one that failed.
int32_t LAYBTEXT::EnsureListPart(const std::string& name) {
  partName_ = name;
  FreePartId(kTemporaryPart);
  FreeSymbolId(kTemporaryPackage);
  int32_t error = 0, id = 0, index = 0;
  std::string source;
  FindOrLoadPart(error, name, id, source, index);
  if (error != 0 || id == 0) return kNoPart;
  if (id == kTemporaryPart) {
    id = OM_ChangeId(DB_DeviceMap(), kTemporaryPart, 0);
    if (id == 0) {
      frame::ReportError(13, name);
      FreePartId(kTemporaryPart);
      return kNoPart;
    }
  }
  DeviceRecord part;
  if (D_ReadDevice(id, part) == 0) {
    frame::ReportError(2, name);
    return kNoPart;
  }
  const int32_t fault = EnsureListPackage(frame::GetFirstWord(frame::ReadCString(part.packageText)));
  if (fault != 0) return fault;
  for (int32_t g = 1; g <= part.gateCount; ++g) {
    DeviceGroupRecord group;
    // A gate whose group cannot be read is passed over and does not fail the part.
    if (D_ReadGroup(id, g, group) < 1) continue;
    symbolName_ = frame::ReadCString(group.symbolName);
    FreeSymbolId(kTemporarySymbol);
    int32_t symbol = 0;
    FindOrLoadSymbol(error, kSchematicSymbol, symbolName_, symbol, source, index);
    if (error != 0 || symbol == 0) return kNoSymbol;
    // The symbol's new id is not kept, since the entry refers to the part alone; only a failed
    // change matters.
    if (symbol == kTemporarySymbol && OM_ChangeId(DB_SymbMap(), kTemporarySymbol, 0) == 0) {
      frame::ReportError(12, symbolName_);
      FreeSymbolId(kTemporarySymbol);
      return kNoSymbol;
    }
  }
  // Has to come after EnsureListPackage, which puts the package's id into refId_.
  refId_ = id;
  return 0;
}

// Start and length count in the text as shown, not in the blank-free copy. A code outside the
// switch shows no message, but the range is still selected.
void LAYBTEXT::ReportComponentListError(int32_t fault, size_t start, size_t length) {
  const bool create = ComponentList().creationList;
  const auto notFound = [](const std::string& what, const std::string& name) {
    return what + name + frame::GetMessageText(" not found", "99963");
  };
  std::string text;
  switch (fault) {
    case kWrongFormat: text = frame::GetMessageText("Wrong Format", "991411"); break;
    case kOutOfRange: text = frame::GetMessageText("Out of Range", "99984"); break;
    case kNotFound: text = notFound(frame::GetMessageText("Component", "99460"), name_); break;
    case kWrongMode: text = frame::GetMessageText("Wrong coordinate mode", "991409"); break;
    case kExists:
      text = frame::GetMessageText("Component", "99460") + name_ +
             frame::GetMessageText(" already exists", "99196");
      break;
    case kNoPart: text = notFound(frame::GetMessageText("Part: ", "99562"), partName_); break;
    case kNoPackage: text = notFound(frame::GetMessageText("Package: ", "99820"), packageName_); break;
    case kNoSymbol: text = notFound(frame::GetMessageText("Symbol: ", "991160"), symbolName_); break;
    case kNoEndLine: text = frame::GetMessageText("'@END' line missing or misplaced", "9995"); break;
    case kNoText: text = frame::GetMessageText("Text missing or misplaced", "991309"); break;
    default: break;
  }
  if (!text.empty()) frame::ReportError(create ? 87 : 86, std::string(":") + kLineEnd + text);
  F_TxtBuffer.SetSelStart(static_cast<int32_t>(start));
  F_TxtBuffer.SetSelLength(static_cast<int32_t>(length));
  F_TxtBuffer.SetFocus();
}

// Each show builds a fresh form that ends with the call; what must outlast it is kept in
// ComponentList().
void InstallComponentListDialog() {
  ComponentList().show = [] {
    LAYBTEXT form;
    frame::ShowModalDialog(form);
  };
}

}  // namespace layed
