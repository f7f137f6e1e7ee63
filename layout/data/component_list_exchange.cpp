/*
 * Keeps one exchange record for the whole program, so text and entries last until a caller
 * overwrites them.
 */
#include "layout/data/component_list_exchange.h"

#include "layout/data/editor_options.h"

namespace layed {

ComponentListExchange& ComponentList() {
  static ComponentListExchange exchange;
  return exchange;
}

std::array<int32_t, 2> ListReferencePoint() {
  const Marker& m = Options().markers[kReferenceMarker];
  return {m.x, m.y};
}

}  // namespace layed
