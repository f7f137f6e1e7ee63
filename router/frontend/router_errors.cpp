// The engine's error shown to the user: the reason code's text with the
// reason and location codes.
#include <map>
#include <string>

#include "frame/message_box.h"
#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"

namespace layrt {

namespace {

std::string NetName(int32_t net) { return frame::ReadCString(O_GetName(N_Net(net))); }

std::string ComponentName(int32_t component) { return frame::ReadCString(O_GetName(L_Component(component))); }

std::string ConnectionReport() {
  int32_t net = 0, component = 0, pin = 0;
  engine::LRT_GetNetName(&net);
  engine::LRT_GetCompName(&component);
  engine::LRT_GetPinNum(&pin);
  return "Connection Not found: \nNet name  " + (net == 0 ? std::string(" ??? ") : NetName(net)) +
         "\nComponent name = " + (component == 0 ? std::string(" ??? ") : ComponentName(component)) +
         "\nPin number = " + rt::Str(pin);
}

}  // namespace

// Reasons 404, 422 and 502 are not in the table, because their texts need details asked of the
// engine, so they must be caught before the lookup. Reason 406 uses both the table and a detail.
// Another number that is not listed, such as 305, gives "Undefined error."
std::string RouterErrorText(int32_t reason) {
  static const std::map<int32_t, const char*> kTexts = {
      {1, "Memory Allocation Error."},
      {2, "Memory Lock Error."},
      {3, "Memory Reallocation Error."},
      {123, "Position outside of board."},
      {200, "IllegalSequence."},
      {201, "Invalid padstack shape."},
      {202, ""},
      {203, "Nonorthogonal segment."},
      {300, "Too many bending points."},
      {301, "BList Overflow."},
      {302, "Board size too large."},
      {303, "Too many Components."},
      {304, "Too many Pins."},
      {306, "Too many Nets."},
      {307, "Too many Nodes."},
      {308, "Too many Padstacks."},
      {309, "Too many Padstack items."},
      {310, "PList Overflow"},
      {311, "Too many Bending Point in the Net."},
      {312, "Too many Crossing Points in the Net."},
      {313, "Too many Traces in the Net."},
      {314, "Too many Symbols."},
      {400, "Invalid record status."},
      {401, "Invalid type of Via."},
      {403, "Error reading Component."},
      {405, "Cannot make Load Tree."},
      {406, "Pad position outside of board."},
      {407, "Error reading Net."},
      {408, "Error reading Node."},
      {409, "Error reading Padstack."},
      {410, "Error created Bending Point."},
      {411, "Error creating Trace."},
      {412, "Error deleting Trace Map."},
      {413, "Error deleting Trace."},
      {414, "Error inserting Trace record."},
      {415, "Error reading Bending Point."},
      {416, "Error reading Node."},
      {417, ""},
      {418, "Erorr reading Trace."},
      {419, "Trace identification Error."},
      {420, "Error creating Via."},
      {421, "Erorr reading Via."},
      {500, "Error loading Net to field."},
      {501, "Cannot make a tree for loading."},
      {503, "Too many pairs (Bend-to-Bend) in one Net."},
      {504, "Nonorthogonal Segment."},
  };
  if (reason == 404) {
    int32_t first = 0, second = 0;
    engine::LRT_GetMergeNetName(&first, &second);
    return "Merged nets on the board: " + NetName(first) + " & " + NetName(second);
  }
  if (reason == 502) return ConnectionReport();
  if (reason == 406) {
    // The part and pin, so that the user finds the pad to move.
    char detail[256] = {};
    engine::LRT_GetErrorDetail(detail, sizeof detail);
    // An empty detail leaves the table's sentence alone; with "R1" in the buffer, a second line
    // "Pad of R1" follows it.
    return std::string(kTexts.at(406)) + (*detail ? std::string("\nPad of ") + detail : std::string());
  }
  if (reason == 422) {
    char detail[256] = {};
    engine::LRT_GetErrorDetail(detail, sizeof detail);
    return std::string("Value out of range: ") + detail;
  }
  const auto found = kTexts.find(reason);
  return found == kTexts.end() ? "Undefined error." : found->second;
}

// Takes no codes from the caller but asks the engine for them. If the engine leaves both variables
// untouched, reason 0 is not in the table and the text is "Undefined error."
void ReportRouterError() {
  int32_t reason = 0, location = 0;
  // Reason comes first here, while LRT_GetError takes location first. Both are int32_t pointers,
  // so a swap would compile and show the two codes the wrong way round.
  engine::LRT_GetNumberErrors(&reason, &location);
  const std::string text =
      RouterErrorText(reason) + "\nErrorCode = " + rt::Str(reason) + " ErrorFunc =" + rt::Str(location);
  frame::ShowMessageBox(text, frame::kButtonsOk, "");
}

// The two values LRT_GetError fills in are dropped, since ReportRouterError reads the codes again
// through LRT_GetNumberErrors.
void FetchRouterError() {
  int32_t location = 0, reason = 0;
  engine::LRT_GetError(&location, &reason);
  ReportRouterError();
}

// A nonzero answer from the engine counts as success. On zero the error is reported before false
// is returned, so a caller need not report it again.
bool SendWidthsAndVias(int32_t powerWidth, int32_t powerVia, int32_t signalWidth, int32_t signalVia) {
  if (engine::LRT_SetWidViaParameters(powerWidth, powerVia, signalWidth, signalVia)) return true;
  FetchRouterError();
  return false;
}

}  // namespace layrt
