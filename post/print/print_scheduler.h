// The print scheduler (POSTPTSH), as the main window opens it: jobs of the
// layout, the drill template, the Gerber view and each artwork, set up
// through the kernel's print scale dialog and printed in list order.
#pragma once

#include <cstdint>
#include <functional>

namespace layps {

// What the scheduler asks of the main window. The caller keeps and restores
// the colour set and artwork display settings the printouts change.
struct PrintSchedulerLinks {
  std::function<bool()> drillTemplateReady;  // an NC-drill run built the template
  std::function<int32_t()> holeDivisor;      // the artwork view's, 1..3
  // Artwork `index` of the list into the open drawing context, with the
  // printout's black background, holes and hole divisor.
  std::function<void(int32_t index, bool black, bool holes, int32_t divisor)> drawArtwork;
  // The drill template page (legend, panel frame, drill drawing) as the
  // template view's flags say.
  std::function<void()> drawTemplate;
  std::function<int32_t&()> displayMode;  // bit 8 monochrome
  std::function<int32_t()> printerCopies;
  std::function<int32_t()> printerOrientation;
};

// Shows the scheduler modally; its job list lives as long as it is shown.
void ShowPrintScheduler(const PrintSchedulerLinks& links);

}  // namespace layps
