// Message boxes, input boxes and the common dialog. Each asks the User at
// once, without pumping; a question without a scripted answer is a
// ScriptFault (an OK-only box is answered OK).
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_common.h"
#include "platform/runtime/forms/project.h"

namespace rt {

// Results.
constexpr int32_t vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;
// Buttons values.
constexpr int32_t vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
                  vbRetryCancel = 5, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
                  vbDefaultButton2 = 256, vbDefaultButton3 = 512, vbSystemModal = 4096;

// The box of the calling library: an empty title becomes `defaultTitle`.
int32_t AskBox(const std::string& library, const std::string& prompt, int32_t buttons,
               const std::string& title);
// A box answered automatically with OK (run-time error boxes).
void ShowAutomaticBox(const std::string& prompt, int32_t buttons, const std::string& title, Form* form);
// Returns an empty string both for a cancel and for an empty entry. The title is used as given.
std::string AskInput(const std::string& library, const std::string& prompt, const std::string& title,
                     const std::string& defaultText);

// An empty title is replaced by the application's title here, before AskBox sees it, so a scripted
// answer can expect text from that title too. Buttons are added up: vbYesNo + vbQuestion is 36,
// and the result is then vbYes or vbNo.
inline int32_t MsgBox(const std::string& prompt, int32_t buttons = 0, const std::string& title = {}) {
  return AskBox(ThisProject().Name(), prompt, buttons, title.empty() ? ThisProject().App().Title() : title);
}
// Fills in an empty title as MsgBox does. The default text goes to the display or into the fault
// message; a scripted answer does not fall back on it.
inline std::string InputBox(const std::string& prompt, const std::string& title = {},
                            const std::string& defaultText = {}) {
  return AskInput(ThisProject().Name(), prompt, title.empty() ? ThisProject().App().Title() : title,
                  defaultText);
}

// The common dialog control (invisible at run time).
class CommonDialog : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "CommonDialog"; }
  const std::string& DialogTitle() const {
    LoadFormOnTouch();
    return p_.dialogTitle;
  }
  void SetDialogTitle(std::string s) {
    LoadFormOnTouch();
    p_.dialogTitle = std::move(s);
  }
  // After a dialog that was not cancelled this is the full path in Windows form. It is also what
  // the next file dialog offers, unless it is set again.
  const std::string& FileName() const {
    LoadFormOnTouch();
    return p_.fileName;
  }
  void SetFileName(std::string s) {
    LoadFormOnTouch();
    p_.fileName = std::move(s);
  }
  // Has no setter: a file dialog fills it with the last part of FileName.
  const std::string& FileTitle() const {
    LoadFormOnTouch();
    return p_.fileTitle;
  }
  // Shown to the person and quoted in the question; the chosen name is not tested against it.
  const std::string& Filter() const {
    LoadFormOnTouch();
    return p_.filter;
  }
  void SetFilter(std::string s) {
    LoadFormOnTouch();
    p_.filter = std::move(s);
  }
  int16_t FilterIndex() const {
    LoadFormOnTouch();
    return p_.filterIndex;
  }
  void SetFilterIndex(int16_t i) {
    LoadFormOnTouch();
    p_.filterIndex = i;
  }
  // May be given with or without its leading dot; AskFile strips one before adding its own.
  const std::string& DefaultExt() const {
    LoadFormOnTouch();
    return p_.defaultExt;
  }
  void SetDefaultExt(std::string s) {
    LoadFormOnTouch();
    p_.defaultExt = std::move(s);
  }
  // Only relative answers are joined to this folder. An answer with a drive or a leading slash
  // ignores it.
  const std::string& InitDir() const {
    LoadFormOnTouch();
    return p_.initDir;
  }
  void SetInitDir(std::string s) {
    LoadFormOnTouch();
    p_.initDir = std::move(s);
  }
  // AskFile acts on the bits 0x2, 0x800, 0x1000 and 0x2000 and hands the whole value to the
  // display. 0x2 and 0x2000 matter only when saving.
  int32_t Flags() const {
    LoadFormOnTouch();
    return p_.flags;
  }
  void SetFlags(int32_t f) {
    LoadFormOnTouch();
    p_.flags = f;
  }
  // When true, a cancelled dialog raises error 32755. When false, the call simply returns and the
  // properties keep their old values, so a caller that must notice a cancel can clear FileName
  // first.
  bool CancelError() const {
    LoadFormOnTouch();
    return p_.cancelError;
  }
  void SetCancelError(bool v) {
    LoadFormOnTouch();
    p_.cancelError = v;
  }
  // Works both ways: offered to the printer dialog, then overwritten by its answer. Orientation
  // does the same.
  int16_t Copies() const {
    LoadFormOnTouch();
    return p_.copies;
  }
  void SetCopies(int16_t v) {
    LoadFormOnTouch();
    p_.copies = v;
  }
  int16_t Orientation() const {
    LoadFormOnTouch();
    return p_.orientation;
  }
  void SetOrientation(int16_t v) {
    LoadFormOnTouch();
    p_.orientation = v;
  }
  int16_t FromPage() const {
    LoadFormOnTouch();
    return p_.fromPage;
  }
  void SetFromPage(int16_t v) {
    LoadFormOnTouch();
    p_.fromPage = v;
  }
  int16_t ToPage() const {
    LoadFormOnTouch();
    return p_.toPage;
  }
  void SetToPage(int16_t v) {
    LoadFormOnTouch();
    p_.toPage = v;
  }
  // The last number given to SetAction; calling ShowOpen, ShowSave or ShowPrinter directly does
  // not change it.
  int16_t Action() const {
    LoadFormOnTouch();
    return p_.action;
  }
  // Assigning runs a dialog at once: 1 opens, 2 saves, 5 is the printer. Any other number raises
  // error 5.
  void SetAction(int16_t a);
  void ShowOpen();
  void ShowSave();
  void ShowPrinter();

 private:
  void AskFile(bool save);
  struct P {
    std::string dialogTitle, fileName, fileTitle, filter, defaultExt, initDir;
    int16_t filterIndex = 0;
    int32_t flags = 0;
    bool cancelError = false;
    int16_t copies = 1;
    int16_t orientation = 1;
    int16_t fromPage = 0;
    int16_t toPage = 0;
    int16_t action = 0;
  } p_, d_;
};

}  // namespace rt
