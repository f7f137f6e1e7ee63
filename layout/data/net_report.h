// Where a net lives in the schematic: its pages, the gate pin and layout pad
// of each node, the nodes only in the layout and its bus, as text and as the
// page lists the net page window shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

struct ReportPageEntry {
  std::string name;
  PageRecord page;  // word 0 holds the page id
};
struct ReportNodeEntry {
  int32_t pageNumber = 0;  // 0-based number of its page in the report
  int32_t schComponentId = 0;
  int32_t pageId = 0;
  int32_t x = 0;
  int32_t y = 0;
};
struct NetReport {
  int32_t reportNet = 0;  // 0: build the report again
  int32_t reportBus = 0;
  int32_t reportPageCount = 0;
  // Element 0 of each list left empty.
  std::vector<ReportPageEntry> reportPages{ReportPageEntry{}};
  std::vector<std::string> reportPageTexts{std::string()};
  std::vector<ReportNodeEntry> reportNodes{ReportNodeEntry{}};
};
NetReport& Report();

// The point to pan the layout view to: x and y negated; x 220,000,000 no
// pan. The net page window leaves it when it closes.
inline constexpr int32_t kNoPanPoint = 220000000;
std::array<int32_t, 2>& PanTarget();

// Builds the report of the net once (until the nets mode clears reportNet)
// and shows the net page window when the net has a page.
void ReportNetAcrossPages(int32_t netId, const NetRecord& net, int32_t x, int32_t y);

}  // namespace layed
