// "Board Size": the board outline as a rectangle centred on the origin, as
// corners added by relative steps, or imported from a DXF drawing; a
// preview of the outline in the work area. Accept replaces the outline.
// The main window also drives it unseen through its exchange box
// ("width,height,unit") to make the default board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/dialogs/board_corners.h"
#include "layout/dialogs/dxf_outline.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// The editor-wide outline dialog mode the opener sets before loading the
// dialog: 0 rectangle, 1 corners.
int32_t& BoardDialogMode();

class LAYBOARD : public rt::Form {
 public:
  LAYBOARD();

  rt::Frame F_ModeFrame{this, "F_ModeFrame"};
  rt::ControlArray<rt::OptionButton> F_Mcunit{&F_ModeFrame, "F_Mcunit", 0, 1};
  rt::Label F_Xmode{&F_ModeFrame, "F_Xmode"};
  rt::Label F_Ymode{&F_ModeFrame, "F_Ymode"};
  rt::TextBox F_Xvalue{&F_ModeFrame, "F_Xvalue"};
  rt::TextBox F_Yvalue{&F_ModeFrame, "F_Yvalue"};
  rt::CommandButton F_Confirm{&F_ModeFrame, "F_Confirm"};
  rt::CommandButton F_Delete{&F_ModeFrame, "F_Delete"};
  rt::PictureBox ViewPicture{this, "ViewPicture"};
  rt::Label Label5{this, "Label5"};
  rt::TextBox F_Tgap{this, "F_Tgap"};
  rt::Label Label4{this, "Label4"};
  rt::ComboBox F_Tsizes{this, "F_Tsizes"};
  rt::CommandButton F_DXFimport{this, "F_DXFimport"};
  rt::CommonDialog F_DXFselect{this, "F_DXFselect"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::TextBox F_DefFrmtExchg{this, "F_DefFrmtExchg"};  // hidden exchange box

  // The corner list: corners in drawing order, the last repeating the first.
  const std::vector<Corner>& Corners() const { return corners_; }

 private:
  void InitBoardDialog();
  void SetBoardDialogMode();
  void SetUnit(int32_t unit);
  std::string ShowLength(int32_t value) const;
  double ReadLength(const std::string& text, int32_t stored) const;
  void ShowCornerValues();
  void ReadCornerValues();
  void F_Confirm_Click();
  void F_Delete_Click();
  void SetRectangleCorners(int32_t width, int32_t height);
  void InsertCornerByDelta(int32_t dx, int32_t dy);
  void FillWidthList();
  void ReadOutlineWidth();
  void ShowOutlineGap();
  void ReadOutlineGap();
  void WriteBoardOutline();
  void ImportDxfOutline();
  void ViewPicture_Paint();
  void F_DefFrmtExchg_Change();

  int32_t unit_ = 0;  // 0 inch, 1 millimetre
  int32_t width_ = 0, height_ = 0;
  int32_t dx_ = 0, dy_ = 0;
  int32_t outlineWidth_ = 0;
  int32_t outlineGap_ = 0;
  bool valuesEdited_ = false, widthEdited_ = false, gapEdited_ = false;
  bool exchanging_ = false;
  int32_t previewScale_ = 2540;
  std::vector<Corner> corners_;
  // After a DXF import: its arcs and its database units per drawing unit.
  bool dxfMode_ = false;
  bool dxfFailed_ = false;  // a circle or a size error: not to be written
  std::vector<OutlineArc> dxfArcs_;
  double dxfScale_ = 0;
};

}  // namespace layed
