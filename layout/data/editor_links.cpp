/*
 * Keeps one shared set of hooks, created on first call; the Linked functions answer 0 for a hook
 * that is not set.
 */
#include "layout/data/editor_links.h"

namespace layed {

EditorLinks& Links() {
  static EditorLinks links;
  return links;
}

int32_t LinkedCommandState() { return Links().commandState ? Links().commandState() : 0; }
int32_t LinkedTraceWidth() { return Links().traceWidth ? Links().traceWidth() : 0; }
int32_t LinkedTraceGap() { return Links().traceGap ? Links().traceGap() : 0; }
int32_t LinkedArcRadius() { return Links().arcRadius ? Links().arcRadius() : 0; }

}  // namespace layed
