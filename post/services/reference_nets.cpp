// The reference nets of an artwork kept in step with the design's copper
// pour areas.
#include <algorithm>
#include <string>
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

std::string NetName(int32_t net) {
  NetRecord r;
  return N_ReadNet(net, r) != 0 ? rt::Trim(frame::ReadCString(r.name)) : std::string();
}

// A row's name: the net's whole name, blank-padded to the stored length.
std::string RowName(const std::string& name) {
  return name.size() < kStoredNetNameLength ? rt::PadField(name, kStoredNetNameLength) : name;
}

// Whether one of the net's pour items lies on the layer: a net pouring on
// both sides is a reference net of both sides' artworks, and keeps the
// flags its rows there were given.
bool PoursOnLayer(int32_t items, int32_t net, int32_t layer) {
  if (net < 1 || items == 0) return false;
  ItemRecord r;
  for (int32_t i = IA_SearchMaskLink(items, 1, kPourItems, net); i >= 1;
       i = IA_SearchMaskLink(items, i + 1, kPourItems, net))
    if (IsOnLayer(OA_Object(items, i), layer, r)) return true;
  return false;
}

// The net a row's trimmed name stands for: the net of that name; else, for
// a longer name the stored record cut, the one net pouring on the layer
// that no row before took whose name begins so and, where the row kept
// one, has its tag. 0 for none, and where several nets answer, which one
// the row meant is not known.
int32_t RowNet(const std::string& name, int32_t tag, int32_t items, int32_t layer,
               const std::vector<int32_t>& taken) {
  if (name.empty()) return 0;
  const int32_t netMap = DB_NetMap();
  // A row with a tag stood for a longer name than its own.
  const int32_t named = tag == 0 ? OM_FindName(netMap, name.c_str()) : 0;
  if (named > 0) return named;
  int32_t found = 0;
  int32_t cursor = OM_GetFirst(netMap);
  for (int32_t net = OM_SearchMask(netMap, cursor, 0, 0); net != 0;
       net = OM_SearchMask(netMap, cursor, 0, 0)) {
    const std::string whole = NetName(net);
    if (whole.size() <= kStoredNetNameLength || rt::Trim(whole.substr(0, kStoredNetNameLength)) != name ||
        (tag != 0 && NetNameTag(whole) != tag) || std::find(taken.begin(), taken.end(), net) != taken.end() ||
        !PoursOnLayer(items, net, layer))
      continue;
    if (found != 0) return 0;
    found = net;
  }
  return found;
}
}  // namespace

void SyncReferenceNets(int32_t pourSymbol, ArtworkRecord& artwork) {
  artwork.copperPourAreas = 0;
  const int32_t netMap = DB_NetMap();
  const int32_t items = S_SymbolItemArray(pourSymbol);
  // A damaged count never reaches past the rows.
  const int32_t count = std::clamp(artwork.referenceNetCount, 0, 16);
  std::vector<ReferenceNetEntry> kept;
  std::vector<int32_t> keptNets;
  for (int32_t j = 1; j <= count; ++j) {
    ReferenceNetEntry row = artwork.referenceNets[static_cast<size_t>(j)];
    const std::string name = rt::Trim(row.netName);
    const int32_t net = RowNet(name, row.cutNameTag, items, artwork.layer, keptNets);
    if (!PoursOnLayer(items, net, artwork.layer)) continue;
    if (static_cast<int32_t>(kept.size()) == kStoredReferenceNets) continue;
    // A name the stored record cut is whole again.
    if (OM_FindName(netMap, name.c_str()) != net) row.netName = RowName(NetName(net));
    row.cutNameTag = 0;
    kept.push_back(row);
    keptNets.push_back(net);
  }
  OM_MaskAll(netMap, 0, kNewNetMark);
  for (int32_t i = items == 0 ? 0 : OA_SearchMask(items, 1, kPourItems); i != 0;
       i = OA_SearchMask(items, i + 1, kPourItems)) {
    ItemRecord r;
    if (!IsOnLayer(OA_Object(items, i), artwork.layer, r) || N_Net(r.link) == 0) continue;
    if (std::find(keptNets.begin(), keptNets.end(), r.link) == keptNets.end())
      O_Mask(N_Net(r.link), kNewNetMark, kNewNetMark);
  }
  int32_t k = 0;
  for (const ReferenceNetEntry& row : kept) artwork.referenceNets[static_cast<size_t>(++k)] = row;
  int32_t cursor = OM_GetFirst(netMap);
  while (k < kStoredReferenceNets) {
    const int32_t net = OM_SearchMask(netMap, cursor, kNewNetMark, kNewNetMark);
    if (net == 0) break;
    NetRecord r;
    if (N_ReadNet(net, r) == 0) continue;
    artwork.referenceNets[static_cast<size_t>(++k)] = {-1, -1, RowName(NetName(net))};
  }
  artwork.referenceNetCount = k;
  // Rows past the count hold nothing, so a stored record says no more than
  // its used rows.
  for (int32_t j = k + 1; j <= 16; ++j) artwork.referenceNets[static_cast<size_t>(j)] = ReferenceNetEntry{};
  if (k > 0) artwork.copperPourAreas = -1;
  OM_MaskAll(netMap, 0, kNewNetMark);
}

}  // namespace layps
