#include "layout/data/net_text.h"

#include <string>

#include "frame/dialog_routines.h"
#include "frame/error_table.h"
#include "frame/text_routines.h"
#include "layout/data/component_ops.h"
#include "layout/data/editor_links.h"
#include "layout/data/grid_names.h"
#include "layout/data/nets.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

NetEditState& NetEdit() {
  static NetEditState state;
  return state;
}

namespace {

constexpr const char* kLineEnd = "\r\n";

// The message code of a faulty item (0 for a good one, which is appended to
// the node list) and the name the message shows.
int32_t CheckNetTextItem(const std::string& item, std::string& name) {
  if (item.empty() || item == "    ") return 30;
  frame::SplitCommaList(item);
  if (frame::Split().Count() != 2) return 30;
  const std::string component = frame::SplitTexts(1), pin = frame::SplitTexts(2);
  int32_t error = 1, id = 0;
  FindComponentByName(error, 1, id, component);
  if (error != 0) {
    name = component;
    return 32;
  }
  const int32_t pad = FindGridPinEntry(1, id, pin);
  CheckEntryIndex(error, id, pad);
  if (error != 0) {
    name = component + "," + pin;
    return 33;
  }
  int32_t free = 1, net = 0, node = 0;
  FindPinNet(free, KRN_VIEW_LAYOUT, id, pad, net, name, node);
  if (free == 0) return 31;
  NodeRecord n;
  n.status = 1;
  n.layoutComponentId = id;
  n.layoutEntry = pad;
  NetData().nodeList.push_back(n);
  NetData().nodeIndexList.push_back(0);
  return 0;
}

// The position (from 1) of the end line, the first line that reads "END"
// (blanks aside); 0 without one. A component or pin whose name holds "END"
// ends nothing: the lines after it are parsed.
int32_t EndLinePosition(const std::string& text) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find(kLineEnd, start);
    const size_t length = (end == std::string::npos ? text.size() : end) - start;
    if (rt::Trim(text.substr(start, length)) == "END") return static_cast<int32_t>(start) + 1;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return 0;
}

}  // namespace

void BuildNetText(int32_t netId, int32_t& nodeScratch, const NetRecord& net) {
  std::string& text = NetData().netText;
  text.clear();
  ForEachNetNode(netId, 0, 0, [&](int32_t node) {
    nodeScratch = node;
    NodeRecord n;
    if (N_ReadNode(netId, node, n) == 0) return;
    NodeInfoRecord info;
    ReadNodeInfo(netId, node, net, n, info);
    if (info.layoutComponentId == 0 || info.layoutEntry == 0) return;
    text += info.layoutComponentName.str() + "," + PinGridName(1, info.layoutComponentId, info.layoutEntry) +
            kLineEnd;
  });
  text += std::string("END") + kLineEnd;
}

void ParseNetText(int32_t& error) {
  for (;;) {
    NetData().ClearNodes();
    const std::string& text = NetData().netText;
    const int32_t endPosition = text.size() < 4 ? 0 : EndLinePosition(text);
    int32_t code = 0, start = 1;
    std::string item = " ", name;
    if (endPosition < 2) {
      code = 30;
    } else {
      for (;;) {
        const int32_t lineEnd = rt::InStr(start, text, kLineEnd);
        item = text.substr(static_cast<size_t>(start - 1),
                           lineEnd == 0 ? std::string::npos : static_cast<size_t>(lineEnd - start));
        code = CheckNetTextItem(item, name);
        if (code != 0 || lineEnd == 0) break;
        start = lineEnd + 2;
        if (start >= endPosition) break;
      }
    }
    if (code == 0) {
      error = 0;
      return;
    }
    frame::ReportError(code, name);
    ShowNetTextForm(1, 1, start - 1, static_cast<int32_t>(item.size()));
    if (NetEdit().flags == 0) {
      error = 1;
      return;
    }
  }
}

void ShowNetTextForm(int32_t modal, int32_t mode, int32_t selStart, int32_t selLength) {
  NetEditState& s = NetEdit();
  s.mode = mode;
  s.selStart = selStart;
  s.selLength = selLength;
  // Only Accept gives an answer: a dialog closed otherwise (the host closing
  // the editor) leaves it cancelled, not the answer of the dialog before.
  s.flags = 0;
  frame::DialogInitPending() = -1;
  frame::ShowCounted([modal] {
    if (Links().showNetDialog) {
      Links().showNetDialog(modal == 1);
    } else {
      // No dialog to ask: as cancelled.
      NetData().netText.clear();
    }
  });
}

}  // namespace layed
