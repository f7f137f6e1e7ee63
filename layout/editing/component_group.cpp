// The group move of components picked one by one or gathered by a box,
// moved by the vector from a picked pin to a point; and the position swap
// of two components.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// Mark bit on a component's object for group membership; GatherBox searches the component map by
// it and MoveGroup clears it from the whole map.
constexpr int32_t kMember = 256;
constexpr int32_t kLocked = 32;
constexpr int32_t kMoveState = 1;

// A locked component refused with its name and a beep.
bool RefusedAsLocked(const std::string& name) {
  // Tests the shared current record, so the component must have been read just before, as Pick
  // does.
  if ((Components().currentComponent.status & kLocked) == 0) return false;
  SetMessage(name + frame::GetMessageText(" Locked", "99855"));
  rt::Beep();
  return true;
}

// A snapshot of the component before it moves; the swap later takes the first component's old
// place from it.
EditingObjects::GroupMember MemberOf(int32_t id, const LayoutComponentRecord& r) {
  return {id, r.status, r.rotation, r.x, r.y};
}

// The component picked at the point, read; its entry in CurrentEntry.
bool Pick(int32_t& error, int32_t x, int32_t y, int32_t entry) {
  EditingObjects& o = Current();
  // The entry goes in as a request and comes back as a result, which is why step 2 of
  // MoveComponentSelection tests CurrentEntry again after the pick.
  o.CurrentEntry = entry;
  PickComponent(error, x, y, o.CurrentComponent, o.CurrentEntry, o.CurrentComponentName);
  return error == 0;
}

// The component moved to the record's place, its traces drawn again.
void Place(int32_t id, const LayoutComponentRecord& r) {
  OpenView();
  EraseComponent(id);
  ListAffectedTraces(0, kMember);
  SetComponentPlacement(id, r);
  RedrawComponent(id);
  CloseView();
}

// Rebuilds the list from the last box. A locked component is left off the list without a message
// but keeps its mark, and the selection step becomes 1 only if some component was taken.
void GatherBox(int32_t& error) {
  EditingObjects& o = Current();
  const CommandFlags& c = Command();
  o.ComponentGroupList.clear();
  Picks().blockRectangle = c.LastBox;
  SelectComponentsInRect(error, c.AnchorPoint[0], c.AnchorPoint[1], c.BoxDiagonal);
  if (error != 0) return;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, kMember, kMember); id != 0;
       id = OM_SearchMask(map, cursor, kMember, kMember)) {
    int32_t readError = 0;
    std::string name;
    ReadComponentRecord(readError, 1, id, name);
    if (readError != 0 || (Components().currentComponent.status & kLocked) != 0) continue;
    o.ComponentGroupList.push_back(MemberOf(id, Components().currentComponent));
    o.ComponentSelectionStep = 1;
  }
}

// A pick adds the component, or drops it when it is a member already.
void PickMember(int32_t& error, int32_t x, int32_t y) {
  EditingObjects& o = Current();
  if (!Pick(error, x, y, 1)) return;
  const int32_t id = o.CurrentComponent;
  if ((O_GetStatus(L_Component(id)) & kMember) != 0) {
    O_Mask(L_Component(id), 0, kMember);
    auto& list = o.ComponentGroupList;
    const auto member = std::find_if(list.begin(), list.end(), [id](const auto& m) { return m.id == id; });
    // A marked component may be absent from the list, as when GatherBox skipped it for being
    // locked; the pick then goes on to the lock test below instead of counting as a removal.
    if (member != list.end()) {
      list.erase(member);
      return;
    }
  }
  if (RefusedAsLocked(o.CurrentComponentName)) {
    error = 1;
    return;
  }
  O_Mask(L_Component(id), kMember, kMember);
  o.ComponentGroupList.push_back(MemberOf(id, Components().currentComponent));
  o.ComponentSelectionStep = 1;
}

void MoveGroup() {
  EditingObjects& o = Current();
  o.SelectionVectorStarted = 0;
  o.ComponentSelectionStep = 0;
  OM_MaskAll(DB_LayCompMap(), 0, kMember);
  // One vector serves the whole group: base (100, 200) and end (400, 150) give dx = 300 and dy =
  // -50, so a member at (1000, 1000) lands at (1300, 950).
  const int32_t dx = o.SelectionVectorEnd[0] - o.SelectionVectorBase[0];
  const int32_t dy = o.SelectionVectorEnd[1] - o.SelectionVectorBase[1];
  std::vector<int32_t> members;
  for (const EditingObjects::GroupMember& m : o.ComponentGroupList) members.push_back(m.id);
  // Must be read before the first Place call, while the pins are still at their old positions,
  // because DeleteLostTearDrops works from these ends afterwards.
  const std::vector<TearDropEnd> ends = ReadComponentTearDropEnds(members);
  for (const EditingObjects::GroupMember& m : o.ComponentGroupList) {
    o.CurrentComponent = m.id;
    int32_t error = 0;
    ReadComponentRecord(error, 1, m.id, o.CurrentComponentName);
    // A member that can't be read is passed over and the rest still move.
    if (error != 0) continue;
    // The shift is applied to a copy of the record read just now, not to the snapshot in the list,
    // so the component's other fields are kept as they are.
    LayoutComponentRecord r = Components().currentComponent;
    r.x += dx;
    r.y += dy;
    DrawStateInViewPort(kMoveState, 6);
    Place(m.id, r);
    DrawStateInViewPort(kMoveState, View().drawFlags);
  }
  // The drops of the pins' segments the move stretched go.
  OpenView();
  // Done once after the loop, since the ends were gathered for all members together and a trace
  // may join two of them.
  DeleteLostTearDrops(ends);
  CloseView();
}

}  // namespace

// The caller passes the step to run: 0 gathers by box, 1 toggles one component, 2 takes the base
// pin and advances to step 3, and 3 moves the group. SelectionVectorEnd must hold the target point
// before step 3 is run.
void MoveComponentSelection(int32_t& error, int32_t step, int32_t x, int32_t y) {
  error = 0;
  EditingObjects& o = Current();
  switch (step) {
    case 0: GatherBox(error); return;
    case 1: PickMember(error, x, y); return;
    case 2:
      // Without a picked entry the step stays as it is, so the base pin can be picked again.
      if (!Pick(error, x, y, 1) || o.CurrentEntry <= 0) return;
      o.SelectionVectorBase = {Components().pickPointCopy[0], Components().pickPointCopy[1]};
      o.ComponentSelectionStep = 3;
      return;
    case 3: MoveGroup(); return;
    default: return;
  }
}

// Step 0 takes the current component as the first of the pair, so its record must already be in
// Components().currentComponent; step 1 picks the second and exchanges the places.
void SwapComponentPositions(int32_t& error, int32_t step, int32_t x, int32_t y) {
  error = 0;
  EditingObjects& o = Current();
  if (step == 0) {
    o.ComponentGroupList = {MemberOf(o.CurrentComponent, Components().currentComponent)};
    o.SelectionVectorStarted = -1;
    o.ComponentSelectionStep = 4;
    return;
  }
  if (step != 1 || !Pick(error, x, y, 1) || o.ComponentGroupList.empty()) return;
  if (RefusedAsLocked(o.CurrentComponentName)) {
    error = 1;
    return;
  }
  o.SelectionVectorStarted = 0;
  o.ComponentSelectionStep = 0;
  const EditingObjects::GroupMember first = o.ComponentGroupList.front();
  const int32_t second = o.CurrentComponent;
  // Picking the first component again ends the command with nothing moved, as the step was already
  // reset above.
  if (second == first.id) return;
  // Each keeps its own side and rotation at the other's place.
  const LayoutComponentRecord other = Components().savedComponent;
  LayoutComponentRecord moved;
  // Leaves before anything is erased when the first component can't be read.
  if (L_ReadComponent(first.id, moved) == 0) return;
  const std::vector<TearDropEnd> ends = ReadComponentTearDropEnds({first.id, second});
  OpenView();
  EraseComponent(second);
  EraseComponent(first.id);
  ListAffectedTraces(0, kMember);
  // With the first at (0, 0) and the second at (500, 300), moved takes (500, 300) and back takes
  // (0, 0).
  moved.x = other.x;
  moved.y = other.y;
  SetComponentPlacement(first.id, moved);
  LayoutComponentRecord back = other;
  // The first component's old place comes from the step 0 snapshot, because moved has already been
  // given the other's coordinates.
  back.x = first.x;
  back.y = first.y;
  SetComponentPlacement(second, back);
  RedrawComponent(second);
  RedrawComponent(first.id);
  DeleteLostTearDrops(ends);
  CloseView();
}

}  // namespace layed
