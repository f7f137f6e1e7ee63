/*
 * Lets the user pick a part, by list or by typed name, and prepares a new component from it. Each
 * pick ends in Choose, which drops the previous pick, finds or loads the part and has TakePackage
 * fetch its package and propose a component name. Objects loaded for a pick keep temporary ids
 * until Accept makes them permanent and fills currentComponentInfo and gateInfoList. Abandon and
 * Cancel delete those that are still temporary. LibraryDialog() carries the name, prefix, rotation
 * and mirroring between the steps.
 */
#include "layout/dialogs/layicmpd.h"

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/error_table.h"
#include "frame/kernel_names.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/components.h"
#include "layout/data/libraries.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/dialogs/component_dialogs.h"
#include "layout/dialogs/laymdev.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// A temporary id also marks an object as loaded for the current pick only. Package and symbol are
// both in DB_SymbMap and so need different numbers; the part is in DB_DeviceMap.
constexpr int32_t kTemporaryPart = -1;
constexpr int32_t kTemporaryPackage = -1;
constexpr int32_t kTemporarySymbol = -2;
constexpr int16_t kSymbolSlot = 0;
constexpr int16_t kPackageSlot = 1;

// Serves as the source text of a part that was found in the design and not read from a library.
std::string LocalLibrary() { return frame::GetMessageText("Local library", "99852"); }

}  // namespace

LAYICMPD::LAYICMPD()
    : ComponentLibraryForm("LAYICMPD", 2, KRN_LIBRARY_PARTS,
                           {{"Part Libraries: ", ""},
                            {"Browse Parts: ", "99260"},
                            {"Local Part Library: ", "99851"},
                            {"Part:", "99562"}}) {
  SetCaption("Qarto32 - Create Componets (Part)");
  SetTag("99615");
  frame::PlaceControls({
      {F_CprefixLabel, "Prefix:", "991068", 120, 4440, 900, 255},
      {F_Cprefix, "", "", 1080, 4440, 2040, 255},
      {F_DevInfo, "Part Info", "99551", 5640, 5520, 1200, 375},
  });
  frame::ConnectModalDialog(
      *this,
      [this] {
        partName_.clear();
        partId_ = 0;
      },
      [this] { InitialiseOpening(); });
  F_Cname.LostFocus.connect([this] { ReadComponentName(); });
  F_DevInfo.Click.connect([this] { ShowPartInfo(); });
}

void LAYICMPD::InitialiseOpening() {
  ClearPreview(kSymbolSlot);
  ClearPreview(kPackageSlot);
  ShowModeAndValues();
  if (rt::Trim(partName_).empty()) BuildLibraryGrid(frame::Settings().partLibraries);
  FillList(1, DB_DeviceMap(), 1, 1);
  F_Cref.SetText(partName_);
  // Reset after the text is set, so the flag ends up false whatever setting the text did to it.
  typedRef_ = false;
  const auto& colours = frame::Tables().displayColours;
  ViewPicture(kSymbolSlot).SetBackColor(colours[31].colour);
  ViewPicture(kPackageSlot).SetBackColor(colours[63].colour);
  ShowAllLayers();
  ShowPreviewCaptions();
  AnnounceSearch("SD");
  Initialise.raise();
}

void LAYICMPD::ChooseFromList(int16_t list) {
  const rt::ComboBox& box = F_BrowseList(list);
  // A negative index means that no row is selected.
  if (box.ListIndex() < 0) return;
  Choose(list == 0 ? From::Library : From::Design, box.List(box.ListIndex()));
}

void LAYICMPD::ChooseByName() {
  typedRef_ = false;
  Choose(From::Name, F_Cref.Text());
}

// Deletes by temporary id only, so parts and symbols that already belong to the design stay. The
// ids are tested before they are cleared, or the loaded objects would be left behind. With the
// name and partId_ emptied, Accept refuses until a new pick is made.
void LAYICMPD::Abandon() {
  int32_t error = 0;
  if (partId_ == kTemporaryPart) DeleteUnusedPart(error, kTemporaryPart);
  if (Slot(kSymbolSlot).id == kTemporarySymbol) DeleteUnusedSymbol(error, kSchematicSymbol, kTemporarySymbol);
  if (Slot(kPackageSlot).id == kTemporaryPackage) DeleteUnusedSymbol(error, kPackage, kTemporaryPackage);
  partName_.clear();
  partSource_.clear();
  partId_ = 0;
  ClearPreview(kSymbolSlot);
  ClearPreview(kPackageSlot);
  LibraryDialog().name.clear();
  LibraryDialog().prefix.clear();
  F_Cref.SetText("");
  F_Cprefix.SetCaption("");
  ShowPreviewCaptions();
}

// The name is taken by value because Abandon empties F_Cref, from which a typed name comes.
void LAYICMPD::Choose(From from, std::string name) {
  Abandon();
  if (rt::Trim(name).empty()) return;
  // Starts as a failure, and the look-up that fits the origin of the name has to clear it.
  int32_t error = 1, id = 0, index = 0;
  std::string source;
  int32_t code = 1;
  if (from != From::Name) {
    FindPartByName(error, id, name);
    source = LocalLibrary();
  }
  // A part of that name in the design wins over the library file. If "7400" is not there, it is
  // loaded under the temporary id, and a failure is then reported with code 3 instead of 1.
  if (from == From::Library && error != 0) {
    id = kTemporaryPart;
    LoadPartFromLibrary(error, id, libraryPath_, name);
    source = libraryPath_;
    code = 3;
  } else if (from == From::Name) {
    FindOrLoadPart(error, name, id, source, index);
  }
  if (error != 0) {
    frame::ReportError(code, name);
    return;
  }
  // Kept at once: a part read no more, or without its package, is deleted
  // again when it was loaded for this choice.
  partId_ = id;
  if (D_ReadDevice(id, part_) == 0) {
    frame::ReportError(2, name);
    Abandon();
    return;
  }
  // Without its package the part is of no use here, so the whole pick is dropped, including a part
  // just loaded.
  if (!TakePackage(name, id, source)) Abandon();
}

// Returns false before any field is changed when the package cannot be had. The package is the
// first word of the part's package text; the rest of that text is ignored.
bool LAYICMPD::TakePackage(const std::string& name, int32_t id, const std::string& source) {
  const std::string package = frame::GetFirstWord(frame::ReadCString(part_.packageText));
  int32_t error = 0, packageId = 0, index = 0;
  std::string packageSource;
  FindOrLoadSymbol(error, kPackage, package, packageId, packageSource, index);
  if (error != 0) {
    frame::ReportError(6, package);
    return false;
  }
  SetPreview(kPackageSlot, package, packageId, packageSource);
  LibraryDialogExchange& d = LibraryDialog();
  d.prefix = frame::ReadCString(part_.prefix);
  F_Cprefix.SetCaption(d.prefix);
  // Proposes a component name from the part's prefix, looked up against the component map; it goes
  // to both the exchange and the name box.
  frame::GetNextFreeName(error, DB_LayCompMap(), d.prefix, d.name);
  F_Cname.SetText(d.name);
  partName_ = rt::Trim(name);
  partSource_ = source;
  partId_ = id;
  F_Cref.SetText(partName_);
  typedRef_ = false;
  ShowPreviewCaptions();
  return true;
}

void LAYICMPD::ShowPartInfo() {
  if (partId_ == 0) return;
  LibraryPickRecord& pick = LibraryPick();
  pick.partName = partName_;
  pick.partSource = partSource_;
  pick.partId = partId_;
  // Cleared before the chooser is shown, so closing it without a choice leaves the preview as it
  // is.
  pick.accepted = false;
  LAYMDEV chooser;
  frame::ShowModalDialog(chooser);
  if (!pick.accepted) return;
  int32_t error = 0, id = 0, index = 0;
  std::string source;
  FindOrLoadSymbol(error, kSchematicSymbol, pick.symbolName, id, source, index);
  if (error != 0) {
    frame::ReportError(6, pick.symbolName);
    return;
  }
  SetPreview(kSymbolSlot, pick.symbolName, id, source);
  ShowPreviewCaptions();
}

// Works in the order part, package, gate symbols, and closes only when all of them are permanent
// and recorded. Each failure returns with the dialog still open.
void LAYICMPD::Accept() {
  LibraryDialogExchange& d = LibraryDialog();
  ComponentState& s = Components();
  ComponentInfoRecord& info = s.currentComponentInfo;
  info.id = 0;
  if (rt::Trim(d.name).empty() || partId_ == 0 || Slot(kPackageSlot).id == 0) {
    rt::Beep();
    return;
  }
  info.name = d.name;
  if (partId_ == kTemporaryPart) {
    const int32_t id = MakePermanent(DB_DeviceMap(), kTemporaryPart);
    if (id == 0) {
      frame::ReportError(13, partName_);
      return;
    }
    // Stored at once: if a later step fails, a second Accept does not convert the part again and
    // Cancel does not take it for a temporary one.
    partId_ = id;
  }
  info.partId = partId_;
  info.partName = partName_;
  PreviewSlot package = Slot(kPackageSlot);
  if (package.id == kTemporaryPackage) {
    package.id = MakePermanent(DB_SymbMap(), kTemporaryPackage);
    if (package.id == 0) {
      frame::ReportError(12, package.name);
      return;
    }
    // The slot was copied above, so the new id has to be written back to the preview as well.
    preview_[kPackageSlot].id = package.id;
  }
  info.packageId = package.id;
  info.packageName = package.name;
  if (D_ReadDevice(partId_, part_) == 0) {
    frame::ReportError(2, partName_);
    return;
  }
  // Row 0 is an empty filler that lets gate g stand at index g. A part with 4 gates gives 5 rows,
  // and the count below takes the filler off again.
  s.gateInfoList.assign(1, GateInfoRecord{});
  for (int32_t g = 1; g <= part_.gateCount; ++g) {
    DeviceGroupRecord group;
    if (D_ReadGroup(partId_, g, group) == 0) {
      frame::ReportError(14, partName_);
      return;
    }
    const std::string symbolName = frame::ReadCString(group.symbolName);
    const std::string gateName = frame::ReadCString(group.gateName);
    int32_t error = 0, symbol = 0, index = 0;
    std::string source;
    FindOrLoadSymbol(error, kSchematicSymbol, symbolName, symbol, source, index);
    if (error != 0) {
      frame::ReportError(6, symbolName);
      return;
    }
    // Entered in the slot before the id is checked or changed, so that Cancel can find and delete
    // a symbol that is still temporary. Each symbol leaves the temporary id before the next gate
    // is loaded.
    SetPreview(kSymbolSlot, symbolName, symbol, source);
    if (symbol == 0) {
      rt::Beep();
      return;
    }
    if (symbol == kTemporarySymbol) {
      symbol = MakePermanent(DB_SymbMap(), kTemporarySymbol);
      if (symbol == 0) {
        frame::ReportError(12, symbolName);
        return;
      }
      preview_[kSymbolSlot].id = symbol;
    }
    GateInfoRecord row;
    row.symbolId = symbol;
    row.symbolName = symbolName;
    row.partId = partId_;
    row.partName = partName_;
    row.gateNumber = g;
    // Part "7400" with gate "A" gives "7400,A".
    row.partGateText = rt::Trim(partName_) + "," + gateName;
    s.gateInfoList.push_back(row);
  }
  info.gateCount = static_cast<int32_t>(s.gateInfoList.size()) - 1;
  info.rotation = d.rotation;
  info.status = d.mirrored ? 3 : 1;
  info.itemMask = 1;
  Close(true);
}

// Deletes what is still under a temporary id and closes without a result. Unlike Abandon, it
// leaves the shared name and prefix as they are.
void LAYICMPD::Cancel() {
  int32_t error = 0;
  if (partId_ == kTemporaryPart) {
    DeleteUnusedPart(error, kTemporaryPart);
    partName_.clear();
    partSource_.clear();
    partId_ = 0;
  }
  if (Slot(kSymbolSlot).id == kTemporarySymbol) {
    DeleteUnusedSymbol(error, kSchematicSymbol, kTemporarySymbol);
    ClearPreview(kSymbolSlot);
  }
  if (Slot(kPackageSlot).id == kTemporaryPackage) {
    DeleteUnusedSymbol(error, kPackage, kTemporaryPackage);
    ClearPreview(kPackageSlot);
  }
  Close(false);
}

}  // namespace layed
