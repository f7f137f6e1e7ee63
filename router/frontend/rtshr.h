// The autorouter's shared routines: its numbered message box, start values
// of units and router settings, the open design, the point-in-board test,
// the check for non-orthogonal traces, showing dialogs and the menu profile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {
class Form;
}  // namespace rt

namespace layrt {

struct RouterShared {
  std::string moduleTitle;         // "Autorouter"
  std::string currentCommandName;  // "Strategy " while a strategy runs
  int32_t dialogDepth = 0;
  int32_t maxDialogDistance = 0;
  // Entry 0 stays empty; each further one "trace,segment".
  std::vector<std::string> nonOrthogonal{""};
};
RouterShared& Shared();

void ShowRouterMessage(int32_t number, const std::string& text);
void InitRouterUnits();
void InitRouterDefaultSettings();
void ReadRouterDesign();
bool IsPointOnBoard(int32_t x, int32_t y);
bool IsOrthogonalStep(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void CollectNonOrthogonalSegments(int32_t& found);
void HighlightNonOrthogonalSegments(bool highlight);
void ShowFormModal(rt::Form& form);
bool ReadMenuFile(const std::string& fileName);

}  // namespace layrt
