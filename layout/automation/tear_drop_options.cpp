/*
 * Keeps the shared record in a static, built on first use.
 */
#include "layout/automation/tear_drop_options.h"

namespace layed {

TearDropOptionRecord& TearDropOptions() {
  static TearDropOptionRecord options;
  return options;
}

}  // namespace layed
