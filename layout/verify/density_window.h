// What the two density graph windows share (LAYDSTA actual, LAYDSTT
// theoretical): the controls, the view of the board with the coloured cells,
// the outline and the optional bar graph and components, mouse and keyboard,
// resizing, and the two hidden mailboxes through which the main window and
// the setup dialog drive them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "layout/verify/density_grid.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// -1 while the window is loaded and set up; index 0 theoretical, 1 actual.
int32_t& DensityWindowOpen(int32_t index);

class DensityWindow : public rt::Form {
 public:
  DensityWindow(std::string name, int32_t index);

  rt::PictureBox ViewPicture{this, "ViewPicture"};
  rt::Frame F_SetPan{this, "F_SetPan"};
  rt::CheckBox F_BarGraph{&F_SetPan, "F_BarGraph"};
  rt::CheckBox F_DispComp{&F_SetPan, "F_DispComp"};
  rt::CommandButton F_Compute{&F_SetPan, "F_Compute"};
  rt::CommandButton F_Redraw{&F_SetPan, "F_Redraw"};
  rt::CommandButton F_Close{&F_SetPan, "F_Close"};
  rt::ControlArray<rt::SSRibbon> F_ShowCell{&F_SetPan, "F_ShowCell", 0, 2};
  rt::ControlArray<rt::Label> Label3{&F_SetPan, "Label3", 0, 9};
  // The cell-size buttons' pictures: cells 4, 2 and 1 times a trace's width.
  rt::PictureClip P_OST{this, "P_OST"};
  rt::TextBox F_Draw{this, "F_Draw"};
  rt::TextBox F_InPut{this, "F_InPut"};

  const DensityGrid& Grid() const { return grid_; }
  int32_t Scale() const { return scale_; }
  std::array<int32_t, 2> Centre() const { return {centreX_, centreY_}; }
  // Database units per pixel, at least 100 and at most 2,540,000.
  void StepDensityZoom(int32_t direction);
  // Mode 1 with the bar graph (three times the fitting scale, more when the
  // bars need it, about the board's centre), mode 2 without (the board
  // fitted).
  void FitDensityView(int32_t mode);

 protected:
  // Builds the graph's inputs (window load and Compute).
  virtual void ResetGraph() = 0;
  // Sets the grid's inputs for a compute request.
  virtual void PrepareCompute() = 0;
  virtual const std::vector<DensitySegment>& Segments() = 0;
  // The cell-size button that became pressed.
  virtual void CellSizePressed(int32_t button) = 0;
  // Whether a left click sets the next keyboard zoom's centre.
  virtual bool ClickSetsZoomCentre() const = 0;
  // What Compute does before the inputs are rebuilt.
  virtual void BeforeRecompute() {}

  // "COMP": the grid computed from the segments, the view repainted.
  void ComputeGraph();
  // Compute: the inputs rebuilt, then the largest cells computed.
  void RecomputeFromStart();
  int32_t noPaint_ = -1;
  DensityGrid grid_;

 private:
  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int16_t key, int16_t shift);
  void ViewPicture_Paint();
  void ViewPicture_MouseMove(float x, float y);
  void ViewPicture_MouseUp(int16_t button, float x, float y);
  void F_InPut_Change();
  void F_DispComp_Click();
  void Redraw();
  void OpenDensityView();
  void CloseDensityView();
  bool PointerToBoard(float x, float y, int32_t& bx, int32_t& by);
  void DrawDensityCells();
  void DrawDensityBars();
  void DrawOutlineMarks();
  void DrawComponents();

  int32_t index_;
  int32_t firstResize_ = -1;
  double minHeight_ = 0, minWidth_ = 0;
  int32_t scale_ = 2540;
  int32_t centreX_ = 0, centreY_ = 0;
  int32_t lastX_ = 0, lastY_ = 0;
  int32_t openContexts_ = 0;
  bool keyBusy_ = false;
};

}  // namespace layed
