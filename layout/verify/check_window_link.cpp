/*
 * Keeps one shared link, its entries unset until a caller fills them.
 */
#include "layout/verify/check_window_link.h"

namespace layed {

CheckWindowLink& CheckLink() {
  static CheckWindowLink link;
  return link;
}

}  // namespace layed
