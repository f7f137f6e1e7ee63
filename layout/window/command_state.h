// The state of the multi-click command in progress, which the main window's
// close reads and the host command "EX" clears.
#pragma once

#include <cstdint>

namespace layed {

struct CommandFlags {
  int32_t CommandState = 0;       // 0 idle
  int32_t PendingRedispatch = 0;  // -1 while a finished step hands its click on
};
CommandFlags& Command();

}  // namespace layed
