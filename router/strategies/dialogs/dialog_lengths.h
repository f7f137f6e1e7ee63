// Lengths as the router's parameter dialogs show and read them, and the
// design's standard widths that their lists offer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {
class ComboBox;
}  // namespace rt

namespace layrt {

// A length in database units in the display unit: formatted, then its symbol.
std::string ShownLength(double value);
// Whether a typed width or clearance is taken: at least one whole unit once
// rounded (a smaller one would be sent as 0), at most 5,080,000.
bool IsDialogLength(double value);
// To the nearest whole database unit, halves to the even neighbour.
int32_t WholeUnits(double value);

// The design's 16 standard widths, in table order.
std::vector<double> StandardWidths();
// The lengths (database units) as a field's list.
void FillLengthList(rt::ComboBox& box, const std::vector<double>& lengths);
// What a field with that list holds: the listed length itself while the field
// shows a chosen entry (not its rounded text), else the typed length.
double FieldLength(const rt::ComboBox& box, const std::vector<double>& lengths);

}  // namespace layrt
