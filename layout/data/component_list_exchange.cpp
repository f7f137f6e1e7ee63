#include "layout/data/component_list_exchange.h"

namespace layed {

ComponentListExchange& ComponentList() {
  static ComponentListExchange exchange;
  return exchange;
}

}  // namespace layed
