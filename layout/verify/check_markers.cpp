#include "layout/verify/check_markers.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/verify/check_exchange.h"
#include "layout/verify/check_windows.h"
#include "platform/check.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// Errors within this reach of a window belong to a windowed check.
constexpr int32_t kErrorReach = 2;
constexpr int32_t kMarkerStrokeWidth = 1;
constexpr int32_t kHighestErrorType = CHK_TRACES_CROSS;

}  // namespace

ItemRecord MarkerRecord(int32_t type, int32_t x, int32_t y, int32_t layer) {
  ItemRecord r;
  r.kind = KRN_ITEM_TEXT;
  r.status = kMarkerAttributes;
  r.link = type;
  r.x = x;
  r.y = y;
  r.layerByte = static_cast<uint8_t>((layer & 31) | 0x60);
  r.width = kMarkerStrokeWidth;
  // The first value of layout text size 1, for both size words.
  r.shape1 = r.shape2 = frame::Tables().textSizeTable[17].A;
  return r;
}

std::string MarkerText(int32_t type) { return std::string(1, '\x0c') + "Err" + rt::Str(type); }

std::function<void(int32_t type)>& ErrorMenuTick() {
  static std::function<void(int32_t)> tick;
  return tick;
}

void ReadClearanceErrors(bool& stop, int32_t /*state*/, int32_t layer) {
  ClearanceRunState& run = ClearanceRun();
  if (run.CheckStatus < 0) {
    stop = true;
    return;
  }
  const int32_t file = run.ErrorFile;
  F_Seek(file, 0, 0);
  // The engine writes whole records; a partial tail ends the reading.
  const auto count =
      static_cast<int64_t>(std::nearbyint(F_GetLength(file) / static_cast<double>(sizeof(CheckErrorRecord))));
  const auto mark = [&stop, &run, layer](const CheckErrorRecord& e) {
    if (ErrorMenuTick()) ErrorMenuTick()(e.type);
    int32_t error = 0, index = 0;
    CreateItemInOwner(error, kOwnerLayoutTexts, 0, MarkerRecord(e.type, e.x, e.y, layer), MarkerText(e.type),
                      index);
    if (error == 0) return true;
    stop = true;
    run.CheckStatus = CHK_NO_MEMORY_FOR_ERRORS;
    return false;
  };
  // An error outside the windows of a windowed check is marked at one of
  // its other places (the records after it with negated types) inside
  // them: the first where the copper touches, as the engine chooses the
  // error itself, else the first; every other check skips those records.
  bool unplaced = false, placed = false;
  CheckErrorRecord place;
  for (int64_t n = 0; n < count; ++n) {
    CheckErrorRecord e;
    if (F_Read(file, &e, sizeof e) < static_cast<int32_t>(sizeof e)) break;
    const bool other = e.type < 0;
    if (other) {
      if (!unplaced) continue;
      e.type = -e.type;
    } else {
      if (placed && !mark(place)) return;
      placed = unplaced = false;
    }
    if (e.type <= 0 || e.type > kHighestErrorType) continue;
    // The engine finds such copper across the lines that stand for the
    // inside of a pour; the film opens the pour round it: too close, not on.
    if (run.PourOpened && e.type % 2 == 0) --e.type;
    if (run.WholeBoard == 0 && !InCheckWindows(e.x, e.y, kErrorReach)) {
      unplaced = unplaced || !other;
      continue;
    }
    if (!other) {
      if (!mark(e)) return;
      continue;
    }
    if (!placed || e.type % 2 == 0) place = e;
    placed = true;
    if (e.type % 2 == 0) unplaced = false;
  }
  if (placed) mark(place);
}

// A place of whole units lies within reach 2 of a window (closer than 2 to
// its closed rectangle) exactly when it lies inside the window grown by 1.
std::vector<CheckWindowRecord> ErrorWindows() {
  static_assert(kErrorReach == 2);
  const std::vector<CheckWindow>& windows = ClearanceCheckWindows();
  std::vector<CheckWindowRecord> records;
  for (size_t i = 1; i < windows.size(); ++i) {
    const CheckWindow& w = windows[i];
    const int64_t x1 = w.x, x2 = int64_t{w.x} + w.width, y1 = w.y, y2 = int64_t{w.y} + w.height;
    const auto held = [](int64_t v) {
      return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    records.push_back({held(std::min(x1, x2) - 1), held(std::min(y1, y2) - 1), held(std::max(x1, x2) + 1),
                       held(std::max(y1, y2) + 1)});
  }
  return records;
}

void DeleteClearanceMarkers() { DeleteMarkedItems(kOwnerLayoutTexts, 0, kMarkerMask); }

}  // namespace layed
