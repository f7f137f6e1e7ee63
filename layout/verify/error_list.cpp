/*
 * Fills a modal list with the clearance error markers of the ticked types and passes the chosen
 * marker's position back through ErrorList(). Loading the form collects names and points side by
 * side, and closing it turns the selected row into a point and empties the collection. The caller
 * reads the result once the window is hidden.
 */
#include "layout/verify/error_list.h"

#include <string>

#include "frame/dialog_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/error_markers.h"
#include "platform/runtime/forms/project.h"

namespace layed {

ErrorListResult& ErrorList() {
  static ErrorListResult result;
  return result;
}

LAYERLST::LAYERLST() : rt::Form("LAYERLST") {
  SetCaption("");
  SetBorderStyle(1);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 7200, 4800);
  F_List.Move(120, 120, 6840, 3780);
  F_Redraw.SetCaption("Redraw");
  F_Redraw.SetTag("991095");
  F_Redraw.SetDefault(true);
  F_Redraw.Move(3600, 4020, 1500, 375);
  F_Cancel.SetCaption("Cancel");
  F_Cancel.SetTag("99388");
  F_Cancel.SetCancel(true);
  F_Cancel.Move(5460, 4020, 1500, 375);
  Load.connect([this] {
    frame::SetupForm(*this);
    // Without a position callback the window stays where SetupForm left it.
    if (CheckLink().position) {
      int32_t left = 0, top = 0;
      CheckLink().position(left, top);
      Move(left + 100, top + 100);
    }
    FillErrorList();
  });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
  F_Redraw.Click.connect([this] { Close(true); });
  F_Cancel.Click.connect([this] { Close(false); });
}

void LAYERLST::FillErrorList() {
  ErrorListResult& r = ErrorList();
  r.ErrorListPoints.assign(1, {0, 0});
  const CheckWindowLink& link = CheckLink();
  for (int32_t t = 1; t <= kListedErrorTypes; ++t) {
    // If the check window has not supplied its callback, no type counts as ticked and the list
    // stays empty.
    if (!link.errorTypeTicked || !link.errorTypeTicked(t)) continue;
    ForEachErrorMarker(t, [&](const ItemRecord& item) {
      // One point is added for each list row, in the same order. Sorting the list or skipping a
      // row would pair rows with the wrong points.
      r.ErrorListPoints.emplace_back(item.x, item.y);
      const std::string what =
          t <= kCheckErrorTypes ? frame::LayerTable()[item.layerByte & 31].Name + " " + ErrorTypeName(t, true)
                                : ErrorTypeName(t, true);
      F_List.AddItem(what + " X=" + frame::FormatLength(item.x) + " Y=" + frame::FormatLength(item.y));
    });
  }
  F_List.SetListIndex(-1);
}

void LAYERLST::Close(bool takeSelection) {
  ErrorListResult& r = ErrorList();
  const int32_t k = F_List.ListIndex();
  r.ErrorPointChosen = takeSelection && k >= 0 ? -1 : 0;
  // Row 2 of the list has its point at index 3. The point must be copied before the next line
  // discards the points.
  if (r.ErrorPointChosen != 0) r.ErrorPoint = r.ErrorListPoints[static_cast<size_t>(k) + 1];
  r.ErrorListPoints.assign(1, {0, 0});
  Hide();
}

void ShowLayerList() { frame::ShowCountedModal(rt::Default<LAYERLST>()); }

}  // namespace layed
