/*
 * Lets the user pick one package from a library list, the design list or by typed name, previews
 * it, and writes it to CurrentComponentInfo as a component without part or gates. The three ways
 * of picking meet in Choose, which drops the previous package before it fills the single preview
 * slot. A package loaded from a picked library carries a temporary id until Accept makes it
 * permanent; a new choice or Cancel deletes it instead.
 */
#include "layout/dialogs/layicmps.h"

#include <vector>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/components.h"
#include "layout/data/libraries.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/dialogs/component_dialogs.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kTemporaryPackage = -1;
constexpr int16_t kSlot = 0;

}  // namespace

// "SMD.LIB" and plain "SMD" both give "SMD.PACKAGE": without a dot, find returns npos and substr
// keeps the whole entry.
std::string PackageLibraryFile(const std::string& entry) {
  return entry.substr(0, entry.find('.')) + ".PACKAGE";
}

LAYICMPS::LAYICMPS()
    : ComponentLibraryForm("LAYICMPS", 1, KRN_LIBRARY_SYMBOLS,
                           {{"Symbol Libraries: ", "991276"},
                            {"Browse Symbols:", "99261"},
                            {"Local Symbol Library: ", "99853"},
                            {"Symbol:", "991282"}}) {
  SetCaption("Qarto32 - Create Componets (Symbol)");
  SetTag("99616");
  frame::ConnectModalDialog(
      *this, [] {}, [this] { InitialiseOpening(); });
  F_Cname.LostFocus.connect([this] {
    if (typedName_) ReadComponentName();
  });
}

void LAYICMPS::InitialiseOpening() {
  ClearPreview(kSlot);
  ShowModeAndValues();
  // The blank first element stands in for entry 0, which the loop skips, so an index into files is
  // also the index into packageLibraries.
  std::vector<std::string> files{std::string()};
  const std::vector<std::string>& entries = frame::Settings().packageLibraries;
  for (size_t i = 1; i < entries.size(); ++i) files.push_back(PackageLibraryFile(entries[i]));
  BuildLibraryGrid(files);
  if (!LibraryDialog().exchangeMode) {
    LibraryDialog().name.clear();
    F_Cname.SetText("");
  }
  FillList(1, DB_SymbMap(), 2, 2);
  F_Cref.SetText(Slot(kSlot).name);
  typedRef_ = false;
  ShowAllLayers();
  ViewPicture(kSlot).SetBackColor(frame::Tables().displayColours[63].colour);
  ShowPreviewCaptions();
  AnnounceSearch("SL");
  Initialise.raise();
}

void LAYICMPS::ChooseFromList(int16_t list) {
  const rt::ComboBox& box = F_BrowseList(list);
  if (box.ListIndex() < 0) return;
  const std::string name = box.List(box.ListIndex());
  // Picking the package already shown is ignored, which spares it from being dropped and loaded
  // again.
  if (rt::Trim(name).empty() || name == Slot(kSlot).name) return;
  Choose(list == 0 ? From::Library : From::Design, name);
}

void LAYICMPS::ChooseByName() {
  typedRef_ = false;
  Choose(From::Name, F_Cref.Text());
}

void LAYICMPS::Abandon() {
  int32_t inUse = 0;
  // The slot's id decides the deletion, so this has to come before ClearPreview.
  if (Slot(kSlot).id == kTemporaryPackage) DeleteUnusedSymbol(inUse, kPackage, kTemporaryPackage);
  ClearPreview(kSlot);
  F_Cref.SetText("");
  ShowPreviewCaptions();
}

// The name is taken by value because Abandon empties F_Cref, the box a typed name comes from.
// Abandon also runs before the search, so a failed choice leaves no package current.
void LAYICMPS::Choose(From from, std::string name) {
  Abandon();
  if (from == From::Name && rt::Trim(name).empty()) return;
  int32_t error = 1, id = 0, index = 0;
  std::string source;
  int32_t code = 6;
  if (from != From::Name) {
    FindSymbolByName(error, kPackage, id, name);
    source = frame::GetMessageText("Local library", "99852");
  }
  // A library pick reads the file only when the design has no package of that name; otherwise the
  // design's own copy is used.
  if (from == From::Library && error != 0) {
    id = kTemporaryPackage;
    LoadSymbolFromLibrary(error, id, libraryPath_, name);
    source = libraryPath_;
    code = 5;
  } else if (from == From::Name) {
    FindOrLoadSymbol(error, kPackage, name, id, source, index);
  }
  if (error != 0) {
    frame::ReportError(code, name);
    F_Cref.SetText("");
    F_Cname.SetText(LibraryDialog().name);
    ShowPreviewCaptions();
    return;
  }
  SetPreview(kSlot, rt::Trim(name), id, source);
  F_Cref.SetText(Slot(kSlot).name);
  typedRef_ = false;
  ShowPreviewCaptions();
}

void LAYICMPS::Accept() {
  LibraryDialogExchange& d = LibraryDialog();
  ComponentState& s = Components();
  ComponentInfoRecord& info = s.currentComponentInfo;
  info.id = 0;
  if (rt::Trim(d.name).empty() || Slot(kSlot).id == 0) {
    rt::Beep();
    FocusName();
    return;
  }
  info.name = d.name;
  info.partId = 0;
  info.partName = "";
  PreviewSlot& package = preview_[kSlot];
  if (package.id == kTemporaryPackage) {
    const int32_t id = MakePermanent(DB_SymbMap(), kTemporaryPackage);
    // On failure the slot keeps the temporary id and the dialog stays open, so a later choice or
    // Cancel can still delete the copy.
    if (id == 0) {
      frame::ReportError(12, package.name);
      FocusName();
      return;
    }
    package.id = id;
    O_Rename(S_Symbol(id), rt::Trim(package.name).c_str());
  }
  info.packageId = package.id;
  info.packageName = package.name;
  info.gateCount = 0;
  // The count is 0, yet the list holds one blank record, replacing any gates left from an earlier
  // component.
  s.gateInfoList.assign(1, GateInfoRecord{});
  info.rotation = d.rotation;
  info.status = d.mirrored ? 3 : 1;
  info.itemMask = 1;
  Close(true);
}

void LAYICMPS::FocusName() {
  if (F_Geom.Visible()) F_Cname.SetFocus();
}

void LAYICMPS::Cancel() {
  int32_t inUse = 0;
  if (Slot(kSlot).id == kTemporaryPackage) DeleteUnusedSymbol(inUse, kPackage, kTemporaryPackage);
  ClearPreview(kSlot);
  Close(false);
}

}  // namespace layed
