/*
 * Hands out one shared options object, created on first use.
 */
#include "layout/data/editor_options.h"

namespace layed {

EditorOptions& Options() {
  static EditorOptions options;
  return options;
}

}  // namespace layed
