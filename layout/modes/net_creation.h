// A net made of the picked pins (or the current net extended by them), and
// the net dialog's answer applied to a net: its name and its power and
// named flags.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel_records.h"

namespace layed {

// With checkFlag -1 the net text is read into the node list first. A net 0
// is made, named `name`; each picked pin without a node joins the net, one
// in another net is refused (error 31). A net made from pins picked in the
// view is shown in the net dialog; a net left without nodes is deleted.
// error 0 unless the net could not be made or the text was given up.
void CreateNetFromPickedPins(int32_t& error, int32_t checkFlag, int32_t& net, std::string& name,
                             NetRecord& record);
// The net renamed and its flags set from the dialog's answer, its bus flag
// kept; `name` becomes empty when the net is not named.
void ApplyNetFormResult(int32_t& error, int32_t net, std::string& name, NetRecord& record);

}  // namespace layed
