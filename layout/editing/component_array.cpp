// The other members of a component array, made once its first member is
// placed: columns toward larger x, rows toward larger y, each a copy of the
// first with its part, package, rotation and side and a new name of the
// first member's prefix.
#include <cstdint>
#include <string>

#include "layout/data/component_ops.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/editing/mode_operations.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// Makes the member at (x, y); false when its name or the component could
// not be made.
bool MakeMember(const std::string& prefix, int64_t x, int64_t y) {
  ComponentState& s = Components();
  ComponentInfoRecord& info = s.currentComponentInfo;
  info.id = 0;
  info.x = static_cast<int32_t>(x);
  info.y = static_cast<int32_t>(y);
  std::string name;
  if (!NextFreeComponentName(prefix, name)) return false;
  info.name = name;
  for (size_t k = 1; k < s.gateInfoList.size(); ++k) {
    s.gateInfoList[k].id = 0;
    s.gateInfoList[k].gateNumber = static_cast<int32_t>(k);
  }
  int32_t error = 0;
  CreateLayoutComponent(error, info, 1);
  if (error != 0) return false;
  DrawComponentInView(info.id);
  Current().CurrentComponent = info.id;
  DrawStateInViewPort(kMoveComponentState, View().drawFlags);
  return true;
}

}  // namespace

void CreateComponentArray(int32_t& error) {
  error = 0;
  EditingObjects& o = Current();
  ComponentState& s = Components();
  const int32_t first = o.CurrentComponent;
  const int64_t x0 = s.currentComponent.x;
  const int64_t y0 = s.currentComponent.y;
  LayoutComponentRecord record;
  if (!ReadComponentInfo(first, record, s.currentComponentInfo)) {
    error = 1;
    return;
  }
  const std::string prefix = ComponentNamePrefix(s.currentComponentInfo.name.view());
  const LibraryDialogExchange& d = LibraryDialog();
  const ComponentCommandState& c = ComponentCommand();
  const int64_t stepX = static_cast<int64_t>(d.pitchX) + c.ComponentSize[0];
  const int64_t stepY = static_cast<int64_t>(d.pitchY) + c.ComponentSize[1];
  int64_t y = y0;
  for (int32_t row = 1; row <= d.rows && error == 0; ++row) {
    for (int32_t column = row == 1 ? 2 : 1; column <= d.columns; ++column) {
      if (!MakeMember(prefix, x0 + stepX * (column - 1), y)) {
        error = 1;
        break;
      }
    }
    y += stepY;
  }
  o.CurrentComponent = first;
}

}  // namespace layed
