// Markers, cursor coordinates and error markers of the view, as far as the
// view's Paint and mouse moves call them; none of them is placed yet, so
// there is nothing to draw.
#include "layout/window/laymain.h"

namespace layed {

void LAYMAIN::DrawMarkers() {}

void LAYMAIN::ShowCursorCoordinates(int32_t, int32_t) {}

void LAYMAIN::DrawNonOrthogonalTraces(int32_t) {}

}  // namespace layed
