/*
 * Shows one pair of option buttons for each of four patterns on two board sides and maps each pair
 * to a flag in PlacementNoRotateFlags. One index from 0 to 7 runs through the names, frames,
 * button pairs and flags alike, component side first. ShowFlags sets the buttons from the flags,
 * and Com_OK_Click turns them back into flags. There is no working copy: until Accept the choice
 * lives only in the buttons.
 */
#include "layout/automation/dialogs/pllgpara.h"

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "layout/automation/placement_settings.h"

namespace layed {

namespace {

// Entry k belongs to pattern k % 4 + 1, so k = 5 is pattern 2 of the solder side, "F_SGrid2". The
// option names below follow the same order.
constexpr const char* kGridNames[8] = {"F_CGrid1", "F_CGrid2", "F_CGrid3", "F_CGrid4",
                                       "F_SGrid1", "F_SGrid2", "F_SGrid3", "F_SGrid4"};
constexpr const char* kOptionNames[8] = {"O_CG1", "O_CG2", "O_CG3", "O_CG4",
                                         "O_SG1", "O_SG2", "O_SG3", "O_SG4"};
// The pattern frames' captions and message numbers, patterns 1 to 4.
constexpr const char* kPatternCaptions[4][2] = {{"Pattern # 1 : ", "991021"},
                                                {"Pattern # 2 : ", "991023"},
                                                {"Pattern # 3 : ", "991025"},
                                                {"Pattern # 4 : ", "14173"}};

}  // namespace

// Each level takes the address of its parent: side frames, then pattern frames, then button pairs.
// Members are built in the order the class declares them, so that order must stay as it is. The
// pattern frames carry the side as their index, 0 or 1, which is why entries 4 to 7 are reached
// with (1).
PLLGPARA::PLLGPARA()
    : rt::Form("PLLGPARA"),
      F_Grid{{{&F_CompSide(0), kGridNames[0], 0, 0},
              {&F_CompSide(0), kGridNames[1], 0, 0},
              {&F_CompSide(0), kGridNames[2], 0, 0},
              {&F_CompSide(0), kGridNames[3], 0, 0},
              {&F_SoldSide(1), kGridNames[4], 1, 1},
              {&F_SoldSide(1), kGridNames[5], 1, 1},
              {&F_SoldSide(1), kGridNames[6], 1, 1},
              {&F_SoldSide(1), kGridNames[7], 1, 1}}},
      O_Rotate{{{&F_Grid[0](0), kOptionNames[0], 0, 1},
                {&F_Grid[1](0), kOptionNames[1], 0, 1},
                {&F_Grid[2](0), kOptionNames[2], 0, 1},
                {&F_Grid[3](0), kOptionNames[3], 0, 1},
                {&F_Grid[4](1), kOptionNames[4], 0, 1},
                {&F_Grid[5](1), kOptionNames[5], 0, 1},
                {&F_Grid[6](1), kOptionNames[6], 0, 1},
                {&F_Grid[7](1), kOptionNames[7], 0, 1}}} {
  SetCaption("Global Pattern Parameters");
  SetTag("99721");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 6000, 4200);
  frame::PlaceControls({
      {F_CompSide(0), "Component side", "1478", 120, 120, 2760, 3360},
      {F_SoldSide(1), "Solder side", "991236", 3000, 120, 2760, 3360},
      {Com_OK, "Accept", "99177", 2880, 3600, 1300, 375},
      {Command2, "Cancel", "99388", 4440, 3600, 1300, 375},
  });
  for (size_t k = 0; k < 8; ++k) {
    // The four frames of a side start at 240, 1020, 1800 and 2580. At a height of 720 that leaves
    // 60 between them, and the last ends at 3300, inside the side frame's 3360.
    const int32_t top = 240 + static_cast<int32_t>(k % 4) * 780;
    frame::PlaceControls({
        {F_Grid[k](k < 4 ? 0 : 1), kPatternCaptions[k % 4][0], kPatternCaptions[k % 4][1], 120, top, 2520,
         720},
        {O_Rotate[k](0), "Rotate", "991114", 120, 300, 1100, 255},
        {O_Rotate[k](1), "No rotate", "99944", 1300, 300, 1100, 255},
    });
  }
  Command2.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [] {}, [this] { ShowFlags(); });
  Com_OK.Click.connect([this] { Com_OK_Click(); });
  Command2.Click.connect([this] { Hide(); });
}

void PLLGPARA::ShowFlags() {
  // The flag means "do not rotate", so nonzero picks button 1 and zero picks button 0, "Rotate".
  for (size_t k = 0; k < 8; ++k) O_Rotate[k](PlacementNoRotateFlags()[k] != 0 ? 1 : 0).SetValue(true);
}

void PLLGPARA::Com_OK_Click() {
  // The reverse mapping reads only the "Rotate" button: set gives 0, otherwise 1. A flag that held
  // another nonzero value therefore comes back as 1.
  for (size_t k = 0; k < 8; ++k) PlacementNoRotateFlags()[k] = O_Rotate[k](0).Value() ? 0 : 1;
  Hide();
}

void ShowPatternRotationDialog() {
  PLLGPARA form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
