/*
 * Both functions fill the one shared component info record, set its position, hand it to
 * CreateLayoutComponent and then use the id found in it. The library path draws the component at
 * once, while the copy path leaves that to the move.
 */
#include "layout/modes/new_components.h"

#include <string>

#include "frame/error_table.h"
#include "layout/data/component_ops.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr size_t kLongestPrefix = 10;
constexpr int32_t kMoved = 256;

}  // namespace

void CreateComponentFromLibrary(int32_t& error, int32_t kind, int32_t x, int32_t y) {
  ComponentInfoRecord& info = Components().currentComponentInfo;
  info.x = x;
  info.y = y;
  const bool accepted = RunLibraryDialog(kind);
  const EditingWindow& w = WindowHooks();
  // Done before the answer is looked at, so a cancelled dialog restores the view too.
  if (w.restoreViewFromCopy) w.restoreViewFromCopy();
  if (!accepted) {
    error = 1;
    return;
  }
  CreateLayoutComponent(error, info, 1);
  if (error != 0) return;
  DrawComponentInView(info.id);
}

void CopyComponent(int32_t& error, int32_t componentId, int32_t x, int32_t y) {
  ComponentState& s = Components();
  ComponentInfoRecord& info = s.currentComponentInfo;
  LayoutComponentRecord record;
  ReadComponentInfo(componentId, record, info);
  info.x = x;
  info.y = y;
  info.id = 0;
  const std::string prefix = ComponentNamePrefix(info.name.view());
  std::string name;
  // Set ahead so that both early returns below, for a long prefix and for no free name, count as
  // failures.
  error = 1;
  if (prefix.size() > kLongestPrefix) {
    frame::ReportError(22, prefix);
    return;
  }
  if (!NextFreeComponentName(prefix, name)) return;
  info.name = name;
  // Cleared like info.id above, so the copy does not carry the source's gate ids; entry 0 is left
  // alone.
  for (size_t k = 1; k < s.gateInfoList.size(); ++k) s.gateInfoList[k].id = 0;
  CreateLayoutComponent(error, info, 1);
  if (error != 0) {
    info.id = 0;
    return;
  }
  // Not drawn yet: the move of the copy draws it.
  O_Mask(L_Component(info.id), 4, 5);
  N_SetNodeView(1);
  N_MaskCompNodes(info.id, 0, kMoved, kMoved | 1, kMoved, kMoved | 1);
}

}  // namespace layed
