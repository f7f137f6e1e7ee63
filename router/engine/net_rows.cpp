/*
 * Keeps the dialog's net rows in step with the net table and finds rows and pairs by the position
 * shown. InitAllNetsToBuffer fills the rows, ReInitSelectedNets narrows what is shown by rewriting
 * only the order fields, and SaveAllNetsFromBuffer writes the settings back. ShownRow reads the
 * order fields, so rows must be filled before they are looked up by position.
 */
#include "router/engine/net_rows.h"

#include <cctype>
#include <cstring>

#include "router/engine/engine.h"
#include "router/engine/via_types.h"

namespace lrt {

int32_t CompareNames(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (; *p && *p == *q; ++p, ++q) {}
  // The terminating zero is below every other byte, so "NET1" against "NET10" gives -1.
  return *p == *q ? 0 : (*p < *q ? -1 : 1);
}

const char* RowName(const Engine& e, const NetsRow& row) {
  if (row.name) return row.name;
  return e.nets.Has(row.net) ? e.nets[row.net].name : nullptr;
}

namespace {

bool MatchFrom(const char* name, const char* pattern) {
  const char* p = pattern;
  for (; *p; ++p) {
    if (*p == '*') {
      if (!*name) return true;
      continue;
    }
    if (!*name) return false;
    const auto c = static_cast<unsigned char>(*name);
    // "#" and "!" stand for a class of characters, never for themselves.
    const bool ok = *p == '#'   ? std::isdigit(c) != 0
                    : *p == '!' ? std::isalpha(c) != 0 || c == '_'
                                : *p == '?' || *p == *name;
    if (!ok) return false;
    ++name;
  }
  // p[-1] exists because MatchNetPattern refuses an empty pattern. Without a final '*' the name
  // must be used up: "D#" takes "D7" but not "D70", while "D#*" takes both.
  return p[-1] == '*' || !*name;
}

}  // namespace

bool MatchNetPattern(const char* name, const char* pattern) {
  if (!name || !*name || !pattern || !*pattern) return false;
  if (*pattern != '*') return MatchFrom(name, pattern);
  // A leading '*' is handled by trying each start: "*#" fails at the "A" of "A1" and matches at
  // the "1".
  for (const char* start = name; *start; ++start)
    if (MatchFrom(start, pattern)) return true;
  return false;
}

void InitAllNetsToBuffer(Engine& e) {
  for (int32_t k = 1; k <= e.netRowCount && e.netRows.Has(k); ++k) {
    NetsRow& row = e.netRows[k];
    if (e.nets.Has(row.net)) {
      const NetEntry& n = e.nets[row.net];
      row.name = n.name;
      row.width = n.width;
      row.layerMask = n.layerMask;
      row.status = n.flags;
      row.pinCount = n.pinCount;
      row.firstPin = n.firstPin;
      row.viaType = n.viaType;
    }
    row.order = k;
  }
}

bool SaveAllNetsFromBuffer(Engine& e) {
  bool viasKnown = true;
  for (int32_t k = 1; k <= e.netRowCount && e.netRows.Has(k); ++k) {
    const NetsRow& row = e.netRows[k];
    if (!e.nets.Has(row.net)) continue;
    NetEntry& n = e.nets[row.net];
    n.width = row.width;
    n.layerMask = row.layerMask;
    // An unchanged via type passes without a check, so a net is not reported for a type it already
    // had.
    if (row.viaType == n.viaType || IsDesignViaType(e.viaTypes, row.viaType))
      n.viaType = row.viaType;
    else
      viasKnown = false;
    n.flags = row.status;
  }
  return viasKnown;
}

int32_t ReInitSelectedNets(Engine& e, int32_t netClass, const char* pattern) {
  int32_t shown = 0;
  for (int32_t k = 1; k <= e.netRowCount && e.netRows.Has(k); ++k) {
    const NetsRow& row = e.netRows[k];
    const bool power = (row.status & kNetPower) != 0;
    if ((netClass == 1 && power) || (netClass == 2 && !power)) continue;
    // The order fields double as the result list: if rows 2 and 5 match, order becomes 2 in row 1
    // and 5 in row 2. The filter does not read order, so it can be overwritten during the scan.
    if (MatchNetPattern(RowName(e, row), pattern)) e.netRows[++shown].order = k;
  }
  return shown;
}

NetsRow* ShownRow(Engine& e, int32_t k) {
  if (k < 1 || k > e.netRowCount || !e.netRows.Has(k)) return nullptr;
  const int32_t row = e.netRows[k].order;
  return row >= 1 && row <= e.netRowCount ? &e.netRows[row] : nullptr;
}

int32_t PairAtPosition(const Engine& e, const NetsRow& row, int32_t k) {
  int32_t counter = 0;
  // With pins 7, 8, 9 and no partner on 8, position 2 is pin 9.
  for (int32_t pin = row.firstPin; e.nodes.Has(pin); pin = e.nodes[pin].nextInNet)
    if (e.nodes[pin].partner && ++counter == k) return pin;
  return 0;
}

int32_t CopyName(char* buffer, const char* text) {
  if (!text) text = "";
  const std::size_t n = std::min<std::size_t>(std::strlen(text), kNameBufferBytes - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<int32_t>(n) + 1;
}

}  // namespace lrt
