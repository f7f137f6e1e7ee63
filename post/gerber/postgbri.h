// The Apertures and Sizes dialog: the apertures of an artwork display file
// with their D-codes, sizes and use counts, the image's size and offset,
// sizes changed by double clicks and written back into the file's aperture
// sections by Update.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTGBRI : public rt::Form {
 public:
  POSTGBRI();

  rt::Label LabelHint{this, "LabelHint"};
  rt::ControlArray<rt::Frame> FrameApertures{this, "FrameApertures", 0, 2};
  rt::Frame FrameSizes{this, "FrameSizes"};
  rt::ControlArray<rt::MSGrid> F_Uapts{this, "F_Uapts", 0, 2};
  rt::MSGrid F_Usizes{&FrameSizes, "F_Usizes"};
  rt::Label LabelX{&FrameSizes, "LabelX"};
  rt::Label LabelY{&FrameSizes, "LabelY"};
  rt::CommandButton F_Supdate{this, "F_Supdate"};
  rt::CommandButton F_SReturn{this, "F_SReturn"};

  // The file's apertures and sizes read into the grids.
  void ShowArtFile();

 private:
  void SetUpGrids();
  void WriteApertureRow(int32_t kind, int32_t row);
  void SelectApertureRow(int32_t kind);
  void ChangeApertureSize(int32_t kind);
  void UpdateArtFile();

  bool firstActivation_ = true;
};

// The display file the dialog shows; set by the opener.
std::string& ApertureDialogPath();
// The Gerber viewer's Info: the dialog on `path`, shown modally when the
// file's header can be read.
void ShowApertureDialog(const std::string& path);

}  // namespace layps
