// Message boxes, input boxes and the common dialog: each takes its answer
// from the User at once.
#include "platform/runtime/dialogs/dialogs.h"

#include <filesystem>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/display_observer.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

namespace {

// Finds an answer for each question a program asks, and logs question and answer with the User.
// Message boxes try the standing answers first; after that, as for the other dialogs, the scripted
// queue is used, and a display observer is asked only when that queue is empty. A question left
// without a usable answer ends in Fault, except that a box with only an OK button is answered OK.
// The file and printer dialogs write the answer back into the control's properties, and a cancel
// leaves those as they were.
const char* ButtonName(int32_t r) {
  switch (r) {
    case 1: return "OK";
    case 2: return "Cancel";
    case 3: return "Abort";
    case 4: return "Retry";
    case 5: return "Ignore";
    case 6: return "Yes";
    case 7: return "No";
    default: return "?";
  }
}

// Lists the results a button set can give, in the numbers ButtonName knows: set 3 gives 6, 7, 2,
// which is Yes, No, Cancel. Set 0 and the unused values 6 and 7 give OK alone.
std::vector<int32_t> ButtonsOf(int32_t set) {
  switch (set) {
    case 1: return {1, 2};
    case 2: return {3, 4, 5};
    case 3: return {6, 7, 2};
    case 4: return {6, 7};
    case 5: return {4, 2};
    default: return {1};
  }
}

// An answer without expected text fits any box. Otherwise the text need only occur somewhere in
// the prompt or the title, with the same upper and lower case.
bool Fits(const User::Answer& a, const std::string& prompt, const std::string& title) {
  return a.expected.empty() || prompt.find(a.expected) != std::string::npos ||
         title.find(a.expected) != std::string::npos;
}

std::string ActiveFormName() {
  Form* f = Desktop::Get().active;
  return f ? f->Name() : std::string();
}

void RecordBox(const std::string& library, const std::string& form, const std::string& prompt,
               const std::string& title, int32_t buttons, int32_t answer, const char* how) {
  BoxRecord r;
  r.library = library;
  r.form = form;
  r.prompt = prompt;
  r.title = title;
  r.buttons = buttons;
  // One number packs several choices. For 292, which is 256 + 32 + 4, the set is 4, the icon 32
  // and the default button 256.
  r.buttonSet = buttons & 7;
  r.icon = buttons & 0x70;
  r.defaultButton = buttons & 0x300;
  r.systemModal = (buttons & 4096) != 0;
  r.answer = answer;
  r.how = how;
  TheUser().Boxes().Add(std::move(r));
}

}  // namespace

int32_t AskBox(const std::string& library, const std::string& prompt, int32_t buttons,
               const std::string& title) {
  User& u = TheUser();
  std::vector<int32_t> allowed = ButtonsOf(buttons & 7);
  auto isAllowed = [&allowed](int32_t r) {
    return std::find(allowed.begin(), allowed.end(), r) != allowed.end();
  };
  std::string form = ActiveFormName();
  // Standing answers are not used up; they only count their uses. The first that fits wins, and
  // one naming a button this box lacks is passed over without a fault.
  for (auto& s : u.StandingBoxes())
    if (isAllowed(s.result) && Fits(s, prompt, title)) {
      ++s.uses;
      RecordBox(library, form, prompt, title, buttons, s.result, "standing");
      return s.result;
    }
  auto& q = u.AnswerQueue("box");
  // Nothing scripted: a person at the display answers.
  if (DisplayObserver* display = TheDisplayObserver(); display != nullptr && q.empty())
    if (std::optional<int32_t> answer = display->AskBox(prompt, buttons, title);
        answer && isAllowed(*answer)) {
      // Reached only when the box has the chosen button. Otherwise the code goes on with the empty
      // queue: OK for a plain box, a fault for the others.
      RecordBox(library, form, prompt, title, buttons, *answer, "person");
      return *answer;
    }
  // A box with only OK takes the front of the queue just when that is an OK that fits. Any other
  // answer stays queued for a later box, and this one is recorded as automatic.
  if ((buttons & 7) == 0) {
    if (!q.empty() && q.front().result == 1 && Fits(q.front(), prompt, title)) {
      q.pop_front();
      RecordBox(library, form, prompt, title, buttons, 1, "scripted");
    } else {
      RecordBox(library, form, prompt, title, buttons, 1, "automatic");
    }
    return 1;
  }
  std::string what = "Message box \"" + prompt + "\" titled \"" + title + "\" (buttons";
  for (int32_t b : allowed) what += std::string(" ") + ButtonName(b);
  what += ")";
  if (q.empty()) Fault(what + " has no scripted answer");
  // Copied, because it is still needed after the pop. It leaves the queue only once both checks
  // have passed, so a fault keeps the answer in place.
  User::Answer a = q.front();
  if (!isAllowed(a.result)) Fault(what + " cannot be answered " + ButtonName(a.result));
  if (!Fits(a, prompt, title)) Fault(what + " does not show the expected text \"" + a.expected + "\"");
  q.pop_front();
  RecordBox(library, form, prompt, title, buttons, a.result, "scripted");
  return a.result;
}

// Only writes a record; no answer is taken from the User. Without a form, the library is left
// empty and the active form's name is used.
void ShowAutomaticBox(const std::string& prompt, int32_t buttons, const std::string& title, Form* form) {
  RecordBox(form ? form->OwnerProject().Name() : std::string(), form ? form->Name() : ActiveFormName(),
            prompt, title, buttons, 1, "automatic");
}

std::string AskInput(const std::string& library, const std::string& prompt, const std::string& title,
                     const std::string& defaultText) {
  User& u = TheUser();
  auto& q = u.AnswerQueue("input");
  if (DisplayObserver* display = TheDisplayObserver(); display != nullptr && q.empty()) {
    std::optional<std::string> answer = display->AskInput(prompt, title, defaultText);
    // A cancel is recorded as "cancel" but returned as an empty string, so the calling program
    // cannot tell it from an empty entry, while the record can.
    u.Inputs().Add(QuestionRecord{0, library, ActiveFormName(), prompt, answer ? *answer : "cancel", false});
    return answer ? *answer : std::string();
  }
  if (q.empty())
    Fault("Input box \"" + prompt + "\" titled \"" + title + "\" (default \"" + defaultText +
          "\") has no scripted answer");
  User::Answer a = q.front();
  q.pop_front();
  std::string result = a.cancel ? std::string() : a.text;
  u.Inputs().Add(QuestionRecord{0, library, ActiveFormName(), prompt, a.cancel ? "cancel" : result, true});
  return result;
}

// ---------------------------------------------------------------------------
// CommonDialog

void CommonDialog::SetAction(int16_t a) {
  LoadFormOnTouch();
  // Stored before the dialog runs, so Action reads back the number even when the dialog raises an
  // error.
  p_.action = a;
  switch (a) {
    case 1: ShowOpen(); break;
    case 2: ShowSave(); break;
    case 5: ShowPrinter(); break;
    default: Raise(5);
  }
}

void CommonDialog::ShowOpen() {
  // AskFile reads p_ directly, so the form has to be loaded before it is called.
  LoadFormOnTouch();
  AskFile(false);
}
void CommonDialog::ShowSave() {
  LoadFormOnTouch();
  AskFile(true);
}

// A drive letter or a leading slash makes a path not relative, so "C:a.txt" is left alone. An
// empty path counts as relative.
static bool IsRelative(const std::string& p) {
  if (p.size() >= 2 && p[1] == ':') return false;
  return p.empty() || (p[0] != '\\' && p[0] != '/');
}

// Turns one answer into fileName and fileTitle: folder, then extension, then mapping, then the
// checks asked for by the flags. Both fields are written only at the end, so a cancel or a fault
// leaves the old ones standing.
void CommonDialog::AskFile(bool save) {
  User& u = TheUser();
  auto& q = u.AnswerQueue("file");
  std::string question = std::string(save ? "Save" : "Open") + " dialog \"" + p_.dialogTitle + "\" (file \"" +
                         p_.fileName + "\", folder \"" + p_.initDir + "\", filter \"" + p_.filter + "\")";
  User::Answer a;
  bool scripted = true;
  // Nothing scripted: a person at the display chooses the file.
  std::optional<std::string> chosen;
  if (DisplayObserver* display = TheDisplayObserver(); display != nullptr && q.empty())
    chosen = display->AskFile(
        FileQuestion{save, p_.dialogTitle, p_.fileName, p_.initDir, p_.filter, p_.filterIndex, p_.flags});
  if (chosen) {
    scripted = false;
    // An empty path from the person means cancel. If the display returns no value at all, the
    // empty queue below ends in a fault.
    a.cancel = chosen->empty();
    a.text = *chosen;
  } else {
    if (q.empty()) Fault(question + " has no scripted answer");
    a = q.front();
    q.pop_front();
  }
  std::string library = OwnerForm().OwnerProject().Name();
  if (a.cancel) {
    u.FileDialogs().Add(QuestionRecord{0, library, OwnerForm().Name(), question, "cancel", scripted});
    // The cancel is recorded before the error is raised, so it shows in the log either way.
    if (p_.cancelError) Raise(32755);
    return;
  }
  std::string path = a.useDefault ? p_.fileName : a.text;
  // The part after the last slash of either kind: "C:\data\a.txt" gives "a.txt". A path that ends
  // in a slash gives an empty name and is refused below.
  std::string name =
      path.substr(path.find_last_of("\\/") == std::string::npos ? 0 : path.find_last_of("\\/") + 1);
  if (name.find_first_of("*?") != std::string::npos || name.empty())
    Fault(question + ": the name \"" + path + "\" is not a file a dialog could return");
  if (IsRelative(path)) {
    // "a.txt" with the folder "C:\data" becomes "C:\data\a.txt". Without an initial folder the
    // path goes to MapPath as it is.
    std::string base = p_.initDir;
    if (!base.empty()) {
      if (base.back() != '\\' && base.back() != '/') base += '\\';
      path = base + path;
    }
  }
  // Looks at the name alone, so a dot in a folder does not count. "report" with "txt" or ".txt"
  // becomes "report.txt", while "v1.2" already has a dot and stays.
  if (!p_.defaultExt.empty() && name.find('.') == std::string::npos) {
    std::string ext = p_.defaultExt;
    if (ext[0] == '.') ext = ext.substr(1);
    path += "." + ext;
  }
  std::string linux;
  try {
    // Mapped after the extension is added, so the checks below look at the final file. A mapping
    // error becomes a fault that names the question.
    linux = MapPath(path);
  } catch (const BasicError& e) {
    Fault(question + ": the answer \"" + path + "\" is no valid path (" + e.Description() + ")");
  }
  std::filesystem::path lp(linux);
  if ((p_.flags & 0x1000) && !std::filesystem::exists(lp))
    Fault(question + ": the file \"" + path + "\" must exist and does not");
  if ((p_.flags & 0x800) && !std::filesystem::is_directory(lp.parent_path()))
    Fault(question + ": the folder of \"" + path + "\" must exist and does not");
  // A scripted name stands for a Yes here: the note is written and the dialog goes on.
  if (save && (p_.flags & 0x2) && std::filesystem::exists(lp))
    RecordNote("Overwrite prompt for \"" + path + "\" answered Yes by the scripted name");
  if (save && (p_.flags & 0x2000) && !std::filesystem::exists(lp))
    RecordNote("Create prompt for \"" + path + "\" answered Yes by the scripted name");
  // Made absolute and normalized, so "x\..\b.txt" loses its detour and the name no longer depends
  // on the current folder.
  p_.fileName = ToWindowsPath(std::filesystem::absolute(lp).lexically_normal().string());
  auto slash = p_.fileName.find_last_of("\\/");
  p_.fileTitle = slash == std::string::npos ? p_.fileName : p_.fileName.substr(slash + 1);
  u.FileDialogs().Add(QuestionRecord{0, library, OwnerForm().Name(), question, p_.fileName, scripted});
}

void CommonDialog::ShowPrinter() {
  LoadFormOnTouch();
  User& u = TheUser();
  auto& q = u.AnswerQueue("printer");
  std::string question = "Printer dialog (copies " + std::to_string(p_.copies) + ", orientation " +
                         std::to_string(p_.orientation) + ")";
  User::Answer a;
  bool scripted = true;
  // Nothing scripted: a person at the display answers.
  std::optional<PrinterAnswer> person;
  if (DisplayObserver* display = TheDisplayObserver(); display != nullptr && q.empty())
    person = display->AskPrinter(p_.copies, p_.orientation);
  if (person) {
    scripted = false;
    // The person's answer is put into the same fields a scripted one uses, copies in result and
    // orientation in index, so the code below serves both.
    a.cancel = person->cancel;
    a.result = person->copies;
    a.index = person->orientation;
  } else {
    if (q.empty()) Fault(question + " has no scripted answer");
    a = q.front();
    q.pop_front();
  }
  std::string library = OwnerForm().OwnerProject().Name();
  if (a.cancel) {
    u.PrinterDialogs().Add(QuestionRecord{0, library, OwnerForm().Name(), question, "cancel", scripted});
    if (p_.cancelError) Raise(32755);
    return;
  }
  // Written back so that Copies and Orientation report the choice, and the next dialog starts from
  // it.
  p_.copies = static_cast<int16_t>(a.result);
  p_.orientation = static_cast<int16_t>(a.index);
  u.PrinterDialogs().Add(
      QuestionRecord{0, library, OwnerForm().Name(), question,
                     std::to_string(a.result) + " copies, orientation " + std::to_string(a.index), scripted});
}

}  // namespace rt
