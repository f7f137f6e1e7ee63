// The strategy designer's entry from the manager: edits the strategy named
// by the run control's StrategyName.
#pragma once

namespace layrt {

void EditSelectedStrategy();

}  // namespace layrt
