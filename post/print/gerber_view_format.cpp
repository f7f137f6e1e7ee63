/*
 * Holds the single number format that all its callers share.
 */
#include "post/print/gerber_view_format.h"

namespace layps {

GerberReadFormat& GerberViewFormat() {
  static GerberReadFormat format;
  return format;
}

}  // namespace layps
