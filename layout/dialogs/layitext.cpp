#include "layout/dialogs/layitext.h"

#include "layout/data/editor_links.h"

namespace layed {

void ShowTextBlockDialog() {}

void LinkTextDialog() { Links().showTextDialog = ShowTextBlockDialog; }

}  // namespace layed
