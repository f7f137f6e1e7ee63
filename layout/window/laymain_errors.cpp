// Error labels and the non-orthogonal trace markers of the view, as far as
// the keyboard and the Paint call them; the error display itself is not
// built yet, so there are no labels to delete and no marked segments to draw.
#include "layout/window/laymain.h"

namespace layed {

void LAYMAIN::DrawNonOrthogonalTraces(int32_t) {}

void LAYMAIN::DeleteErrorLabels() {}

}  // namespace layed
