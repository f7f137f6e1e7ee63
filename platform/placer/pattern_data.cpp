/*
 * Sorts the grid symbol's texts and lines into tables by their link numbers, and matches component
 * names against the prefix tables. Read sizes the prefix tables before it looks for the symbol, so
 * callers can index them even when there is none.
 */
#include "platform/placer/pattern_data.h"

#include <algorithm>

#include "platform/kernel.h"

namespace plc {

int MatchPrefixRow(const std::string& name, const PrefixRows& rows, PlainPrefix plain) {
  int chosen = 0;
  size_t chosenHead = 0;
  for (size_t row = 0; row < rows.size(); ++row) {
    for (const std::string& prefix : rows[row]) {
      if (prefix.empty()) continue;
      const size_t star = prefix.find('*');
      if (name.size() < prefix.size() - (star == std::string::npos ? 0 : 1)) continue;
      if (prefix == name) return static_cast<int>(row) + 1;
      if (star == std::string::npos && plain == PlainPrefix::WholeName) continue;
      // Without a star, find returns the largest size_t, so the minimum makes the whole prefix the
      // head.
      const size_t head = std::min(star, prefix.size());
      if (head == 0) {
        // chosenHead stays 0 here, so a real head in a later row still wins. For "IC12", rows "*",
        // "I*" and "IC*" are chosen in turn and 3 is returned.
        if (chosen == 0) chosen = static_cast<int>(row) + 1;
      } else if (name.compare(0, head, prefix, 0, head) == 0 && (chosen == 0 || head > chosenHead)) {
        chosen = static_cast<int>(row) + 1;
        chosenHead = head;
      }
    }
  }
  return chosen;
}

void PatternData::Read(int32_t gridSymbol) {
  for (PrefixRows& side : patternPrefixes) side.assign(kPatterns, {});
  orientationPrefixes.assign(kOrientationGroups, {});
  lines = {};
  if (gridSymbol == 0 || S_Symbol(gridSymbol) == 0) return;
  const int32_t items = S_SymbolItemArray(gridSymbol);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) == 0) continue;
    if (r.kind == KRN_ITEM_TEXT) {
      const std::string text = r.text == nullptr ? "" : r.text;
      // Four links per side: 26 gives side 1, pattern index 1.
      if (r.link >= 21 && r.link <= 28)
        patternPrefixes[static_cast<size_t>((r.link - 21) / kPatterns)]
                       [static_cast<size_t>((r.link - 21) % kPatterns)]
                           .push_back(text);
      else if (r.link >= 31 && r.link <= 37)
        orientationPrefixes[static_cast<size_t>(r.link - 31)].push_back(text);
      continue;
    }
    if (r.kind != KRN_ITEM_LINE || r.link < 1 || r.link > 16) continue;
    // Eight links per side, two per pattern, odd for rows: 11 gives side 1, pattern index 1, and a
    // row at the line's y.
    const int side = r.link > 8 ? 1 : 0;
    const int pattern = ((r.link - 1) % 8) / 2;
    PatternLines& l = lines[static_cast<size_t>(side)][static_cast<size_t>(pattern)];
    if (r.link % 2 == 1)
      l.rows.push_back(r.y);
    else
      l.columns.push_back(r.x);
  }
  for (auto& side : lines)
    for (PatternLines& l : side) {
      // The placement search takes the first crossing that fits, so this order makes it try the
      // lowest row and leftmost column first.
      std::sort(l.rows.begin(), l.rows.end());
      std::sort(l.columns.begin(), l.columns.end());
    }
}

}  // namespace plc
