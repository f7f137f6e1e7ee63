// "Edit Via Padstack": the current via pad stack's hole (diameter and
// category), airgap and the pad of each copper layer 1..30 (shape and
// size), edited in a grid; Accept rewrites the pad stack.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYVPSTK : public rt::Form {
 public:
  LAYVPSTK();

  rt::Label Label1{this, "Label1"};
  rt::TextBox F_Tgap{this, "F_Tgap"};
  rt::Label Label2{this, "Label2"};
  rt::TextBox F_Hc{this, "F_Hc"};
  rt::MSGrid F_Layer{this, "F_Layer"};
  rt::Label F_Itext{this, "F_Itext"};
  rt::TextBox F_InPut{this, "F_InPut"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

  // Whether Accept rewrote the pad stack.
  bool Accepted() const { return accepted_; }

 private:
  void LayOutViaGrid();
  void LoadViaPadStack();
  void ShowViaRow(int32_t row);
  void CommitAirgap();
  void CommitHoleCategory();
  void LimitHoleRowSelection();
  void EditViaCells(int32_t startRow, int32_t column, int32_t endRow);
  void CommitViaCells();
  void EnableGrid(bool enabled);
  void F_Layer_MouseUp();
  void F_Accept_Click();

  bool accepted_ = false;
  int32_t viaNumber_ = 0;
  PadStackRecord record_;
  int32_t holeCategory_ = 0;
  int32_t airGap_ = 0;
  int32_t startRow_ = 1, column_ = 0, endRow_ = 1;
};

// Shows the dialog modally for the main window's current via number; true
// when Accept rewrote the pad stack.
bool ShowViaPadStackDialog();

}  // namespace layed
