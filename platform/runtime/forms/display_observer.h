// The seam between the runtime and a real display (loaded only on demand):
// the display watches the forms and answers, for a person at the screen,
// what no script answered. Without an observer nothing here does anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

class Form;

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
};

// The observer in use (nullptr: none, the scripted user alone).
DisplayObserver* TheDisplayObserver();
void SetDisplayObserver(DisplayObserver* observer);
// Tells the observer, if any, that a form changed.
void NotifyDisplay(Form& form);

}  // namespace rt
