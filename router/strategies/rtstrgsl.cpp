/*
 * Builds a modal dialog that lists the stored strategies by name and lets the user create, delete,
 * save, load, edit or run one. FillList reads the names from objects in the file map, and the
 * create, delete and load handlers then update the list row by row. Selecting a row copies its
 * name to Run().StrategyName; saving and deleting work from that shared name, not from the row.
 * The four buttons that act on a selection are therefore shown only while a row is selected.
 */
#include "router/strategies/rtstrgsl.h"

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/rtstrgds.h"
#include "router/strategies/strategy_record.h"
#include "router/strategies/strategy_transfer.h"

namespace layrt {

namespace {

constexpr const char* kStrategyFilter = "Router Strategy Files (*.RSF)|*.RSF";

// A new strategy's name: trimmed, upper case, cut at its first blank.
std::string NewStrategyName(const std::string& typed) {
  std::string name = rt::UCase(rt::Trim(typed));
  // With no blank, find gives npos and substr keeps the whole name. " ab cd " is first "AB CD" and
  // then "AB"; input of blanks alone gives an empty name, which CreateStrategy refuses.
  return name.substr(0, name.find(' '));
}

}  // namespace

RTSTRGSL::RTSTRGSL() : rt::Form("RTSTRGSL") {
  SetCaption("Create, Edit and Select Strategy");
  SetTag("1656");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 6000, 4800);
  frame::PlaceControls({
      {Frame_List, "Strategies :", "", 120, 120, 2760, 3960},
      {List_Batch, nullptr, "", 240, 360, 2520, 3600},
      {Frame_Selected, "Selected Strategy", "", 3000, 120, 2760, 720},
      {Lab_Selected, "", "", 3120, 360, 2520, 300},
      {ComBut_Design, "Edit", "99594", 3000, 960, 1320, 375},
      {ComBut_Run, "Run", "991126", 4440, 960, 1320, 375},
      {ComBut_Export, "Save", "991128", 3000, 1440, 1320, 375},
      {ComBut_Delete, "Delete", "99521", 4440, 1440, 1320, 375},
      {Text_NewBatch, "", "", 3000, 2160, 2760, 330},
      {ComBut_Create, "Create new", "1655", 3000, 2580, 2760, 375},
      {ComBut_Import, "Load", "99844", 3000, 3120, 2760, 375},
      {ComBut_Exit, "Exit", "99670", 3000, 3720, 2760, 375},
  });
  List_Batch.SetSorted(true);
  Lab_Selected.SetAlignment(2);
  ShowSelectedButtons(false);
  // Hidden until the Change handler of Text_NewBatch shows it.
  ComBut_Create.SetVisible(false);
  ComBut_Exit.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { FillList(); }, [] {});
  Text_NewBatch.Change.connect([this] { ComBut_Create.SetVisible(true); });
  ComBut_Create.Click.connect([this] { CreateStrategy(); });
  List_Batch.Click.connect([this] { SelectStrategy(); });
  ComBut_Delete.Click.connect([this] { DeleteStrategy(); });
  ComBut_Design.Click.connect([] { ShowFormModal(rt::Default<RTSTRGDS>()); });
  ComBut_Export.Click.connect([this] { ExportSelected(); });
  ComBut_Import.Click.connect([this] { ImportFile(); });
  ComBut_Run.Click.connect([this] {
    // Exit hides the dialog without setting this flag. The name to run is already in
    // Run().StrategyName, put there by SelectStrategy.
    Run().StrategyToRun = true;
    Hide();
  });
  ComBut_Exit.Click.connect([this] { Hide(); });
}

void RTSTRGSL::FillList() {
  const int32_t map = DB_FileMap();
  int32_t cursor = OM_GetFirst(map);
  const std::string prefix(kStrategyObjectPrefix);
  // An id of 0 ends the loop; cursor carries the position from search to search.
  while (const int32_t id = OM_SearchNamePrefix(map, cursor, prefix.c_str())) {
    const char* name = O_GetName(F_File(id));
    // A null name becomes an empty string, which the length check below drops. Without that check
    // substr would throw for a name shorter than the prefix.
    const std::string copy = name ? name : "";
    if (copy.size() >= prefix.size()) List_Batch.AddItem(copy.substr(prefix.size()));
  }
}

void RTSTRGSL::CreateStrategy() {
  const std::string name = NewStrategyName(Text_NewBatch.Text());
  // Both early returns, for an empty and for a duplicate name, leave the typed text in place so
  // that it can be corrected.
  if (name.empty()) {
    ShowRouterMessage(102, "");
    return;
  }
  for (int32_t i = 0; i < List_Batch.ListCount(); ++i) {
    if (List_Batch.List(i) == name) {
      ShowRouterMessage(103, "");
      return;
    }
  }
  // Listed only once stored whole; a strategy cut short is not kept.
  if (StoreStrategy(name, {1, kStrategyEnd})) {
    List_Batch.AddItem(name);
  } else {
    ShowRouterMessage(101, "");
  }
  // Reached after a failed store as well. The button is hidden after the text is cleared, because
  // a Change event from the clearing would show it again.
  Text_NewBatch.SetText("");
  ComBut_Create.SetVisible(false);
}

void RTSTRGSL::SelectStrategy() {
  // Unselect sets the index to -1, so a click handled with no row selected must not read the list.
  if (List_Batch.ListIndex() < 0) return;
  const std::string name = List_Batch.List(List_Batch.ListIndex());
  Lab_Selected.SetCaption(name);
  Run().StrategyName = name;
  ShowSelectedButtons(true);
}

void RTSTRGSL::DeleteStrategy() {
  // The object is found by the shared name and the row by its index; SelectStrategy set the name
  // from that row. The row goes even when no object is found.
  if (const int32_t id = FindStrategyObject(Run().StrategyName); id > 0) OM_Delete(DB_FileMap(), id);
  if (List_Batch.ListIndex() >= 0) List_Batch.RemoveItem(List_Batch.ListIndex());
  Unselect();
}

void RTSTRGSL::ExportSelected() {
  const std::string& name = Run().StrategyName;
  if (FindStrategyObject(name) <= 0) {
    ShowRouterMessage(100, "");
    return;
  }
  const std::string path = ChooseStrategyFileToSave(name + ".RSF");
  if (path.empty()) return;
  if (const int32_t r = ExportStrategy(name, path); r > 0) ShowRouterMessage(r, "");
}

void RTSTRGSL::ImportFile() {
  const std::string path = ChooseStrategyFileToLoad();
  if (path.empty()) return;
  std::string name;
  // A positive result is a message number, 0 means loaded, and a negative one ends quietly with
  // the selection kept.
  const int32_t r = ImportStrategy(path, name);
  if (r > 0) ShowRouterMessage(r, "");
  if (r < 0) return;
  if (r == 0) {
    // Loading a strategy whose name is already listed must not add a second row.
    bool listed = false;
    for (int32_t i = 0; i < List_Batch.ListCount(); ++i) listed = listed || List_Batch.List(i) == name;
    if (!listed) List_Batch.AddItem(name);
  }
  Unselect();
}

void RTSTRGSL::ShowSelectedButtons(bool visible) {
  for (rt::CommandButton* b : {&ComBut_Design, &ComBut_Run, &ComBut_Export, &ComBut_Delete})
    b->SetVisible(visible);
}

void RTSTRGSL::Unselect() {
  // Run().StrategyName keeps its last value here; hiding the buttons is what stops them from
  // acting on it.
  ShowSelectedButtons(false);
  Lab_Selected.SetCaption("");
  List_Batch.SetListIndex(-1);
}

std::string RTSTRGSL::ChooseStrategyFileToLoad() {
  std::string path;
  const int32_t failed = rt::Try([&] {
    frame::ReadDirectories();
    F_Fselect.SetDialogTitle(frame::GetMessageText("Load Strategy", "16127"));
    F_Fselect.SetDefaultExt("RSF");
    F_Fselect.SetFilter(kStrategyFilter);
    F_Fselect.SetInitDir(frame::Settings().libDir);
    F_Fselect.SetFileName("");
    F_Fselect.SetFlags(6148);
    // Makes a cancelled dialog raise an error, which rt::Try turns into a non-zero result and the
    // return below into an empty path.
    F_Fselect.SetCancelError(true);
    F_Fselect.ShowOpen();
    path = F_Fselect.FileName();
  });
  return failed != 0 ? std::string() : path;
}

std::string RTSTRGSL::ChooseStrategyFileToSave(const std::string& proposed) {
  std::string path;
  const int32_t failed = rt::Try([&] {
    frame::ReadDirectories();
    F_Fselect.SetDialogTitle(frame::GetMessageText("Save Strategy", "16214"));
    F_Fselect.SetDefaultExt("RSF");
    F_Fselect.SetFilter(kStrategyFilter);
    F_Fselect.SetInitDir(frame::Settings().libDir);
    F_Fselect.SetFileName(proposed);
    F_Fselect.SetFlags(8198);
    // Cancelling takes the same way out as in ChooseStrategyFileToLoad: an error, then an empty
    // path.
    F_Fselect.SetCancelError(true);
    F_Fselect.ShowSave();
    path = F_Fselect.FileName();
  });
  return failed != 0 ? std::string() : path;
}

}  // namespace layrt
