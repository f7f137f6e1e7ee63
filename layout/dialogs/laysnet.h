// The net across schematic pages: thumbnails of up to four of the net's
// pages (wires, the net's components and its ratsnest), the node lines page
// by page, a line's schematic pin centred on its page, and on closing the
// point to pan the layout view to.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYSNET : public rt::Form {
 public:
  LAYSNET();

  rt::ControlArray<rt::PictureBox> ViewPicture{this, "ViewPicture", 0, 3};
  rt::ControlArray<rt::Label> F_PgNam{this, "F_PgNam", 0, 3};
  rt::ListBox F_PageList{this, "F_PageList"};
  rt::PictureBox F_SetPan{this, "F_SetPan"};
  rt::ComboBox ZoomCombo{&F_SetPan, "ZoomCombo"};
  rt::ComboBox F_PageName{&F_SetPan, "F_PageName"};
  rt::CommandButton F_Redraw{&F_SetPan, "F_Redraw"};
  rt::CheckBox F_Pan{&F_SetPan, "F_Pan"};
  rt::CommandButton F_Close{&F_SetPan, "F_Close"};

  // The shown pages (1-based) and the thumbnails' zoom of a page.
  int32_t FirstShown() const;
  int32_t LastShown() const;
  int32_t PageZoom(int32_t page) const;
  // The centre of page p (1-based): x and y negated.
  std::array<int32_t, 2> PageCentre(int32_t page) const;
  // Columns and rows of the current view's thumbnails.
  std::array<int32_t, 2> Grid() const;

 private:
  void Form_Load();
  void Form_Unload();
  void Form_Resize();
  void Form_KeyDown(int16_t& key, int16_t shift);
  void ChoosePage();
  void LayOutThumbnails();
  void ArrangeThumbnails();
  void FitPage(int32_t page, int32_t thumbnail);
  void DrawThumbnail(int32_t thumbnail);
  void RepaintShown();
  void FillPageList(const std::string& text);
  void ChooseLine();
  void FindPageLine(int32_t thumbnail);
  void FillZoomBox();
  void ShowZoom();
  void ApplyZoom();
  bool ToBoardPoint(int32_t thumbnail, float x, float y, std::array<int32_t, 2>& point);
  void MouseReleased(int32_t thumbnail, int16_t button, float x, float y);
  void F_Close_Click();
  int32_t& CurrentZoom();
  bool OpenContext(int32_t thumbnail, int32_t page);

  bool loading_ = false;
  bool firstResize_ = false;
  bool zoomEdited_ = false;
  bool singleView_ = false;
  std::array<int32_t, 2> multiGrid_{1, 1};
  int32_t savedPage_ = 0;
  float minWidth_ = 0, minHeight_ = 0;
  std::string layoutNode_, schematicNode_;
};

// Shows the window modally through the dialog routines.
void ShowNetPageWindow();

}  // namespace layed
