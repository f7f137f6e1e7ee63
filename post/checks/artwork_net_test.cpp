#include "post/checks/artwork_net_test.h"

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/artworks.h"

namespace layps {

NetTestResults& NetTestResultList() {
  static NetTestResults results;
  return results;
}

int32_t ChooseReferenceNet(int32_t artworkIndex) {
  if (artworkIndex < 1 || artworkIndex > ArtworkCount()) return 0;
  const ArtworkRecord& a = Artworks()[static_cast<size_t>(artworkIndex)];
  for (int32_t j = 1; j <= a.referenceNetCount && j <= 16; ++j) {
    const std::string name = rt::Trim(a.referenceNets[static_cast<size_t>(j)].netName);
    const int32_t net = name.empty() ? 0 : OM_FindName(DB_NetMap(), name.c_str());
    if (net > 0) return net;
  }
  return 0;
}

// The result window is built with the net test; until then none shows.
bool IsNetTestWindowShown() { return false; }
void ShowNetTestWindow(bool) {}
void CloseNetTestWindow() {}

}  // namespace layps
