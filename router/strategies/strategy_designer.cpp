#include "router/strategies/strategy_designer.h"

namespace layrt {

// The designer's window is not there yet: the strategy stays as stored.
void EditSelectedStrategy() {}

}  // namespace layrt
