/*
 * Keeps one shared set of viewer settings, built on first use.
 */
#include "post/print/viewer/gerber_viewer_settings.h"

namespace layps {

GerberViewerSettings& GerberViewer() {
  static GerberViewerSettings settings;
  return settings;
}

}  // namespace layps
