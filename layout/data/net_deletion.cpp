#include "layout/data/net_deletion.h"

#include <string>

#include "layout/data/board.h"
#include "layout/data/items.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kMemberLabel = 8;
constexpr int32_t kRenewed = 256;

bool HasLinkedItems(int32_t symbolOffset, int32_t netId) {
  return IA_SearchMaskLink(S_SymbolItemArray(SpecialSymbolId(symbolOffset)), 1, 1, netId) >= 1;
}

bool IsEmptyNet(int32_t netId) {
  NetRecord net;
  if (N_ReadNet(netId, net) != 1) return false;
  return net.nodeCount == 0 && B_FindNetPage(0, netId, -1) < 1 && T_FindNet(netId) < 1 &&
         !HasLinkedItems(kCopperOffset, netId) && !HasLinkedItems(kAirgapMaskOffset, netId);
}

// Re-makes the member labels of one wire with `label` as text and link
// `position`.
void RenumberWireLabels(int32_t wire, int32_t position, const std::string& label) {
  const int32_t texts = B_BranchTextArray(wire);
  if (texts == 0) return;
  for (int32_t k = OA_SearchMask(texts, 1, kMemberLabel); k != 0; k = OA_SearchMask(texts, 1, kMemberLabel)) {
    ItemRecord& r = CurrentItem();
    if (I_ReadItem(OA_Object(texts, k), r) != 1) break;
    // The new label is made before the old one goes, so that a refusal
    // loses no label.
    const int32_t item =
        I_MakeText(r.x, r.y, r.rotation, r.shape1, r.shape2, label.c_str(), kRenewed, r.layerByte, r.width);
    if (item == 0) break;
    I_ChangeItemLink(item, position);
    OA_Delete(texts, k);
    OA_Add(texts, item);
  }
  for (int32_t k = OA_SearchMask(texts, 1, kRenewed); k != 0; k = OA_SearchMask(texts, k + 1, kRenewed))
    O_Mask(OA_Object(texts, k), kMemberLabel | 1, kRenewed | kMemberLabel | 1);
}

}  // namespace

void DeleteNetIfEmpty(int32_t netId, bool& deleted) {
  deleted = false;
  if (netId == 0 || !IsEmptyNet(netId)) return;
  int32_t index = 0;
  const int32_t bus = N_FindBusMember(netId, index);
  if (bus != 0) {
    N_DeleteBusMember(bus, index);
    RenumberBusMemberTexts(bus);
  }
  deleted = OM_Delete(DB_NetMap(), netId) != 0;
}

void RenumberBusMemberTexts(int32_t busId) {
  BusRecord bus;
  if (N_ReadBus(busId, bus) != 1) return;
  for (int32_t i = 1; i <= bus.memberCount; ++i) {
    const int32_t net = N_ReadBusMember(busId, i - 1);
    if (net == 0) continue;
    int32_t cursor = OM_GetFirst(DB_BranchMap());
    for (int32_t wire = B_SearchNetPage(cursor, 0, net, -1); wire != 0;
         wire = B_SearchNetPage(cursor, 0, net, -1))
      RenumberWireLabels(wire, i, std::to_string(i - 1));
  }
}

}  // namespace layed
