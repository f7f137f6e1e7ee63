#include "layout/verify/check_window_link.h"

namespace layed {

CheckWindowLink& CheckWindow() {
  static CheckWindowLink link;
  return link;
}

}  // namespace layed
