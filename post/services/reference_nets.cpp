// The reference nets of an artwork kept in step with the design's copper
// pour areas.
#include <algorithm>
#include <vector>

#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/artworks.h"

namespace layps {

namespace {
constexpr int32_t kPourItems = 88;
constexpr int32_t kNewNetMark = 256;

bool IsOnLayer(int32_t item, int32_t layer, ItemRecord& r) {
  return I_ReadItem(item, r) != 0 && (r.layerByte & 31) == layer;
}
}  // namespace

void SyncReferenceNets(int32_t pourSymbol, ArtworkRecord& artwork) {
  artwork.copperPourAreas = 0;
  const int32_t netMap = DB_NetMap();
  const int32_t items = S_SymbolItemArray(pourSymbol);
  // A damaged count never reaches past the rows.
  const int32_t count = std::clamp(artwork.referenceNetCount, 0, 16);
  std::vector<ReferenceNetEntry> kept;
  std::vector<std::string> keptNames;
  for (int32_t j = 1; j <= count; ++j) {
    const ReferenceNetEntry& row = artwork.referenceNets[static_cast<size_t>(j)];
    const std::string name = rt::Trim(row.netName);
    const int32_t net = name.empty() ? 0 : OM_FindName(netMap, name.c_str());
    if (net < 1 || items == 0) continue;
    const int32_t index = IA_SearchMaskLink(items, 1, kPourItems, net);
    ItemRecord r;
    if (index == 0 || !IsOnLayer(OA_Object(items, index), artwork.layer, r)) continue;
    if (static_cast<int32_t>(kept.size()) == kStoredReferenceNets) continue;
    kept.push_back(row);
    keptNames.push_back(name);
  }
  OM_MaskAll(netMap, 0, kNewNetMark);
  for (int32_t i = items == 0 ? 0 : OA_SearchMask(items, 1, kPourItems); i != 0;
       i = OA_SearchMask(items, i + 1, kPourItems)) {
    ItemRecord r;
    if (!IsOnLayer(OA_Object(items, i), artwork.layer, r) || N_Net(r.link) == 0) continue;
    NetRecord net;
    if (N_ReadNet(r.link, net) == 0) continue;
    const std::string name = rt::Trim(frame::ReadCString(net.name));
    if (std::find(keptNames.begin(), keptNames.end(), name) == keptNames.end()) {
      O_Mask(N_Net(r.link), kNewNetMark, kNewNetMark);
    }
  }
  int32_t k = 0;
  for (const ReferenceNetEntry& row : kept) artwork.referenceNets[static_cast<size_t>(++k)] = row;
  int32_t cursor = OM_GetFirst(netMap);
  while (k < kStoredReferenceNets) {
    const int32_t net = OM_SearchMask(netMap, cursor, kNewNetMark, kNewNetMark);
    if (net == 0) break;
    NetRecord r;
    if (N_ReadNet(net, r) == 0) continue;
    artwork.referenceNets[static_cast<size_t>(++k)] = {-1, -1, rt::PadField(frame::ReadCString(r.name), 15)};
  }
  artwork.referenceNetCount = k;
  // Rows past the count hold nothing, so a stored record says no more than
  // its used rows.
  for (int32_t j = k + 1; j <= 16; ++j) artwork.referenceNets[static_cast<size_t>(j)] = ReferenceNetEntry{};
  if (k > 0) artwork.copperPourAreas = -1;
  OM_MaskAll(netMap, 0, kNewNetMark);
}

}  // namespace layps
