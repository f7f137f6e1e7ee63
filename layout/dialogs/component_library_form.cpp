/*
 * Runs the controls and state that the two library dialogs share, from choosing a library file to
 * closing. Picking a grid row sets libraryPath_ and fills list 0 from that library; a list choice
 * or a typed component reference goes on to the derived dialog's virtual methods. Typed numbers
 * are checked and stored in the LibraryDialog record, and ShowValues then rewrites the fields from
 * it, so a refused entry falls back to the stored value. SetPreview works out each slot's position
 * and scale, which PaintPreview draws from. Close serves both outcomes and releases the waiting
 * opener last.
 */
#include "layout/dialogs/component_library_form.h"

#include <algorithm>
#include <cmath>

#include "frame/app_registry.h"
#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/display_unit.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/components.h"
#include "layout/data/items.h"
#include "layout/data/libraries.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/dialogs/component_dialogs.h"
#include "layout/dialogs/dialog_fields.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

constexpr size_t kNameLength = 15;
constexpr int32_t kLayers = 32;

// Display units per millimetre: 1 for unit 1 (millimetres), 1/25.4 for unit 0 (inches). Pitches
// are stored in 1/100000 mm, so 254000 is 2.54 mm or 0.1 inch.
double UnitFactor(int32_t unit) { return unit == 1 ? 1.0 : 1.0 / 25.4; }

int32_t RoundToInt(double v) { return static_cast<int32_t>(rt::Round(v)); }

// The number typed in a field, its unit's symbol after it allowed; an empty
// field reads as 0. Other text is no number: "9O" (a letter O for the zero)
// would read as 9 and "4S" as 4, a rotation or count the user never meant.
bool ReadTypedNumber(const std::string& text, const std::string& unit, double& value) {
  const std::string typed = rt::Trim(text);
  if (!typed.empty() && !frame::IsPlainLength(typed, unit)) return false;
  value = frame::ValLocale(typed);
  return true;
}

// The part of a source text after its last "\".
std::string FileOf(const std::string& source) {
  const size_t slash = source.rfind('\\');
  return slash == std::string::npos ? source : source.substr(slash + 1);
}

}  // namespace

ComponentLibraryForm::ComponentLibraryForm(const char* name, int16_t slots, const char* kind,
                                           const Captions& captions)
    : rt::Form(name),
      ViewPicture(this, "ViewPicture", 0, static_cast<int16_t>(slots - 1)),
      F_SmbFrame(this, "F_SmbFrame", 0, static_cast<int16_t>(slots - 1)),
      F_Slibname(this, "F_Slibname", 0, static_cast<int16_t>(slots - 1)),
      preview_(static_cast<size_t>(slots)),
      slots_(slots),
      libraryKind_(kind) {
  // Without a control box there is no close button: the user leaves through Accept or Cancel, and
  // the opener's wait relies on that.
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 9600, 6900);
  const Captions& c = captions;
  frame::PlaceControls({
      {F_LibFrame, c.libraries[0], c.libraries[1], 120, 60, 3000, 2520},
      {F_Libs, nullptr, "", 60, 240, 2880, 2220},
      {F_LibName, "", "", 120, 2640, 3000, 255},
      {F_BrowseList(0), nullptr, "", 120, 3000, 3000, 315},
      {F_Count(0), c.libraryList[0], c.libraryList[1], 120, 2760, 3000, 255},
      {F_BrowseList(1), nullptr, "", 120, 3660, 3000, 315},
      {F_Count(1), c.designList[0], c.designList[1], 120, 3420, 3000, 255},
      {F_CrefLabel, c.name[0], c.name[1], 120, 4080, 900, 255},
      {F_Cref, nullptr, "", 1080, 4020, 2040, 315},
      {F_Geom, "", "", 120, 4800, 5400, 1500},
      {F_CnameLabel, "Name:", "99914", 60, 180, 900, 255},
      {F_Cname, nullptr, "", 960, 120, 1500, 315},
      {F_CrotLabel, "Rotation(deg):", "991115", 60, 540, 1200, 255},
      {F_Crot, nullptr, "", 1260, 480, 1200, 315},
      {F_Cmirror, "Mirror:            ", "99887", 60, 900, 1500, 255},
      {F_Crepeat, "Repeat:          ", "991106", 60, 1200, 1500, 255},
      {F_Mcframe, "Multiple create: ", "99911", 2580, 60, 2760, 1380},
      {F_CstepLabel(0), "Columns:", "99431", 60, 270, 660, 255},
      {F_Cstep(0), nullptr, "", 720, 240, 480, 315},
      {F_CpitchLabel(0), "X-pitch", "991416", 1260, 270, 540, 255},
      {F_Cpitch(0), nullptr, "", 1800, 240, 900, 315},
      {F_CstepLabel(1), "Rows:", "991124", 60, 630, 660, 255},
      {F_Cstep(1), nullptr, "", 720, 600, 480, 315},
      {F_CpitchLabel(1), "Y-pitch:", "991421", 1260, 630, 540, 255},
      {F_Cpitch(1), nullptr, "", 1800, 600, 900, 315},
      {F_Mcunit(0), "inches", "99771", 60, 1000, 1200, 255},
      {F_Mcunit(1), "millimeters", "99883", 1320, 1000, 1380, 255},
      {F_Accept, "Accept", "99177", 5640, 6000, 1200, 375},
      {F_Cancel, "Cancel", "99388", 6960, 6000, 1200, 375},
      {F_SearchEngine, "Library Search Engine", "99831", 6960, 5520, 2400, 375},
  });
  // The previews side by side right of the lists.
  const int32_t width = 6120 / slots;
  for (int16_t i = 0; i < slots; ++i) {
    const int32_t left = 3240 + i * width;
    frame::PlaceControls({
        {F_SmbFrame(i), "", "", left, 60, width - 120, 3000},
        {ViewPicture(i), nullptr, "", left + 60, 300, width - 240, 2400},
        {F_Slibname(i), "", "", left + 60, 2760, width - 240, 255},
    });
  }
  // The grid's columns half and two and a half times as wide as designed.
  Load.connect([this] {
    F_Libs.SetColWidth(0, F_Libs.ColWidth(0) / 2);
    F_Libs.SetColWidth(1, F_Libs.ColWidth(1) * 5 / 2);
    F_Libs.SetTextMatrix(0, 0, frame::GetMessageText("Sq.", "991246"));
    F_Libs.SetTextMatrix(0, 1, frame::GetMessageText("File Name:", "99685"));
  });
  F_Cancel.SetCancel(true);
  F_Libs.SetCols(2);
  F_Libs.SetRows(2);
  F_Libs.SetFixedRows(1);
  F_Libs.SetFixedCols(0);
  for (int16_t i = 0; i <= 1; ++i) {
    F_BrowseList(i).SetStyle(2);
    F_BrowseList(i).SetSorted(true);
    F_BrowseList(i).Click.connect([this, i] {
      if (!choosing_) ChooseFromList(i);
    });
    F_Mcunit(i).Click.connect([this, i] { SetPitchUnit(i); });
    // edited_ holds a typed flag per field: 0 for the rotation, 1 and 2 for the steps, 3 and 4 for
    // the pitches. ConnectField keeps a reference to the flag, so the array must stay in place
    // while the controls live.
    ConnectField(F_Cstep(i), edited_[1 + i], [this, i] { ReadStep(i); });
    ConnectField(F_Cpitch(i), edited_[3 + i], [this, i] { ReadPitch(i); });
  }
  for (int16_t i = 0; i < slots; ++i) {
    ViewPicture(i).SetScaleMode(3);
    ViewPicture(i).Paint.connect([this, i] { PaintPreview(i); });
  }
  ConnectField(F_Crot, edited_[0], [this] { ReadRotation(); });
  F_Cref.KeyPress.connect([this](int16_t& key) {
    typedRef_ = true;
    if (key == kEnterKey) {
      key = 0;
      ChooseByName();
    }
  });
  F_Cref.LostFocus.connect([this] {
    if (typedRef_) ChooseByName();
  });
  F_Cname.KeyPress.connect([this](int16_t& key) {
    typedName_ = true;
    if (key == kEnterKey) {
      key = 0;
      ReadComponentName();
    }
  });
  F_Cmirror.Click.connect([this] { LibraryDialog().mirrored = F_Cmirror.Value() != 0; });
  F_Crepeat.Click.connect([this] {
    LibraryDialog().repeat = F_Crepeat.Value() != 0;
    F_Mcframe.SetVisible(LibraryDialog().repeat);
  });
  F_Libs.Click.connect([this] { PickLibrary(F_Libs.Row()); });
  F_SearchEngine.Click.connect([this] {
    frame::StartOrActivateApp("QRTLIBSC", 0);
    AnnounceSearch(slots_ == 2 ? "SD" : "SL");
  });
  F_Accept.Click.connect([this] { Accept(); });
  F_Cancel.Click.connect([this] { Cancel(); });
}

// In exchange mode the caption is set, F_Geom is hidden and the return leaves its fields unfilled.
// In create mode the pitch unit starts again from the user's display unit on each call.
void ComponentLibraryForm::ShowModeAndValues() {
  const LibraryDialogExchange& d = LibraryDialog();
  const std::string dir = frame::Settings().libDir;
  if (d.exchangeMode) {
    SetCaption(frame::GetMessageText("Qarto32 - Exchange component: ", "99622") + d.name + " (" + dir + ")");
  } else {
    SetCaption(frame::GetMessageText("Qarto32 - Create components (", "99614") + dir + ")");
  }
  F_Geom.SetVisible(!d.exchangeMode);
  if (d.exchangeMode) return;
  F_Crepeat.SetValue(d.repeat ? 1 : 0);
  F_Cmirror.SetValue(d.mirrored ? 1 : 0);
  const int16_t unit = frame::DisplayUnitIndex();
  F_Mcunit(unit).SetValue(true);
  SetPitchUnit(unit);
  F_Mcframe.SetVisible(d.repeat);
  ShowValues();
}

// Entry i goes to grid row i, below the fixed header row 0. Shrinking to two rows first drops the
// previous files, and row 1 is blanked because it remains even without entries. Resetting
// lastListedRow_ lets the next pick fill the list although its row number may equal the old one.
void ComponentLibraryForm::BuildLibraryGrid(const std::vector<std::string>& entries) {
  F_Libs.SetRows(2);
  F_Libs.SetTextMatrix(1, 0, "");
  F_Libs.SetTextMatrix(1, 1, "");
  for (size_t i = 1; i < entries.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i);
    if (row >= F_Libs.Rows()) F_Libs.SetRows(row + 1);
    F_Libs.SetTextMatrix(row, 0, rt::Str(row));
    F_Libs.SetTextMatrix(row, 1, entries[i]);
  }
  F_Libs.SetRow(1);
  F_Count(0).SetCaption("");
  F_LibName.SetCaption("");
  F_BrowseList(0).Clear();
  libraryPath_.clear();
  lastListedRow_ = 0;
}

// The path is set before FillList, which opens the library from it. Picking the row already listed
// renews the name and selection but does not read the library again; the header row and rows past
// the end are ignored.
void ComponentLibraryForm::PickLibrary(int32_t row) {
  if (row < 1 || row >= F_Libs.Rows()) return;
  const std::string file = F_Libs.TextMatrix(row, 1);
  libraryPath_ = frame::Settings().libDir + "\\" + file;
  F_LibName.SetCaption(rt::UCase(file));
  F_Libs.SetRow(row);
  F_Libs.SetCol(0);
  F_Libs.SetSelStartRow(row);
  F_Libs.SetSelEndRow(row);
  F_Libs.SetSelStartCol(0);
  F_Libs.SetSelEndCol(1);
  if (row == lastListedRow_) return;
  lastListedRow_ = row;
  FillList(0, 0, 0, 0);
}

void ComponentLibraryForm::FillList(int16_t list, int32_t map, int32_t value, int32_t mask) {
  rt::ComboBox& box = F_BrowseList(list);
  box.Clear();
  int32_t count = 0;
  if (list == 1) {
    rt::Screen().SetMousePointer(frame::kHourglass);
    // The cursor goes back into each search, and id 0 ends the loop. Negative ids are passed over;
    // the continue still runs the next search.
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id = OM_SearchMask(map, cursor, value, mask); id != 0;
         id = OM_SearchMask(map, cursor, value, mask)) {
      if (id < 1) continue;
      box.AddItem(frame::ReadCString(O_GetName(OM_Object(map, id))));
      ++count;
    }
  } else {
    if (rt::Trim(libraryPath_).empty()) return;
    const int32_t library = E_OpenLibrary(libraryPath_.c_str(), libraryKind_, 0);
    // A failed open also forgets the path, so no library counts as chosen. The return comes before
    // the hourglass is set and with no library to close.
    if (library == 0) {
      // An empty list alone would not tell a damaged library from an empty one.
      ReportUnreadableLibrary(libraryPath_, libraryKind_);
      F_LibName.SetCaption("");
      libraryPath_.clear();
      return;
    }
    rt::Screen().SetMousePointer(frame::kHourglass);
    for (int32_t i = 0;; ++i) {
      const char* item = E_GetLibDirName(library, i);
      if (item == nullptr) break;
      box.AddItem(frame::ReadCString(item));
      ++count;
    }
    E_CloseLibrary(library);
  }
  F_Count(list).SetCaption(rt::Str(count) + frame::GetMessageText(" item(s)", "99791"));
  if (box.ListCount() > 0) box.SetListIndex(0);
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

// Converts the record to text: rotation 45500 shows as 45.5, and a pitch of 254000 as 2.540 in
// millimetres or 0.1000 in inches, each followed by the unit's label. The flags are cleared last,
// so that text written here does not count as typed and leaving a field does not read it again.
void ComponentLibraryForm::ShowValues() {
  const LibraryDialogExchange& d = LibraryDialog();
  F_Crot.SetText(rt::Format(d.rotation / 1000.0, "##0.0#"));
  F_Cstep(0).SetText(rt::Str(d.columns));
  F_Cstep(1).SetText(rt::Str(d.rows));
  const frame::StartupValues& s = frame::Startup();
  const std::string format = pitchUnit_ == 1 ? "###0.000" : "#0.0000#";
  const int32_t pitches[] = {d.pitchX, d.pitchY};
  for (int16_t i = 0; i <= 1; ++i) {
    F_Cpitch(i).SetText(rt::Format(pitches[i] / 100000.0 * UnitFactor(pitchUnit_), format) +
                        s.unitLabel[static_cast<size_t>(pitchUnit_)]);
  }
  for (bool& e : edited_) e = false;
}

// The text is padded or cut to 15 characters and its first word taken, so whatever follows a space
// inside it is dropped. An empty entry beeps and a name already in use is reported; in both cases
// the stored name returns to the field.
void ComponentLibraryForm::ReadComponentName() {
  typedName_ = false;
  std::string text = F_Cname.Text();
  text.resize(kNameLength, ' ');
  const std::string name = frame::GetFirstWord(text);
  LibraryDialogExchange& d = LibraryDialog();
  if (name.empty()) {
    rt::Beep();
  } else if (FindComponentByName(1, name) != 0) {
    frame::ReportError(4, name);
  } else {
    d.name = name;
  }
  F_Cname.SetText(d.name);
}

// Accepts 0 to 360 degrees, both included, and stores thousandths: 22.5 becomes 22500. An empty
// field reads as 0 and is accepted.
void ComponentLibraryForm::ReadRotation() {
  double value = 0;
  if (ReadTypedNumber(F_Crot.Text(), "", value) && value >= 0 && value <= 360) {
    LibraryDialog().rotation = RoundToInt(value * 1000);
  } else {
    rt::Beep();
  }
  ShowValues();
}

void ComponentLibraryForm::ReadStep(int16_t index) {
  // Checked after rounding: a count that rounds to 0 is refused.
  double value = 0;
  const bool number = ReadTypedNumber(F_Cstep(index).Text(), "", value);
  // The limit of 100 applies to the typed value before rounding: 2.6 is stored as 3, while 100.2
  // is refused. An empty field reads as 0 and is refused.
  const int32_t count = number && value > 0 && value <= 100 ? RoundToInt(value) : 0;
  if (count >= 1) {
    (index == 0 ? LibraryDialog().columns : LibraryDialog().rows) = count;
  } else {
    rt::Beep();
  }
  ShowValues();
}

// Reverses the conversion in ShowValues: 0.1 typed with inches selected gives 0.1 * 25.4 * 100000
// = 254000. The range is checked in stored units, so maxPitch means the same length in either
// unit.
void ComponentLibraryForm::ReadPitch(int16_t index) {
  LibraryDialogExchange& d = LibraryDialog();
  double typed = 0;
  const bool number = ReadTypedNumber(F_Cpitch(index).Text(),
                                      frame::Startup().unitLabel[static_cast<size_t>(pitchUnit_)], typed);
  const double value = typed / UnitFactor(pitchUnit_) * 100000.0;
  if (number && value > 1 && value <= d.maxPitch) {
    (index == 0 ? d.pitchX : d.pitchY) = RoundToInt(value);
  } else {
    rt::Beep();
  }
  ShowValues();
}

// Changes how pitches are shown and read; the stored values stay, so switching back and forth
// loses no precision.
void ComponentLibraryForm::SetPitchUnit(int16_t unit) {
  pitchUnit_ = unit;
  ShowValues();
}

void ComponentLibraryForm::SetPreview(int16_t slot, const std::string& name, int32_t id,
                                      const std::string& source) {
  PreviewSlot& p = preview_[static_cast<size_t>(slot)];
  p.name = name;
  p.id = id;
  p.source = source;
  // The frame of items and entries at the origin, unturned.
  S_SetCompLocation(0, 0, 0, 0);
  // A frame that cannot be read counts as a point at the origin. The offset is the negated middle
  // of both frames together: items from -100 to 300 and entries from -200 to 100 span -200 to 300,
  // so offsetX is -50.
  int32_t items[4] = {0, 0, 0, 0}, entries[4] = {0, 0, 0, 0};
  if (S_FrameSymbolItems(id, -1, items) == 0) std::fill(items, items + 4, 0);
  if (S_FrameSymbolEntries(id, -1, entries) == 0) std::fill(entries, entries + 4, 0);
  const double x1 = std::min(items[0], entries[0]), y1 = std::min(items[1], entries[1]);
  const double x2 = std::max(items[2], entries[2]), y2 = std::max(items[3], entries[3]);
  p.offsetX = -RoundToInt((x2 - x1) / 2 + x1);
  p.offsetY = -RoundToInt((y2 - y1) / 2 + y1);
  const double w = std::fabs(x2 - x1) > 0 ? std::fabs(x2 - x1) : 1;
  const double h = std::fabs(y2 - y1) > 0 ? std::fabs(y2 - y1) : 1;
  rt::PictureBox& picture = ViewPicture(slot);
  // A picture without size counts as one pixel, which keeps the divisions below defined. The
  // larger of the two ratios serves both axes, so the symbol keeps its proportions.
  const double pw = std::max(1.0, static_cast<double>(picture.ScaleWidth()));
  const double ph = std::max(1.0, static_cast<double>(picture.ScaleHeight()));
  const double s = std::max(w / pw, h / ph);
  p.scale = s > 1 ? RoundToInt(s + 2540) : 1;
}

void ComponentLibraryForm::ClearPreview(int16_t slot) { preview_[static_cast<size_t>(slot)] = PreviewSlot{}; }

// The picture is cleared before the id is tested, so a slot emptied by ClearPreview paints blank.
// The drawing call has to lie between G_OpenDC and G_CloseDC.
void ComponentLibraryForm::PaintPreview(int16_t slot) {
  rt::PictureBox& picture = ViewPicture(slot);
  frame::ClearPicture(picture);
  const PreviewSlot& p = preview_[static_cast<size_t>(slot)];
  if (p.id == 0) return;
  ViewRecord v;
  v.zoom = p.scale;
  v.width = static_cast<int32_t>(picture.ScaleWidth());
  v.height = static_cast<int32_t>(picture.ScaleHeight());
  v.drawMode = slot == PackageSlot() ? 4 : 0;
  G_OpenDC(picture.hDC(), v);
  DrawSymbolAt(p.id, p.offsetX, p.offsetY, 0, 0, -1);
  G_CloseDC();
}

// Also repaints each picture. SetPreview and ClearPreview change just the slot's record, so
// without this call the old drawing stays until the next paint event.
void ComponentLibraryForm::ShowPreviewCaptions() {
  for (int16_t i = 0; i < slots_; ++i) {
    const PreviewSlot& p = preview_[static_cast<size_t>(i)];
    const bool package = i == PackageSlot();
    F_SmbFrame(i).SetCaption(package ? frame::GetMessageText("Package: ", "99804") + p.name
                                     : frame::GetMessageText("Symbol: ", "991153") + p.name);
    F_Slibname(i).SetCaption(FileOf(p.source));
    PaintPreview(i);
  }
}

void ComponentLibraryForm::ShowAllLayers() {
  for (int32_t layer = 0; layer < kLayers; ++layer) frame::SetLayerVisibility(layer, 1);
}

// The message is sent only if the search application's state has a caption; the mode is left in
// SEARCH_MODE either way.
void ComponentLibraryForm::AnnounceSearch(const std::string& mode) {
  std::string caption;
  int32_t state = 0, a = 0, b = 0, c = 0;
  frame::ReadAppState("QRTLIBSC", caption, state, a, b, c);
  if (!caption.empty()) frame::SendToApp("QRTLIBSC", mode);
  E_SetString("SEARCH_MODE", mode.c_str());
}

// The order matters: the result is stored before Terminate tells the class, layers 0 and 31 are
// marked as shown (on Accept only) before the table is applied, and the wait flag falls last, so
// the opener resumes with the dialog hidden and Terminate already raised.
void ComponentLibraryForm::Close(bool accepted) {
  LibraryDialog().accepted = accepted;
  if (accepted) {
    frame::LayerTable()[0].Shown = 1;
    frame::LayerTable()[31].Shown = 1;
  }
  frame::ApplyLayerVisibility();
  Hide();
  Terminate.raise();
  LibraryDialogWait() = false;
}

int32_t ComponentLibraryForm::MakePermanent(int32_t map, int32_t temporary) {
  return OM_ChangeId(map, temporary, 0);
}

}  // namespace layed
