/*
 * Turns a placement error code into a message and an icon by a fixed table. ComposePlacementError
 * builds the message without showing it, and ShowPlacementError puts the result in a message box.
 */
#include "layout/automation/placement_errors.h"

#include <array>

#include "frame/message_box.h"
#include "frame/messages.h"

namespace layed {

namespace {

// The row's place in the table stands for its code, so moving or dropping a row changes the
// meaning of the codes after it.
struct PlacementErrorRow {
  const char* text;
  const char* number;
  int32_t icon;
};

constexpr int32_t kExcl = frame::kIconExclamation;
constexpr int32_t kStop = frame::kIconCritical;

// Codes 1 to 13 in order.
constexpr std::array<PlacementErrorRow, 13> kRows{{
    {"The prefix allready exist in ", "991314", kExcl},
    {"Undefined hierarchy", "991357", kStop},
    {"Can't create symbol for keep off zones", "99326", kStop},
    {"Can't create symbol for Cell lines", "1451", kStop},
    {"Can't setup default parameters for Pattern #", "99382", kStop},
    {"Can't create Pattern by X axis. Too huge component size or clearance or value of alignment", "99320",
     kExcl},
    {"Can't create Pattern by Y axis. Too huge component size or clearance or value of alignment", "99321",
     kExcl},
    {"Can't create Pattern #", "99319", kExcl},
    {"Component must be unmirrored", "99466", kExcl},
    {"Component must be mirrored", "99465", kExcl},
    {"Can't create prototype of board frame", "99322", kStop},
    {"Can't save Pattern prefixes", "99379", kStop},
    {"Can't save orientation prefixes", "99377", kStop},
}};

}  // namespace

frame::ErrorMessage ComposePlacementError(int32_t code, const std::string& text) {
  // Tested before the table is indexed: code 0 or 14 ends here, and the caller's text is not used.
  if (code < 1 || code > static_cast<int32_t>(kRows.size()))
    return {frame::GetMessageText("Undefined error #", "991356") + " " + std::to_string(code), kExcl};
  const PlacementErrorRow& row = kRows[static_cast<size_t>(code - 1)];
  std::string message = frame::GetMessageText(row.text, row.number);
  if (code <= 8) message += text;
  // Code 8 meets both conditions: with the text "3" the English wording is "Can't create Pattern
  // #3 in automatic mode".
  if (code == 8) message += frame::GetMessageText(" in automatic mode", "99763");
  return {message, row.icon};
}

void ShowPlacementError(int32_t code, const std::string& text) {
  const frame::ErrorMessage m = ComposePlacementError(code, text);
  // Button set and icon are added into one style value.
  frame::ShowMessageBox(m.text, frame::kButtonsOk + m.icon, frame::ErrorBoxTitle());
}

}  // namespace layed
