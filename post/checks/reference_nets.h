// The reference nets of a poured artwork: POSTRNET switches their heat-relief
// flags for through-hole and surface pads, POSTSNET chooses one of them for
// the connectivity check.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTRNET : public rt::Form {
 public:
  POSTRNET();

  rt::Label LabelLayer{this, "LabelLayer"};
  rt::Label F_Lname{this, "F_Lname"};
  rt::MSGrid F_Player{this, "F_Player"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

  int32_t artwork = 0;  // the artwork edited, from 1

 private:
  void FillGrid();
  void SwitchCell();
  void Accept();
};

// Shows POSTRNET modally over artwork `index` of the list; its flags change
// only when the user accepts.
void ShowReferenceNetsDialog(int32_t index);

class POSTSNET : public rt::Form {
 public:
  POSTSNET();

  rt::ListBox F_RefNets{this, "F_RefNets"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

  int32_t layer = 0;  // the main window's active layer

 private:
  void FillList();
};

// What POSTSNET leaves for its caller: the chosen net (0 for none) and the
// artwork whose reference nets it listed.
struct ReferenceNetChoice {
  int32_t net = 0;
  int32_t artwork = 0;
};
ReferenceNetChoice& ChosenReferenceNet();

// Shows POSTSNET modally for the artwork of `layer`; the net chosen, 0 for none.
int32_t ChooseReferenceNet(int32_t layer);

}  // namespace layps
