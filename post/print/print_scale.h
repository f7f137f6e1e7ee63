// The scale set-up of a print job: the area of the design the job prints,
// and the texts of the job grid's Scale and offset columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "post/print/print_jobs.h"

namespace layps {

struct PrintArea {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// Empty when the area cannot be determined.
std::optional<PrintArea> GetLayoutPrintArea(const PrintJobRecord& job);
std::optional<PrintArea> GetTemplatePrintArea(const PrintJobRecord& job);
std::optional<PrintArea> GetGerberViewPrintArea(bool blackBackground);
std::optional<PrintArea> GetArtworkPrintArea(const PrintJobRecord& job);

// "2. : 1", "2.5 : 1", "1 : 4.".
std::string FormatScaleText(int32_t numerator, int32_t denominator);
// The offset of the area's corner from the first sheet's, in the display
// unit, with its mark.
std::string FormatOffsetText(double corner, int32_t origin, int32_t step, int32_t numerator,
                             int32_t denominator, bool vertical);

// The template's flags of the job in the drill template's settings while it
// lives; the settings come back afterwards.
class TemplateFlagsOfJob {
 public:
  explicit TemplateFlagsOfJob(const PrintJobRecord& job);
  ~TemplateFlagsOfJob();
  TemplateFlagsOfJob(const TemplateFlagsOfJob&) = delete;
  TemplateFlagsOfJob& operator=(const TemplateFlagsOfJob&) = delete;

 private:
  int32_t kept_[5];
};
// The template prints as its view shows it: in the monocolour set, whose
// draw colour is meant for paper, never in the screen's item colour.
void UseTemplateColours();
// The drill symbols (in the template's colours) and the panel-dimension
// symbol made ready, the template measured and its legend laid out.
void PrepareTemplateJob();

}  // namespace layps
