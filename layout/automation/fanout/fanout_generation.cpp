/*
 * Fans out the two board sides one after the other and writes a report of what stays pending. For
 * each side the pour outlines come first, then the pads of the matching records, then the tries in
 * four directions, all working on one FanoutSide. A pad's done flag decides whether later
 * directions and the report pass over it.
 */
#include "layout/automation/fanout/fanout_generation.h"

#include <array>

#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/automation/fanout/fanout_conflict.h"
#include "layout/automation/fanout/fanout_trace.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string ComponentName(int32_t component) { return frame::ReadCString(O_GetName(L_Component(component))); }

std::string DirectionText(int32_t direction) {
  switch (direction) {
    case kEscape0: return " 0 deg.";
    case kEscape90: return " 90 deg.";
    case kEscape180: return " 180 deg.";
    default: return " 270 deg.";
  }
}

// The pending pads of one side by net, and their totals.
void ReportSide(const FanoutSide& side, FanoutRunResult& result) {
  std::string& text = result.report;
  int32_t count = 0;
  int32_t lastNet = 0;
  for (const FanoutPad& pad : side.pads) {
    if (pad.done) continue;
    if (count == 0)
      text += frame::GetMessageText("Unrouted fanouts on layer: ", "14239") +
              frame::LayerTable()[static_cast<size_t>(side.layer)].Name + kCrLf;
    // The net's title is written only where the net changes from the last pending pad, which
    // relies on the pads standing net by net, as they were collected.
    if (pad.net.net != lastNet)
      text +=
          frame::GetMessageText("Net: ", "99931") + frame::ReadCString(O_GetName(N_Net(pad.net.net))) + kCrLf;
    lastNet = pad.net.net;
    text += "\t" + ComponentName(pad.component) + "," + rt::Str(pad.entry) + kCrLf;
    ++count;
  }
  // The second total counts all pads of the side, the finished ones too.
  if (!side.pads.empty() && count != 0) {
    text += kCrLf;
    text += frame::GetMessageText("Total unrouted: ", "14240") + rt::Str(count) + "  " +
            frame::GetMessageText("Total to route: ", "14241") +
            rt::Str(static_cast<int32_t>(side.pads.size())) + kCrLf;
  }
  // Added even when nothing is pending, so the report is never empty after a run; the pending
  // count tells whether pads are left.
  text += std::string(kCrLf) + kCrLf;
  result.pending += count;
}

}  // namespace

void GenerateFanouts(FanoutSide& side, const FanoutProgress& progress) {
  int32_t made = 0;
  const auto total = static_cast<int32_t>(side.pads.size());
  // The direction is the outer loop: all pads get their try at 0 degrees before one is tried at
  // 90. A pad with allowed = 10 (90 and 270) is skipped in the first and third pass.
  for (int32_t direction : {kEscape0, kEscape90, kEscape180, kEscape270}) {
    for (FanoutPad& pad : side.pads) {
      if (pad.done || (pad.allowed & direction) == 0) continue;
      // Has to be set before the test, because the escape point is worked out from it.
      pad.direction = direction;
      std::string text = frame::GetMessageText("Routing:", "14267") + " " + ComponentName(pad.component) +
                         "," + rt::Str(pad.entry) + DirectionText(direction);
      bool free = true;
      // The conflict test stores the distance it finds; without the test the pad takes the min
      // length untested.
      if (pad.net.checkConflicts != 0)
        free = TestFanoutConflict(pad, side);
      else
        pad.distance = pad.net.minLength;
      if (free && CreateFanoutTrace(pad) != 0) {
        ++made;
        text += " " + frame::GetMessageText("OK", "14268");
      } else {
        text += frame::GetMessageText("failed", "14269");
      }
      // Falls only when a fanout is made: with 10 pads and 3 made it shows 7, however many tries
      // failed.
      progress(" " + text + " ( " + frame::GetMessageText("Left to route:", "14270") + rt::Str(total - made) +
               " )");
    }
  }
}

FanoutRunResult RunFanoutGeneration(const std::vector<FanoutNetRecord>& nets,
                                    const FanoutProgress& progress) {
  FanoutRunResult result;
  for (int32_t layer : {kFanoutComponentSide, kFanoutSolderSide}) {
    FanoutSide side;
    side.layer = layer;
    // Must precede the collecting of pads, which tests each pad against these outlines.
    CollectCopperAreaOutlines(side.areas, layer);
    // Taken by value, so the fresh via measures do not reach the caller's list.
    for (FanoutNetRecord record : nets) {
      if (record.side != layer) continue;
      // The via type may have changed since the record was stored: the
      // search measures the via the run will make.
      MeasureFanoutVia(record);
      CollectFanoutPads(record, side);
    }
    // The searches show only the layers they test; the view's own mask comes back.
    std::array<unsigned char, 4> shown{};
    E_MemCopy(shown.data(), E_SysTable(11), 4);
    GenerateFanouts(side, progress);
    E_MemCopy(E_SysTable(11), shown.data(), 4);
    ReportSide(side, result);
  }
  return result;
}

}  // namespace layed
