// The clearance error list LAYERLST: the markers of the ticked error types
// with layer and position; Redraw hands the chosen one to the main window.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// The list's result, read by the main window after ShowLayerList.
struct ErrorListResult {
  // Entry k (from 0) has its point at index k + 1; index 0 belongs to none.
  std::vector<std::pair<int32_t, int32_t>> ErrorListPoints{{0, 0}};
  int32_t ErrorPointChosen = 0;  // -1: closed by Redraw with an entry selected
  std::pair<int32_t, int32_t> ErrorPoint{0, 0};
};
ErrorListResult& ErrorList();

class LAYERLST : public rt::Form {
 public:
  LAYERLST();

  rt::ListBox F_List{this, "F_List"};
  rt::CommandButton F_Redraw{this, "F_Redraw"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

 private:
  void FillErrorList();
  void Close(bool takeSelection);
};

// Shows LAYERLST modally, counted in the published application state; the
// choice is left in ErrorList().
void ShowLayerList();

}  // namespace layed
