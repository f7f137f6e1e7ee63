// The tools of the artwork environment that act on the artwork's traces and
// films rather than on items: a trace's width or gap (or the airgaps of the
// layer's object classes), the trace information, the connectivity check's
// start and result list, and the choice of the artwork shown.
#pragma once

#include <cstdint>

namespace layps {

// Tool 6: with option 3 the airgap dialog of the current artwork, else the
// width (option 1: gap) of the picked segment or (option 0) whole trace.
void ArtworkWidthTool(int32_t x, int32_t y);
// Tool 7: the trace under the point read for the trace information (state 11).
void ArtworkTraceInfoTool(int32_t x, int32_t y);
// Tool 8 with option 0 or 1: the check started, or its results listed again;
// false when the tool goes no further (no net query follows).
bool ArtworkConnectivityTool();
// Tool 10: the Define Artworks dialog, then the chosen artwork's layer shown.
void ArtworkChoiceTool();

}  // namespace layps
