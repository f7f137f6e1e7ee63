/*
 * Keeps one marker tool for the whole program, made at first use.
 */
#include "layout/modes/copper_markers.h"

namespace layed {

CopperMarkerTool& CopperMarkers() {
  static CopperMarkerTool tool;
  return tool;
}

}  // namespace layed
