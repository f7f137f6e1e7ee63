// The post-processor's dialog shows, its menu profile, handing report files
// to the suite's report viewer, and the printer check of the File menu.
#pragma once

#include <cstdint>
#include <string>

namespace rt {
class Form;
}

namespace layps {

// Shows the form modally, centred and counted in the published state; the
// operation caption is kept over the show.
void ShowDialogModal(rt::Form& form);
// As ShowDialogModal, but the form shows modeless over the disabled main
// window until it clears DialogWait (when it closes).
void ShowDialogAndWait(rt::Form& form);
bool& DialogWait();

// Gives a dialog control its caption and the number of the message that
// translates it (the control's tag, read when the form is localised).
template <class C>
void Captioned(C& control, const char* caption, const char* messageNumber) {
  control.SetCaption(caption);
  control.SetTag(messageNumber);
}

// The menu profile "PSTFSI.MEN" format of the program directory; on failure
// message 12 and the main window shuts down without asking.
bool LoadMenuProfile(const std::string& fileName);

// Starts the report viewer "QRTSPCVR" with the path, or sends it the path
// when it runs; error 1 (no message) when it could not be reached.
void ShowReportFile(int32_t& error, const std::string& path);

bool HasPrinter();

}  // namespace layps
