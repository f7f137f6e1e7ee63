// RtNetsDialog: the net parameter table. It edits the engine's net rows (the
// editable copy of each net's route, width, via and fanout settings) of the
// nets selected by a wildcard pattern and a class, and writes them back to
// the nets on Accept; it owns the layers and pairs windows of its current net.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"
#include "router/strategies/dialogs/net_dialog_state.h"

namespace layrt {

class RtNetsDialog : public rt::Form {
 public:
  RtNetsDialog();

  rt::MSGrid NetTbl{this, "NetTbl"};
  rt::Label DataLabel{this, "DataLabel"};
  rt::ComboBox DataBox{this, "DataBox"};
  rt::Label NetNumberLabel{this, "NetNumberLabel"};
  rt::Label NetNumber{this, "NetNumber"};
  rt::Label SelectedLabel{this, "SelectedLabel"};
  rt::Label SelectedNumber{this, "SelectedNumber"};
  rt::CommandButton BuLayers{this, "BuLayers"};
  rt::CommandButton BuPaiers{this, "BuPaiers"};
  rt::CommandButton ButAccept{this, "ButAccept"};
  rt::CommandButton ButCancel{this, "ButCancel"};

 private:
  void Form_Load();
  void ApplyNetSelection();
  void ShowRow(int32_t position);
  void ShowColumnChoices(int32_t col);
  void NetTbl_Click();
  void NetTbl_DblClick();
  void DataBox_KeyPress(int16_t& key);
  void ApplyDataBox();
  void ToggleCell(int32_t row, int32_t col);
  void Close(bool accept);

  bool typed_ = false;
};

// The open companion windows follow the current net.
void RefreshCompanionWindows();

}  // namespace layrt
