// The information windows are not built yet: opening one shows nothing and
// changes nothing, as a window closed at once.
#include "layout/verify/information_windows.h"

namespace layed {

void ShowStatistics() {}
void ShowInformationList(int32_t) {}
void ShowDensityGraph(int32_t) {}

}  // namespace layed
