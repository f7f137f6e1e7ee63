// RTSTRGSL: the strategy manager, listing the design's strategies; creates,
// deletes, exports and imports them and chooses the one to edit or run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTSTRGSL : public rt::Form {
 public:
  RTSTRGSL();

  rt::Frame Frame_List{this, "Frame_List"};
  rt::ListBox List_Batch{this, "List_Batch"};
  rt::Frame Frame_Selected{this, "Frame_Selected"};
  rt::Label Lab_Selected{this, "Lab_Selected"};
  rt::CommandButton ComBut_Design{this, "ComBut_Design"};
  rt::CommandButton ComBut_Run{this, "ComBut_Run"};
  rt::CommandButton ComBut_Export{this, "ComBut_Export"};
  rt::CommandButton ComBut_Delete{this, "ComBut_Delete"};
  rt::TextBox Text_NewBatch{this, "Text_NewBatch"};
  rt::CommandButton ComBut_Create{this, "ComBut_Create"};
  rt::CommandButton ComBut_Import{this, "ComBut_Import"};
  rt::CommandButton ComBut_Exit{this, "ComBut_Exit"};
  rt::CommonDialog F_Fselect{this, "F_Fselect"};

 private:
  void FillList();
  void CreateStrategy();
  void SelectStrategy();
  void DeleteStrategy();
  void ExportSelected();
  void ImportFile();
  // The buttons of a selected strategy shown or hidden together.
  void ShowSelectedButtons(bool visible);
  void Unselect();
  // The file dialog's path; empty when cancelled.
  std::string ChooseStrategyFileToLoad();
  std::string ChooseStrategyFileToSave(const std::string& proposed);
};

}  // namespace layrt
