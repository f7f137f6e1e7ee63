/*
 * Keeps the aperture table sorted by size, searches it, builds it from the design and writes its
 * definitions to the plot file. AutogenerateApertureTable gathers sizes through AddAutoAperture,
 * which finds each size by binary search and inserts it in order, and gives out D-codes after the
 * last insertion. WriteApertureList then turns the entries into definitions. Slot 0 of the table
 * is a placeholder that must exist, and the ascending order must hold for the search to work.
 */
#include "post/gerber/apertures.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "layout/automation/pad_stack_measure.h"
#include "layout/data/map_walk.h"
#include "platform/kernel.h"
#include "post/drill/cam_extras.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/run_state.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/film_part_airgaps.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"

namespace layps {

namespace {

// Rounds to nearest with ties to even, so 2.5 gives 2 and 0.5 gives 0. The search adds its own
// guards for steps that become 0.
int32_t Half(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The last trace widths added, so that a run of equal segments does not search the table again.
// Skipping is harmless, because adding the same size and kind twice changes nothing.
struct RememberedWidths {
  int32_t width = -1, widened = -1;
};
RememberedWidths g_remembered;

// Enters a stroke at its own width and widened by the gap on both sides: width 20000 with gap
// 15000 gives 20000 and 50000.
void AddLineWidths(int32_t w, int32_t g) {
  AddAutoAperture(w, 1);
  AddAutoAperture(w + 2 * g, 1);
}

void AddObjectItemArray(int32_t map, int32_t value, int32_t mask, int32_t (*array)(int32_t)) {
  layed::ForEachInMap(map, value, mask, [array](int32_t id) { AddItemArrayApertures(array(id)); });
}

}  // namespace

// With sizes 10, 20, 30, 40 and a search for 25, mid starts at 2 and moves to 3, then bound drops
// to 3 and mid returns to 2, which equals lo. The search ends with found 0 and bound 3, the place
// where 25 must be inserted.
void FindApertureSize(int32_t& found, int32_t size, int32_t& bound) {
  const std::vector<ApertureEntry>& t = ApertureTable();
  const int32_t n = static_cast<int32_t>(t.size()) - 1;
  found = 0;
  bound = n;
  // With only the placeholder, bound 1 makes the first insertion an append.
  if (n < 1) {
    bound = 1;
    return;
  }
  auto at = [&t](int32_t i) { return t[static_cast<size_t>(i)].size; };
  int32_t mid = Half(n / 2.0);
  if (mid < 1) mid = 1;
  if (size < at(1)) {
    bound = 1;
    return;
  }
  if (at(n) < size) {
    bound = n + 1;
    return;
  }
  int32_t lo = 1;
  for (;;) {
    if (at(mid) == size) {
      found = mid;
      return;
    }
    // Either the size lies above mid or the interval cannot shrink from above any more. The inner
    // test ends the search when no entry is left between the limits; otherwise the lower limit
    // moves up.
    if (at(mid) < size || size < at(lo) || mid == bound) {
      if (at(bound) < size || size < at(mid) || mid == lo) {
        if (at(bound) == size) found = bound;
        return;
      }
      lo = mid;
      mid = bound - Half((bound - mid) / 2.0);
    } else {
      bound = mid;
      mid = Half((mid - lo) / 2.0) + lo;
    }
  }
}

void LookUpApertureSize(int32_t& found, int32_t size, int32_t& bound) {
  FindApertureSize(found, size, bound);
  // A size that is not found leaves the cache on the entry found before it.
  if (found == 0) return;
  const ApertureEntry& e = ApertureTable()[static_cast<size_t>(found)];
  GerberRunState& s = GerberRun();
  s.cacheSize = e.size;
  s.cacheLine = e.lineDcode;
  s.cacheRound = e.roundDcode;
  s.cacheSquare = e.squareDcode;
  s.cacheIndex = found;
}

void WriteApertureList(int32_t& stop) {
  ShowGerberAction(frame::GetMessageText("Aperture List Output", "15478"));
  // Indexed directly by D-code, so the definitions come out in ascending code order whatever the
  // order of the table.
  std::array<DcodeTableEntry, 1000> codes{};
  std::vector<ApertureEntry>& t = ApertureTable();
  for (size_t i = 1; i < t.size(); ++i) {
    ApertureEntry& e = t[i];
    int32_t* dcodes[3] = {&e.lineDcode, &e.roundDcode, &e.squareDcode};
    for (int32_t use = 0; use < 3; ++use) {
      int32_t& d = *dcodes[use];
      // Clears the code in the table itself, not just in the output, so the entry no longer offers
      // a code for a use it was not entered for.
      if ((e.kinds & (1 << use)) == 0) {
        d = 0;
        continue;
      }
      // The first use to claim a code defines it. Line and round pad of one entry normally share a
      // code and need the same circle, so the second is skipped. Codes below 10 are reserved in
      // Gerber for operations.
      if (d < 10 || d > 999 || codes[static_cast<size_t>(d)].kind != 0) continue;
      DcodeTableEntry& c = codes[static_cast<size_t>(d)];
      c.kind = use == 2 ? 2 : 1;
      c.dcode = d;
      c.xSize = e.size;
      c.ySize = use == 2 ? e.size : 0;
    }
  }
  std::string text = "G04 Aperture List*";
  WriteGerberLine(stop, text);
  for (size_t d = 1; d < codes.size() && stop == 0; ++d) {
    if (codes[d].kind == 0) continue;
    // RS-274-X encloses extended commands such as aperture definitions in percent signs.
    text = "%" + FormatApertureDefinition(codes[d]) + "%";
    WriteGerberLine(stop, text);
  }
  if (stop != 0) return;
  text = "G04*";
  WriteGerberLine(stop, text);
}

void AddAutoAperture(int32_t size, int32_t kind) {
  if (size <= 254) return;
  int32_t found = 0, bound = 0;
  FindApertureSize(found, size, bound);
  std::vector<ApertureEntry>& t = ApertureTable();
  if (found == 0) {
    ApertureEntry e;
    e.size = size;
    t.insert(t.begin() + bound, e);
    found = bound;
  }
  // Kinds 1, 2 and 3 set bits 1, 2 and 4, the same bits WriteApertureList tests.
  if (kind >= 1 && kind <= 3) t[static_cast<size_t>(found)].kinds |= 1 << (kind - 1);
}

void AddItemArrayApertures(int32_t itemArray, bool padsFilled) {
  const int32_t n = OA_GetCount(itemArray);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t item = OA_Object(itemArray, i);
    ItemRecord r;
    if (I_ReadItemAbs(item, r) == 0) continue;
    const int32_t w = r.width, g = I_FilmGap(item);
    const bool filled = (r.style & KRN_ITEM_FILLED) != 0 || (padsFilled && (r.status & KRN_PAD_ITEM) != 0);
    switch (r.kind) {
      case KRN_ITEM_LINE:
      case KRN_ITEM_ARC:
      case KRN_ITEM_TEXT: AddLineWidths(w, g); break;
      case KRN_ITEM_TRIANGLE:
        if (filled) {
          AddAutoAperture(2540, 1);
          // Grown, its sides are stroked twice the gap wide.
          AddAutoAperture(2 * g, 1);
        } else {
          AddLineWidths(w, g);
        }
        break;
      case KRN_ITEM_RECTANGLE:
        if (filled) {
          // Both sides are entered as square sizes, plain and grown. A pad of 100000 by 60000 with
          // gap 20000 asks for 100000, 140000, 60000 and again 100000, which makes three entries.
          for (int32_t s : {r.shape1, r.shape2}) {
            AddAutoAperture(s, 3);
            AddAutoAperture(s + 2 * g, 3);
          }
        } else {
          AddLineWidths(w, g);
        }
        break;
      case KRN_ITEM_CIRCLE:
        if (filled) {
          // shape1 is the radius, so it is doubled to a diameter; the gap counts on both sides.
          AddAutoAperture(2 * r.shape1, 2);
          AddAutoAperture(2 * r.shape1 + 2 * g, 2);
        } else {
          AddLineWidths(w, g);
        }
        break;
      default: break;
    }
  }
}

void AutogenerateApertureTable() {
  std::vector<ApertureEntry>& t = ApertureTable();
  // Restores the placeholder in slot 0 before anything is added, since searches and insertions
  // count from 1.
  t.assign(1, ApertureEntry{});
  t.push_back({2540, 0, 0, 0, 0, 3});
  g_remembered = RememberedWidths{};

  // The traces, the board outline (trace -1) among them: the films draw it
  // with its width, and the opening pass with its gaps.
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t id = OM_SearchMask(traces, cursor, 0, 0); id != 0; id = OM_SearchMask(traces, cursor, 0, 0)) {
    TraceRecord tr;
    if (T_ReadTrace(id, tr) == 0 || tr.recordCount < 1) continue;
    for (int32_t k = 1; k <= tr.recordCount; ++k) {
      TraceVertexRecord v;
      if (T_ReadRecord(id, k, v) == 0 || v.IsArc()) continue;
      if (v.width != g_remembered.width) {
        AddAutoAperture(v.width, 1);
        g_remembered.width = v.width;
      }
      // A trace's opening in another net's pour keeps its gap, or the
      // default clearance when it has none; the outline's, its gap.
      const int32_t widened = v.width + 2 * (id < 0 ? v.gap : layed::PourClearance(v.gap));
      if (widened != g_remembered.widened) {
        AddAutoAperture(widened, 1);
        g_remembered.widened = widened;
      }
    }
  }

  // The packages' copper and the via pads with the design's gaps, and again
  // with the gaps of each film (the same where it shows no others).
  const auto addPartsAndVias = [] {
    // Pad stacks are reached through the symbol's own map by each entry's index, so one stack may
    // be visited often. Repeats only find entries already there.
    layed::ForEachInMap(DB_SymbMap(), 2, 2, [](int32_t id) {
      AddItemArrayApertures(S_SymbolItemArray(id));
      SymbolRecord sr;
      if (S_ReadSymbol(id, sr) == 0 || sr.entryCount < 1) return;
      const int32_t stacks = S_SymbolPadStackMap(id);
      for (int32_t k = 1; k <= sr.entryCount; ++k) {
        SymbolEntryRecord e;
        if (S_ReadEntry(id, k, e) == 0) continue;
        AddItemArrayApertures(S_PadStackItemArray(OM_Object(stacks, e.padStackIndex)));
        if (sr.roundSize > 0) AddAutoAperture(sr.roundSize, 2);
      }
    });
    // The via pad stacks, whose pads the films plot filled.
    layed::ForEachInMap(DB_PadStackMap(), 0, 0, [](int32_t number) {
      AddItemArrayApertures(S_PadStackItemArray(OM_Object(DB_PadStackMap(), number)), true);
    });
  };
  addPartsAndVias();
  for (int32_t i = 1; i <= ArtworkCount(); ++i) {
    const ArtworkRecord& a = Artworks()[static_cast<size_t>(i)];
    // The scope object must stay alive during addPartsAndVias, because I_FilmGap is read inside
    // that call and has to give this film's gaps.
    const FilmPartAirgapScope filmGaps(a.layer, a.copperPourAreas != 0);
    if (filmGaps.Changes()) addPartsAndVias();
  }

  AddObjectItemArray(DB_LayCompMap(), 0, 0, [](int32_t id) {
    LayoutComponentRecord c;
    return L_ReadComponent(id, c) != 0 ? L_CompTextArray(id) : 0;
  });
  AddItemArrayApertures(DB_LayoutTextArray());

  for (const MechanicalPlotSide& side : MechanicalPlot()) {
    AddAutoAperture(side.padFrameWidth, 1);
    AddAutoAperture(side.holeOutlineWidth, 1);
  }
  const int32_t s = CamExtras().CouponPadSize;
  for (int32_t size : {5080, 7620, 10160, 12700, 20000, 25000, 50000, 100000, 127000, 150000, 152400, 175400,
                       s, s + 25400}) {
    for (int32_t kind = 1; kind <= 3; ++kind) AddAutoAperture(size, kind);
  }
  // The table is sorted, so the last entry is the largest. From 175400 the loop adds 19 sizes,
  // 429400 up to 5001400; the next would pass the limit of 5080000. It also ends once the table
  // holds 400 entries. The 64-bit sum cannot overflow.
  int64_t largest = t.back().size;
  for (int32_t n = static_cast<int32_t>(t.size()) - 1; n < 400; ++n) {
    largest += 254000;
    if (largest > 5080000) break;
    for (int32_t kind = 1; kind <= 3; ++kind) AddAutoAperture(static_cast<int32_t>(largest), kind);
  }
  // Codes wait until all sizes are in, so they rise with the size. Entry 1 gets 10 and 11, entry
  // 495 gets 998 and 999.
  int32_t k = 10;
  for (size_t j = 1; j < t.size(); ++j) {
    t[j].lineDcode = k;
    t[j].roundDcode = k;
    t[j].squareDcode = k + 1;
    t[j].useFlags = 0;
    k += 2;
    if (k > 999) {
      // The codes are used up, so the remaining entries, the largest ones, are dropped instead of
      // staying without codes.
      t.resize(j + 1);
      break;
    }
  }
}

}  // namespace layps
