/*
 * Turns a numeric message code and a detail text into the wording and icon of a message box.
 * ComposePostMessage does the choosing without showing anything, so the text can also be had on
 * its own. ShowPostMessage composes, adds the title and displays the result. The title is built
 * from a shared record that other code changes through PostTitles.
 */
#include "post/services/post_messages.h"

#include "frame/error_table.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/output_format.h"

namespace layps {

namespace {
// One record for the whole program, handed out by reference. The title is put together anew for
// each box, so a change shows from the next message on.
PostTitleTexts g_titles;

// Shortens the table below. The first argument is the English wording and the second the message
// number, which is empty for some texts.
std::string M(const char* text, const char* number) { return frame::GetMessageText(text, number); }
}  // namespace

PostTitleTexts& PostTitles() { return g_titles; }

// Where the detail goes depends on the code: at the end, in the middle, in front, or nowhere.
// Callers must therefore pass a fragment that fits the sentence, such as the bare net name for
// code 24.
PostMessage ComposePostMessage(int32_t code, const std::string& detail) {
  using frame::kIconCritical, frame::kIconExclamation, frame::kIconNone, frame::kIconQuestion;
  // Separates what happened from what to do about it in the messages of two lines.
  const std::string crlf = "\r\n";
  switch (code) {
    case 1:
      // This message ignores the detail and reads the digits of the current number format, so it
      // describes the format in force when it is composed.
      return {M("Range Error - format:", "15371") + rt::Str(NumberFormat().integerDigits) + "." +
                  rt::Str(NumberFormat().decimalDigits),
              kIconCritical};
    case 2: return {M("No Artwork to Plot", "15307"), kIconQuestion};
    case 3: return {M("Can't find Aperture to fill Circle", "15117"), kIconExclamation};
    case 4: return {M("Can't find Aperture to finish Arc/Circle", "15120"), kIconExclamation};
    case 5: return {M("Can't find Aperture to finish Line: ", "15119") + detail, kIconExclamation};
    case 6:
      return {M("Can't find Aperture to fill Rectangle - needed < ", "15118") + detail, kIconExclamation};
    case 7: return {M("Cant'find Aperture to finish Rectangle", "15121"), kIconExclamation};
    case 8: return {M("Artwork File - Incorrect format", "99216"), kIconExclamation};
    case 9: return {M("Can't create Panel Dimension ", "15116"), kIconExclamation};
    case 10: return {M("Can't create Item in Panel Dimension ", "15115"), kIconExclamation};
    case 11: return {M("Board Outline Undefined", "99255"), kIconCritical};
    case 12: return {M("Can't Read Menu Profile", "99367"), kIconCritical};
    case 13: return {M("Can't find Part: ", "99345") + detail, kIconExclamation};
    case 14: return {M("Can't read Part: ", "99364") + detail, kIconExclamation};
    case 15: return {M("Can't load Part: ", "99353") + detail, kIconExclamation};
    case 16: return {M("Can't find Symbol/Package: ", "99350") + detail, kIconExclamation};
    case 17: return {M("Can't create Hrf Item in: ", "15114") + detail, kIconExclamation};
    // The name stands between two separately looked up pieces, and the second is shared with code
    // 24. The blanks around the name belong to those pieces.
    case 23: return {M("Component: ", "99472") + detail + M(" not found", "99962"), kIconExclamation};
    case 24: return {M("Net: ", "99931") + detail + M(" not found", "99962"), kIconExclamation};
    case 25: return {M("Can't read Net: ", "99370") + detail, kIconExclamation};
    case 26: return {M("Can't read Net/Node: ", "99369") + detail, kIconExclamation};
    case 70: return {M("Buried Vias not found", "99262"), kIconExclamation};
    case 85: return {M("Can't load ", "99351") + detail, kIconExclamation};
    case 86: return {M("Save of ", "991131") + detail + M(" failed", "99680"), kIconExclamation};
    case 88:
      return {M("Coordinates outside limits", "15479") + crlf +
                  M("Check parameters for .GBR file and preprocess again.", "15480"),
              kIconNone};
    case 89:
      return {M("Selected .ART file was preprocessed in other Master Unit.", "15393") + crlf +
                  M("Select .GBR file and preprocess again.", "15387"),
              kIconNone};
    case 90:
      // From here several messages begin with the detail. It is joined directly to the text, so
      // any blank needed must come from one of the two.
      return {detail + M(" aperture not found in the list during preprocessing.", "15514") + crlf +
                  M("Select proper Aperture Table and preprocess again.", "15515"),
              kIconNone};
    case 91: return {detail + M("Attempt to superimpose same Gerber file!", "15516"), kIconNone};
    case 92:
      return {M("Apertures not shown: ", "") + detail + crlf +
                  M("What they flash or draw is left out: macros are flashed, never drawn, and these cannot "
                    "be read.",
                    ""),
              kIconExclamation};
    case 93:
      return {M("The Gerber file's block ", "") + detail +
                  M(" mirrors, rotates, scales or turns its image, which the viewer cannot show.", ""),
              kIconExclamation};
    case 94:
      return {detail + M(" ends before its end code M02: the file is cut off or is no Gerber file.", ""),
              kIconExclamation};
    case 95:
      return {
          M("Can't find Pad Stack: ", "") + detail + crlf +
              M("Its hole and pads would be missing from the output: repair the design and run again.", ""),
          kIconExclamation};
    // The messages on pour areas put the detail in front, and an empty one leaves the plain
    // sentence. ValidatePourBoundary shows 101 that way.
    case 100: return {detail + M("Function not aplicable to Copper Pour Area", "15517"), kIconNone};
    case 101:
      return {detail + M("Intersecting or Invalid boundaries of Copper Pour Area ", "15518"), kIconNone};
    case 102: return {detail + M("Copper Pour Areas not allowed on Silkscreen layer ", "15519"), kIconNone};
    case 103: return {detail + M("Copper Pour Areas must have net assignemnt ", "15520"), kIconNone};
    case 104: return {detail + M("Copper Pour Area to complex ", "15521"), kIconNone};
    // This code and 111 add the blank themselves, so their detail is passed without one.
    case 110: return {M("Point not in Copper Pour Area for", "15558") + " " + detail, kIconNone};
    case 111: return {detail + " " + M("- no faults detected", "15549"), kIconNone};
    // Codes in the gaps of the table, such as 18 to 22, end here as well. The detail is dropped,
    // so a new code needs its own case before its text can appear.
    default: return {M("Unknown Error", "991362"), kIconCritical};
  }
}

std::string PostMessageTitle() {
  // The operation caption follows the application title directly in brackets. With no caption set,
  // an empty pair of brackets remains.
  return "Qarto32 " + g_titles.applicationTitle + "(" + g_titles.operationCaption + ")";
}

void ShowPostMessage(int32_t code, const std::string& detail) {
  const PostMessage m = ComposePostMessage(code, detail);
  // The button choice and the icon are added into one style value. The box offers OK alone and its
  // answer is not used, so these messages inform without asking for a decision.
  frame::ShowMessageBox(m.text, frame::kButtonsOk + m.icon, PostMessageTitle());
}

}  // namespace layps
