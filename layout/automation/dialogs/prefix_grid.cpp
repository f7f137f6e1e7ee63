/*
 * Moves prefixes between a table and an on-screen grid whose row 0 and column 0 hold titles, so
 * table indices and cell positions differ by one. The setup gives the grid its size and therefore
 * comes before filling or reading. The uniqueness check looks at the grid, not at the table, so
 * edits not yet read back count too.
 */
#include "layout/automation/dialogs/prefix_grid.h"

#include "layout/automation/placement_errors.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

void SetupPrefixGrid(const rt::Form& form, rt::MSGrid& grid, const std::string& labelColumnText,
                     const std::vector<std::string>& labels) {
  const int32_t rows = static_cast<int32_t>(labels.size());
  grid.SetRows(rows + 1);
  grid.SetCols(kPrefixSlots + 1);
  grid.SetFixedRows(1);
  grid.SetFixedCols(1);
  grid.SetColWidth(0, static_cast<int32_t>(form.TextWidth(labelColumnText)));
  const int32_t slotWidth = static_cast<int32_t>(form.TextWidth(std::string(8, 'B')));
  // Starts at 0 so that the label column is aligned as well, while the width it got above stays.
  for (int32_t c = 0; c <= kPrefixSlots; ++c) {
    if (c > 0) grid.SetColWidth(c, slotWidth);
    grid.SetFixedAlignment(c, 2);
  }
  for (int32_t c = 1; c <= kPrefixSlots; ++c) grid.SetTextMatrix(0, c, rt::Str(c));
  for (int32_t r = 1; r <= rows; ++r) grid.SetTextMatrix(r, 0, labels[static_cast<size_t>(r - 1)]);
}

void FillPrefixGrid(rt::MSGrid& grid, std::span<const PrefixRow> table) {
  // The table may have no more rows than the grid was set up with labels; table[0][0] goes to cell
  // (1, 1).
  for (size_t r = 0; r < table.size(); ++r)
    for (size_t s = 0; s < table[r].size(); ++s)
      grid.SetTextMatrix(static_cast<int32_t>(r + 1), static_cast<int32_t>(s + 1), table[r][s]);
}

void ReadPrefixGrid(const rt::MSGrid& grid, std::span<PrefixRow> table) {
  for (size_t r = 0; r < table.size(); ++r)
    for (size_t s = 0; s < table[r].size(); ++s)
      table[r][s] = grid.TextMatrix(static_cast<int32_t>(r + 1), static_cast<int32_t>(s + 1));
}

bool PrefixAccepted(const rt::MSGrid& grid, int32_t row, int32_t col, const std::string& text,
                    const std::vector<std::string>& rowNames) {
  if (text.empty()) return true;
  bool accepted = true;
  for (int32_t r = 1; r <= static_cast<int32_t>(rowNames.size()); ++r)
    for (int32_t c = 1; c <= kPrefixSlots; ++c) {
      // The cell being edited is passed over, otherwise entering its own text again would be
      // refused.
      if ((r == row && c == col) || grid.TextMatrix(r, c) != text) continue;
      ShowPlacementError(1, rowNames[static_cast<size_t>(r - 1)]);
      accepted = false;
    }
  return accepted;
}

}  // namespace layed
