/*
 * Turns lengths into the entries of a dialog's combo box and reads the field back, keeping a
 * listed value exact where its text is rounded.
 */
#include "router/strategies/dialogs/dialog_lengths.h"

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "router/frontend/rtshr.h"

namespace layrt {

std::string ShownLength(double value) { return frame::FormatLength(value); }

bool IsDialogLength(double value) {
  // The limit is tested before the rounding, so an oversized value never reaches the 32-bit
  // conversion; 0.5 rounds to 0 and is refused, 0.6 becomes 1.
  return value > 0 && value <= Shared().maxDialogDistance && WholeUnits(value) > 0;
}

int32_t WholeUnits(double value) { return rt::CLng(rt::Round(value)); }

std::vector<double> StandardWidths() {
  const auto& widths = frame::Tables().lineWidthList;
  return {widths.begin(), widths.end()};
}

void FillLengthList(rt::ComboBox& box, const std::vector<double>& lengths) {
  // Appends without clearing: the box must start empty, since FieldLength takes list index i for
  // lengths[i].
  for (double length : lengths) box.AddItem(ShownLength(length));
}

double FieldLength(const rt::ComboBox& box, const std::vector<double>& lengths) {
  const int32_t i = box.ListIndex();
  if (i >= 0 && i < static_cast<int32_t>(lengths.size()) && box.Text() == box.List(i))
    return lengths[static_cast<size_t>(i)];
  return frame::TypedLength(box.Text());
}

}  // namespace layrt
