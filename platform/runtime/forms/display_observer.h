// The seam between the runtime and a real display (loaded only on demand):
// the display watches the forms and answers, for a person at the screen,
// what no script answered. Without an observer nothing here does anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

class Form;
class Menu;

// A common file dialog as the code set it up (paths in the program's
// Windows form).
struct FileQuestion {
  bool save = false;
  std::string title;
  std::string fileName;
  std::string initDir;
  std::string filter;  // "Text (*.txt)|*.txt|All (*.*)|*.*"
  int32_t filterIndex = 1;
  int32_t flags = 0;  // the dialog's Flags (0x2 asks before overwriting, 0x1000 wants an existing file)
};

// The person's answer to the printer dialog.
struct PrinterAnswer {
  bool cancel = false;
  int16_t copies = 1;
  int16_t orientation = 1;  // 1 portrait, 2 landscape
};

class DisplayObserver {
 public:
  virtual ~DisplayObserver() = default;
  // A form was shown, hidden, moved or sized, or unloaded.
  virtual void FormChanged(Form& form) = 0;
  // At every pump: the screen follows what the code changed and takes what
  // the person did (queued as the User's input).
  virtual void Pump() = 0;
  // Blocks until the person did something (or a short while passed); false
  // when the display went away.
  virtual bool WaitForPerson() = 0;
  // A message box, input box nobody scripted: the person's answer; nullopt
  // (an input box: cancelled) when there is no answer to give.
  virtual std::optional<int32_t> AskBox(const std::string& prompt, int32_t buttons,
                                        const std::string& title) = 0;
  virtual std::optional<std::string> AskInput(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  // A popup menu nobody scripted, at the screen point (pixels): the item the
  // person chose, nullptr when the person dismissed it; nullopt when there is
  // no answer to give.
  virtual std::optional<Menu*> AskPopup(Menu& menu, int64_t screenX, int64_t screenY) {
    (void)menu, (void)screenX, (void)screenY;
    return std::nullopt;
  }
  // A file dialog nobody scripted: the chosen file as a Windows path, "" when
  // the person cancelled; nullopt when there is no answer to give.
  virtual std::optional<std::string> AskFile(const FileQuestion& question) {
    (void)question;
    return std::nullopt;
  }
  // The printer dialog nobody scripted; nullopt when there is no answer.
  virtual std::optional<PrinterAnswer> AskPrinter(int16_t copies, int16_t orientation) {
    (void)copies, (void)orientation;
    return std::nullopt;
  }
};

// The observer in use (nullptr: none, the scripted user alone).
DisplayObserver* TheDisplayObserver();
void SetDisplayObserver(DisplayObserver* observer);
// Tells the observer, if any, that a form changed.
void NotifyDisplay(Form& form);

}  // namespace rt
