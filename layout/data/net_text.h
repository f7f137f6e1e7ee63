// A net's layout pins as text ("component,pin" lines ending in "END"), the
// parser that turns the edited text back into the node list, and the
// hand-over to the net dialog.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"

namespace layed {

struct NetEditState {
  int32_t mode = 0;      // 0 rename, 1 a new net from the text, 2 the nodes of a split
  int32_t netId = 0;     // the net shown (modes 0 and 2), to find its bus
  int32_t netFlags = 0;  // its status bits: 2 power/ground, 4 named, 8 bus member
  int32_t selStart = 0;  // 0-based selection in the dialog's text box
  int32_t selLength = 0;
  int32_t flags = 0;  // the dialog's result: 0 cancelled, else 1 + 2 power/ground + 4 named
};
NetEditState& NetEdit();

void BuildNetText(int32_t netId, int32_t& nodeScratch, const NetRecord& net);
// error 0 when the whole text was accepted, 1 when the dialog that reopened
// on a faulty line was cancelled.
void ParseNetText(int32_t& error);
void ShowNetTextForm(int32_t modal, int32_t mode, int32_t selStart, int32_t selLength);

}  // namespace layed
