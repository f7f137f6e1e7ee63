/*
 * Keeps the shared state of a Gerber run in function-local statics, each built on first call and
 * handed out by reference.
 */
#include "post/gerber/run_state.h"

namespace layps {

GerberRunKind& GerberRunMode() {
  static GerberRunKind kind;
  return kind;
}

GerberOutputNames& GerberNames() {
  static GerberOutputNames names;
  return names;
}

GerberRunState& GerberRun() {
  static GerberRunState state;
  return state;
}

void ClearApertureCache() {
  GerberRunState& s = GerberRun();
  s.cacheSize = s.cacheLine = s.cacheRound = s.cacheSquare = s.cacheIndex = 0;
}

}  // namespace layps
