// The Define Artworks dialog: artworks made by choosing layers, their object
// classes switched by double clicks in the grid, deleted, and the list
// stored in the design on Close and Execute.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTGBRA : public rt::Form {
 public:
  POSTGBRA();

  rt::Frame FrameLayers{this, "FrameLayers"};
  rt::ListBox F_Layer{&FrameLayers, "F_Layer"};
  rt::Frame FrameArtworks{this, "FrameArtworks"};
  rt::MSGrid F_Player{&FrameArtworks, "F_Player"};
  rt::CommandButton F_Delete{this, "F_Delete"};
  rt::Label LabelHint{this, "LabelHint"};
  rt::CommandButton F_Exe{this, "F_Exe"};
  rt::CommandButton F_Return{this, "F_Return"};

  void FillArtworkGrid();
  void FillArtworkRow(int32_t index, bool add);
  void SelectArtworkRow(int32_t row, int32_t column);

 private:
  void SetUpGrid();
  void ChooseLayer(int32_t layer);
  void ChangeParameter();
  void DeleteArtwork();
  void ScrollTo(int32_t row);

  int32_t visibleRows_ = 1;
};

// Whether the dialog shows its Execute button (set by the opener).
bool& ArtworkDialogExecute();
// The layer of the artwork selected last, -1 with none.
int32_t& SelectedArtworkLayer();
// Gerber > Define Artworks: the dialog with Execute, shown modally.
void DefineArtworks();

}  // namespace layps
