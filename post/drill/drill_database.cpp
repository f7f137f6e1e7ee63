#include "post/drill/drill_database.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "frame/error_table.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"
#include "post/services/design_data.h"
#include "post/services/output_constants.h"
#include "post/services/output_format.h"
#include "post/services/output_run.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {
NcDrillDatabase g_database;
DrillRunState g_run;
DrillRunDisplay g_display;

DrillSettings& Drill() { return OutputSettings().drill; }

// Enough for a millimetre size of three decimals written in inches.
constexpr int32_t kMostToolDecimals = 5;

// A size written by ToolSizeText in the unit, in database units.
int32_t ReadToolSize(const std::string& text, int32_t unit) {
  return rt::ClampLng(frame::ValLocale(text) / UnitConstants().unitFactor[unit == 0 ? 0 : 1] * 100000.0);
}

// A drilled hole of a category that is none of the eight patches has no
// program to go to: the run stops with a message naming its pad stack
// rather than leave the hole out of the files. False after the message.
bool DrillableCategory(int32_t diameter, int32_t category, const std::string& padStack,
                       const std::string& hole) {
  if (diameter <= 0 || (category >= 0 && category < kPatchCount)) return true;
  frame::ShowMessageBox("Hole category " + rt::CStr(category) + " of " + padStack + " (hole " + hole +
                            ") is not one of 0 to 7: its holes would be missing from the NC-drill output.",
                        frame::kButtonsOk + frame::kIconCritical, PostMessageTitle());
  return false;
}

// Whether the multiple-hole check finds the hole there already. A hole
// drilled once for the film lies on the panel, where every step copy's
// board holes are drilled too: it is there twice when it meets a board hole
// of any copy.
bool DrilledAlready(int32_t x, int32_t y, int32_t d, int32_t oncePerFilm) {
  const auto& index = g_database.holeIndex;
  if (index.contains(std::array<int32_t, 3>{x, y, d})) return true;
  if (oncePerFilm == 0) return false;
  const StepAndRepeat& s = StepRepeat();
  for (int32_t c = 1; c <= s.copiesX; ++c)
    for (int32_t r = 1; r <= s.copiesY; ++r) {
      const auto [dx, dy] = StepCopyOffset(c, r);
      const int64_t bx = x - dx, by = y - dy;
      if (bx < INT32_MIN || bx > INT32_MAX || by < INT32_MIN || by > INT32_MAX) continue;
      const auto board =
          index.find(std::array<int32_t, 3>{static_cast<int32_t>(bx), static_cast<int32_t>(by), d});
      if (board != index.end() && board->second == 0) return true;
    }
  return false;
}

template <class F>
void ForEachObject(int32_t map, F&& f) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id > 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    if (!f(id)) return;
  }
}
}  // namespace

NcDrillDatabase& DrillDatabase() { return g_database; }
DrillRunState& DrillRun() { return g_run; }
DrillRunDisplay& DrillDisplay() { return g_display; }

size_t NcDrillDatabase::HoleKeyHash::operator()(const std::array<int32_t, 3>& k) const {
  uint64_t h = static_cast<uint32_t>(k[0]);
  h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<uint32_t>(k[1]);
  h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<uint32_t>(k[2]);
  return static_cast<size_t>(h ^ (h >> 29));
}

int32_t NcDrillDatabase::DrilledHoles(int32_t patch, int32_t tool, int32_t copies) const {
  const auto p = static_cast<size_t>(patch);
  const auto j = static_cast<size_t>(tool);
  return rt::ClampLng(static_cast<double>(RepeatedHoles[p][j]) * copies + OnceHoles[p][j]);
}

void NcDrillDatabase::ClearTools() {
  for (int32_t p = 0; p < kPatchCount; ++p) {
    ToolDiameter[static_cast<size_t>(p)].assign(1, 0);
    RepeatedHoles[static_cast<size_t>(p)].assign(1, 0);
    OnceHoles[static_cast<size_t>(p)].assign(1, 0);
  }
}

void NcDrillDatabase::ClearHoles() {
  holes.assign(1, DrillHoleRecord{});
  holeIndex.clear();
  ClearTools();
  repeatedCount = onceCount = duplicateCount = zeroDiameterCount = 0;
}

void ShowDrillAction(const std::string& text) {
  if (g_display.action) g_display.action(text);
}

void ShowDrillPercent(int32_t done, int32_t total) {
  if (g_display.percent) g_display.percent(done, total);
}

bool DrillCancelled() {
  if (CancelRequested()) return true;
  rt::DoEvents();
  return CancelRequested();
}

std::string ToolSizeText(int32_t diameter, int32_t unit, int32_t decimals) {
  const double v = diameter / 100000.0 * UnitConstants().unitFactor[unit == 0 ? 0 : 1];
  const int32_t n = std::clamp(decimals, 0, kMostToolDecimals);
  const std::string text = rt::Format(v, n == 0 ? "0" : "0." + std::string(static_cast<size_t>(n), '0'));
  return frame::ReplaceCommaByPoint(text) + (n == 0 ? "." : "");
}

int32_t ToToolPrecision(int32_t diameter) {
  const int32_t unit = ToolUnit(Drill());
  const int32_t d = ReadToolSize(ToolSizeText(diameter, unit, ToolDecimals(Drill(), unit)), unit);
  return d == 0 ? diameter : d;
}

std::string ToolDiameterText(int32_t diameter, int32_t unit) {
  const int32_t toolUnit = ToolUnit(Drill());
  // An inch size of n decimals is exact in millimetres with n + 1; a
  // millimetre size of n decimals is within an eighth of its step in inches
  // with n + 2.
  int32_t n = ToolDecimals(Drill(), unit);
  if (unit != toolUnit) n = std::max(n, ToolDecimals(Drill(), toolUnit) + (toolUnit == 0 ? 1 : 2));
  std::string text = ToolSizeText(diameter, unit, n);
  // A hole below the tool precision kept its own diameter: more decimals
  // until the text is no longer 0 and reads back as that diameter.
  while (n < kMostToolDecimals) {
    const int32_t back = ReadToolSize(text, unit);
    if (back != 0 && ToToolPrecision(back) == diameter) break;
    text = ToolSizeText(diameter, unit, ++n);
  }
  return text;
}

void AddHoleToToolTable(int32_t patch, int32_t diameter, int32_t oncePerFilm) {
  const auto p = static_cast<size_t>(patch);
  auto& tools = g_database.ToolDiameter[p];
  auto& counts = oncePerFilm != 0 ? g_database.OnceHoles[p] : g_database.RepeatedHoles[p];
  int32_t j = 1;
  while (j <= tools[0] && tools[static_cast<size_t>(j)] != diameter) ++j;
  if (j > tools[0]) {
    tools.push_back(diameter);
    g_database.RepeatedHoles[p].push_back(0);
    g_database.OnceHoles[p].push_back(0);
    tools[0] = j;
  }
  ++counts[static_cast<size_t>(j)];
  ++counts[0];
}

void AddDrillHole(int32_t patch, int32_t diameter, int32_t oncePerFilm, int32_t x, int32_t y,
                  const std::string& name) {
  if (patch < 0 || patch >= kPatchCount) return;
  if (CodeTables().holeCategorySelected[static_cast<size_t>(patch)] == 0) return;
  if (diameter == 0) {
    ++g_database.zeroDiameterCount;
    return;
  }
  const int32_t d = ToToolPrecision(diameter);
  if (g_run.multipleHoleCheck) {
    if (DrilledAlready(x, y, d, oncePerFilm)) {
      ++g_database.duplicateCount;
      g_database.duplicates.push_back(DuplicateHoleRecord{x, y, name});
      return;
    }
    g_database.holeIndex.emplace(std::array<int32_t, 3>{x, y, d}, oncePerFilm);
  }
  g_database.holes.push_back(DrillHoleRecord{oncePerFilm, patch, d, x, y});
  if (oncePerFilm != 0) {
    ++g_database.onceCount;
  } else {
    ++g_database.repeatedCount;
  }
  AddHoleToToolTable(patch, d, oncePerFilm);
}

void CollectPinAndViaHoles(int32_t& error) {
  error = 0;
  rt::Screen().SetMousePointer(frame::kHourglass);
  g_database.ClearHoles();
  const std::string suffix =
      g_run.multipleHoleCheck ? frame::GetMessageText(" (with multiple holes check)", "1524") : "";
  // A sandwich run drills the sandwich's vias alone, as its header says:
  // the layers of a sandwich are drilled before the board is pressed, and
  // pin holes go through the whole board after. The setup dialog keeps the
  // two apart; a settings file may not.
  if (Drill().CmpHole != 0 && Drill().BurdVia == 0) {
    ShowDrillAction(frame::GetMessageText("Extracting Pin Holes", "15221") + suffix);
    ForEachObject(DB_LayCompMap(), [&](int32_t id) {
      LayoutComponentRecord comp;
      SymbolRecord symbol;
      if (L_ReadComponent(id, comp) != 0 && S_ReadSymbol(comp.packageId, symbol) != 0) {
        const std::string compName = frame::ReadCString(comp.name);
        const int32_t stacks = S_SymbolPadStackMap(comp.packageId);
        int32_t lastIndex = 0, diameter = 0, category = 0;
        for (int32_t pin = 1; pin <= symbol.entryCount; ++pin) {
          SymbolEntryRecord entry;
          if (L_ReadEntry(id, pin, entry) == 0) continue;
          if (entry.padStackIndex != lastIndex) {
            PadStackRecord stack;
            // A pad stack that cannot be read drills nothing: the pin never
            // takes the diameter of the one before it.
            if (S_ReadPadStack(OM_Object(stacks, entry.padStackIndex), stack) == 0) {
              lastIndex = 0;
              continue;
            }
            lastIndex = entry.padStackIndex;
            diameter = stack.holeDiameter;
            category = stack.holeCategory;
          }
          const std::string name = compName + "/" + rt::CStr(pin);
          if (!DrillableCategory(diameter, category,
                                 "pad stack " + rt::CStr(lastIndex) + " of package " +
                                     frame::ReadCString(O_GetName(S_Symbol(comp.packageId))),
                                 name)) {
            error = 1;
            return false;
          }
          AddDrillHole(category, diameter, 0, entry.x, entry.y, name);
        }
      }
      if (CancelRequested()) {
        error = 1;
        return false;
      }
      DrillCancelled();
      return true;
    });
    if (CancelRequested()) error = 1;
  }
  if (error == 0 && (Drill().BurdVia != 0 || Drill().ThruVia != 0)) {
    ShowDrillAction(frame::GetMessageText("Extracting Via Holes", "15222") + suffix);
    const int32_t wanted = Drill().BurdVia != 0 ? g_run.wantedViaMask : KRN_VIA_THROUGH_MASK;
    int32_t lastStack = 0, diameter = 0, category = 0;
    bool lastRead = false;
    ForEachObject(DB_ViaMap(), [&](int32_t id) {
      ViaRecord via;
      if (V_ReadVia(id, via) == 0 || via.layerMask != wanted) return true;
      if (via.padStack != lastStack || !lastRead) {
        PadStackRecord stack;
        stack.status = -1;  // left so by a failed read
        int32_t gap = 0;
        ReadPadStackLayerSizes(via.padStack, stack, gap);
        lastStack = via.padStack;
        lastRead = stack.status != -1;
        diameter = stack.holeDiameter;
        category = stack.holeCategory;
      }
      if (CancelRequested() || DrillCancelled()) {
        error = 1;
        return false;
      }
      if (!lastRead) return true;
      if (!DrillableCategory(diameter, category, "via pad stack " + rt::CStr(via.padStack), "Via")) {
        error = 1;
        return false;
      }
      AddDrillHole(category, diameter, 0, via.x, via.y, "Via");
      return true;
    });
  }
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

void SortPatchTools() {
  ShowDrillAction(frame::GetMessageText("Tool Sequencing", "15426"));
  for (int32_t p = 0; p < kPatchCount; ++p) {
    const auto i = static_cast<size_t>(p);
    auto& d = g_database.ToolDiameter[i];
    auto& r = g_database.RepeatedHoles[i];
    auto& o = g_database.OnceHoles[i];
    int32_t limit = d[0];
    while (limit > 1) {
      int32_t last = 0;
      for (int32_t j = 2; j <= limit; ++j) {
        const auto k = static_cast<size_t>(j);
        if (d[k] < d[k - 1]) {
          std::swap(d[k], d[k - 1]);
          std::swap(r[k], r[k - 1]);
          std::swap(o[k], o[k - 1]);
          last = j;
        }
      }
      limit = last - 1;
    }
  }
}

}  // namespace layps
