/*
 * Turns the nodes of one net into report text and into page and node lists. ReportNetAcrossPages
 * builds only while reportNet is 0, and BuildReport sets it at the start, so later calls show the
 * stored report until the field is cleared. The nodes are walked once for each schematic page and
 * once more for those only in the layout. Text goes both to the shared net text and to a separate
 * string for the page.
 */
#include "layout/data/net_report.h"

#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/editor_links.h"
#include "layout/data/grid_names.h"
#include "layout/data/nets.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

NetReport& Report() {
  static NetReport report;
  return report;
}

std::array<int32_t, 2>& PanTarget() {
  static std::array<int32_t, 2> point{kNoPanPoint, 0};
  return point;
}

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr size_t kNetTextLimit = 60000;
constexpr int16_t kHourglass = 11;
constexpr int16_t kDefaultPointer = 0;

void AddToNetText(const std::string& piece) {
  std::string& text = NetData().netText;
  // The limit is tested before the piece is added, so the text can pass it by one piece: at 59,990
  // characters a piece of 40 still goes in, and at 60,030 the next is dropped.
  if (text.size() < kNetTextLimit) text += piece;
}

std::string LayoutPin(const NodeInfoRecord& info) {
  return "(lay: " + rt::Trim(info.layoutComponentName.view()) + "," +
         PinGridName(1, info.layoutComponentId, info.layoutEntry) + ")";
}

// One walk over the net's nodes, resolved.
template <typename F>
void ForEachNodeInfo(int32_t netId, const NetRecord& net, F f) {
  ForEachNetNode(netId, 0, 0, [&](int32_t node) {
    NodeRecord n;
    if (N_ReadNode(netId, node, n) == 0) return;
    NodeInfoRecord info;
    ReadNodeInfo(netId, node, net, n, info);
    f(n, info);
  });
}

void BuildReport(int32_t netId, const NetRecord& net) {
  NetReport& r = Report();
  // A fresh report brings back the empty element 0 of the three lists, so real entries start at
  // index 1.
  r = {};
  r.reportNet = netId;
  NetData().netText.clear();
  N_SetNodeView(KRN_VIEW_SCHEMATIC);
  rt::Screen().SetMousePointer(kHourglass);
  if ((net.status & 8) != 0) {
    int32_t member = 0;
    r.reportBus = N_FindBusMember(netId, member);
    AddToNetText(frame::GetMessageText("In Bus: ", "99764") +
                 frame::ReadCString(O_GetName(N_Bus(r.reportBus))) +
                 frame::GetMessageText(" Memb:", "99879") + rt::Str(member) + kLineEnd);
  }
  std::string pageText;
  bool havePageText = false;
  int32_t cursor = OM_GetFirst(DB_PageMap());
  for (int32_t page = OM_SearchMask(DB_PageMap(), cursor, 0, 0); page != 0;
       page = OM_SearchMask(DB_PageMap(), cursor, 0, 0)) {
    bool listed = false;
    const std::string pageName = frame::ReadCString(O_GetName(DB_Page(page)));
    // The whole net is walked again for this page, which groups the nodes by page whatever their
    // order in the net.
    ForEachNodeInfo(netId, net, [&](const NodeRecord& n, const NodeInfoRecord& info) {
      if (info.schComponentId == 0 || info.schEntry == 0 ||
          O_TestPage(C_Component(info.schComponentId), page) == 0)
        return;
      if (!listed) {
        listed = true;
        // The text of the page before is complete only when another page gets its first node; the
        // last page's text is pushed after both walks.
        if (havePageText) r.reportPageTexts.push_back(pageText);
        pageText = frame::GetMessageText("Page: ", "991012") + pageName + kLineEnd;
        havePageText = true;
        AddToNetText(pageText);
        ++r.reportPageCount;
        PageRecord record;
        if (DB_ReadPage(page, record) != 0) {
          record.status = page;
          r.reportPages.push_back({pageName, record});
        }
      }
      // The page count was raised at the page's first node, so nodes of the first page carry 0 and
      // those of the third carry 2.
      r.reportNodes.push_back({r.reportPageCount - 1, info.schComponentId, page, n.x, n.y});
      std::vector<std::string> pieces{"(sch: " + rt::Trim(info.schComponentName.view()) + "," +
                                      rt::Trim(info.schPinName.view()) + ")"};
      if (info.layoutComponentId != 0 && info.layoutEntry != 0) pieces.push_back(LayoutPin(info));
      pieces.push_back(kLineEnd);
      for (const std::string& piece : pieces) {
        pageText += piece;
        AddToNetText(piece);
      }
    });
  }
  bool header = false;
  ForEachNodeInfo(netId, net, [&](const NodeRecord&, const NodeInfoRecord& info) {
    if (info.schComponentId != 0 || info.schEntry != 0 || info.layoutComponentId == 0 ||
        info.layoutEntry == 0)
      return;
    if (!header) {
      header = true;
      NetData().netText += frame::GetMessageText("Nodes only in Layout: ", "99955") + kLineEnd;
    }
    AddToNetText(LayoutPin(info) + kLineEnd);
  });
  if (havePageText) r.reportPageTexts.push_back(pageText);
  // Added past the length limit, like the heading above, so the text ends in this line even when
  // pieces were dropped.
  NetData().netText += std::string("END") + kLineEnd;
  rt::Screen().SetMousePointer(kDefaultPointer);
}

}  // namespace

void ReportNetAcrossPages(int32_t netId, const NetRecord& net, int32_t /*x*/, int32_t /*y*/) {
  if (netId == 0) return;
  if (Report().reportNet == 0) BuildReport(netId, net);
  // A net whose nodes are only in the layout has a text but no page, so no window opens for it.
  if (Report().reportPageCount >= 1 && Links().showNetPageWindow) Links().showNetPageWindow();
}

}  // namespace layed
