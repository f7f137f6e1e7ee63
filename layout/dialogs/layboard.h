// The board size dialog as the main window drives it from the settings: its
// exchange box takes "width,height,unit" and makes a rectangular outline
// centred on the origin, without being shown.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// The editor-wide outline dialog mode the opener sets before loading the
// dialog: 0 rectangle, 1 corners.
int32_t& BoardDialogMode();

class LAYBOARD : public rt::Form {
 public:
  LAYBOARD();

  rt::TextBox F_DefFrmtExchg{this, "F_DefFrmtExchg"};  // hidden exchange box

 private:
  using Corner = std::pair<int32_t, int32_t>;

  void Form_Load();
  void F_DefFrmtExchg_Change();
  void SetRectangleCorners(int32_t width, int32_t height);
  void RecentreCorners();
  void WriteBoardOutline();

  int32_t unit_ = 0;  // 0 inch, 1 millimetre
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t outlineWidth_ = 0;
  int32_t outlineGap_ = 0;
  bool exchanging_ = false;
  // The corners in drawing order, the last repeating the first.
  std::vector<Corner> corners_;
};

}  // namespace layed
