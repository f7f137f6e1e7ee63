/*
 * Turns the pins in the shared node list into nodes of a net, which is made first when the caller
 * passes 0, and writes the net dialog's answer back to the kernel net. The dialog's name and flags
 * travel through NetsMode() and NetEdit(), so both must be current before either routine reads
 * them. A net made from pins picked in the view goes through both routines in one call.
 */
#include "layout/modes/net_creation.h"

#include "frame/error_table.h"
#include "layout/data/net_deletion.h"
#include "layout/data/net_highlight.h"
#include "layout/data/net_text.h"
#include "layout/data/nets.h"
#include "layout/editing/command_state.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/nets_mode.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kBusMember = 8;
constexpr int32_t kNamedNet = 4;
// Covers bits 1, 2, 4 and 8, so O_Mask leaves the higher status bits of the net alone.
constexpr int32_t kNetFlags = 15;
constexpr int32_t kExistingNet = 0;

void RestoreDrawing() {
  N_SetNodeView(0);
  G_SetDrawMode(0);
}

}  // namespace

void CreateNetFromPickedPins(int32_t& error, int32_t checkFlag, int32_t& net, std::string& name,
                             NetRecord& record) {
  error = 0;
  Command().CommandState = 0;
  if (checkFlag != 0) {
    ParseNetText(error);
    if (error != 0) {
      RestoreDrawing();
      return;
    }
    // The name last accepted: a faulty text reopens the dialog, where the
    // name may be changed too.
    name = NetsMode().currentNetName;
  }
  const bool created = net == 0;
  if (created) {
    // Only an answer given for this net classes it; pins picked in the view
    // get their classes when the dialog below is answered.
    net = N_CreateNet(0, checkFlag != 0 ? NetEdit().flags : 0, name.c_str());
    if (net == 0) {
      frame::ReportError(35, name);
      error = 1;
      RestoreDrawing();
      return;
    }
  }
  const NetBuffers& nets = NetData();
  // Pins start at entry 1. A refused pin is reported and skipped, and error stays 0.
  for (size_t i = 1; i < nets.nodeList.size(); ++i) {
    const NodeRecord& pin = nets.nodeList[i];
    int32_t free = 1, owner = 0, node = 0;
    std::string ownerName;
    FindPinNet(free, KRN_VIEW_LAYOUT, pin.layoutComponentId, pin.layoutEntry, owner, ownerName, node);
    if (free == 0) {
      frame::ReportError(31, ownerName);
      continue;
    }
    int32_t nodeError = 0;
    CreatePinNode(nodeError, pin.layoutComponentId, pin.layoutEntry, net, node);
  }
  if (N_ReadNet(net, record) != 0 && record.nodeCount > 0) {
    OpenView();
    HighlightNet(net);
    CloseView();
    if (created && checkFlag == 0) {
      int32_t scratch = 0;
      BuildNetText(net, scratch, record);
      NetsMode().currentNetName = name;
      NetEdit().netId = net;
      NetEdit().netFlags = record.status;
      ShowNetTextForm(1, kExistingNet, 0, static_cast<int32_t>(NetData().netText.size()));
      // Flags of 0 mean no answer to apply: the net keeps the name and class it was created with.
      if (NetEdit().flags != 0) {
        name = NetsMode().currentNetName;
        int32_t applyError = 0;
        ApplyNetFormResult(applyError, net, name, record);
      }
    }
  } else {
    bool deleted = false;
    DeleteNetIfEmpty(net, deleted);
    if (deleted) net = 0;
  }
  RestoreDrawing();
}

void ApplyNetFormResult(int32_t& error, int32_t net, std::string& name, NetRecord& record) {
  const int32_t handle = N_Net(net);
  // A refused name (empty or another net's) leaves the net's name.
  if (name.empty() || O_Rename(handle, name.c_str()) == 0) name = O_GetName(handle) ? O_GetName(handle) : "";
  // The bus bit comes from the old status and bit 1 is forced on: flags 4 on a status of 8 give 4
  // | 8 | 1 = 13.
  record.status = NetEdit().flags | (record.status & kBusMember) | 1;
  O_Mask(handle, record.status, kNetFlags);
  // Cleared only after the rename, so the kernel net still has its name while the texts are
  // renewed with an empty one.
  if ((record.status & kNamedNet) == 0) name.clear();
  RenewNetTexts(error, 0, net, name);
  RestoreDrawing();
}

}  // namespace layed
