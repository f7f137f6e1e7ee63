#include "post/checks/artwork_net_test.h"

#include <functional>

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/artworks.h"

namespace layps {

NetTestResults& NetTestResultList() {
  static NetTestResults results;
  return results;
}

namespace {

constexpr uint32_t kRed = 0x0000FF;  // COLORREF
constexpr uint32_t kBlack = 0;

// Each node of `net` with the colour of its pixel.
void ProbeNodes(int32_t bitmap, int32_t net, const std::function<void(const NodeRecord&, uint32_t)>& probe) {
  if (bitmap == 0 || N_Net(net) == 0) return;
  N_SetNodeView(1);  // the layout's pins
  const int32_t nodes = N_NodeMap(net);
  int32_t cursor = 0;
  for (int32_t k = OM_SearchMask(nodes, cursor, 0, 0); k > 0; k = OM_SearchMask(nodes, cursor, 0, 0)) {
    NodeRecord node;
    if (N_ReadNode(net, k, node) != 0) probe(node, static_cast<uint32_t>(G_GetPixel(bitmap, node.x, node.y)));
  }
}

std::string ComponentName(int32_t component) {
  LayoutComponentRecord c;
  return L_ReadComponent(component, c) != 0 && c.name != nullptr ? c.name : "";
}

}  // namespace

void TestArtworkConnectivity(int32_t bitmap, int32_t net) {
  NetTestResults& results = NetTestResultList();
  ProbeNodes(bitmap, net, [&](const NodeRecord& node, uint32_t colour) {
    if (colour != kBlack) return;
    results.points.push_back(
        {ComponentName(node.layoutComponentId), std::to_string(node.layoutEntry), node.x, node.y});
  });
}

void TestArtworkShortcuts(int32_t bitmap, int32_t net) {
  std::string& text = NetTestResultList().shortcutNet;
  int32_t cursor = 0;
  for (int32_t other = OM_SearchMask(DB_NetMap(), cursor, 0, 0); other > 0;
       other = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) {
    if (other == net) continue;
    bool shorted = false;
    ProbeNodes(bitmap, other,
               [&](const NodeRecord&, uint32_t colour) { shorted = shorted || colour == kRed; });
    NetRecord n;
    if (!shorted || N_ReadNet(other, n) == 0 || n.name == nullptr) continue;
    text += (text.empty() ? "" : ", ") + std::string(n.name);
  }
}

// The result window is built with the net test; until then none shows.
bool IsNetTestWindowShown() { return false; }
void ShowNetTestWindow(bool) {}
void CloseNetTestWindow() {}

}  // namespace layps
