// Job commands that check what a user would see (properties, forms, string
// settings, files, message boxes, beeps, errors) and that write or load
// images (a window, the clipboard, a printed page).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "platform/host/job_runner.h"
#include "platform/host/object_paths.h"
#include "platform/host/value_compare.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Carries out the job commands that compare the program's state with what a script expects, or
// move images and text between it and files or the clipboard. AddCheckCommands enters the handlers
// in the command table, and Check passes its command on by the first word. Most checks turn the
// actual value into text and let Expect compare it. A malformed command goes to FailScript, while
// a check that does not hold or a file that cannot be used goes to Failure. Handlers read on after
// FailScript without a return, so they count on it not coming back.
rt::User& U() { return rt::TheUser(); }

std::string Quoted(const std::string& s) { return "\"" + rt::ToUtf8(s) + "\""; }

// Reads the operator as a plain word first and falls back to the argument's text when Word gives
// nothing.
std::string Op(JobRunner& r, const Command& c, size_t i) {
  const std::string op = r.Word(c, i).empty() ? r.Text(c, i) : r.Word(c, i);
  if (!IsOperator(op)) r.FailScript("unknown operator " + r.Text(c, i));
  return op;
}

// Both sides arrive as text, counts included; Compare alone decides what the operator means for
// them. Nothing is reported when the check holds.
void Expect(JobRunner& r, const std::string& what, const std::string& actual, const std::string& op,
            const std::string& expected) {
  if (!Compare(actual, op, expected))
    r.Failure("check failed: " + what + " " + op + " " + Quoted(expected) + "; actual " + Quoted(actual));
}

// A Linux path for a script's path, or a failure naming the runtime's error.
bool Mapped(JobRunner& r, const std::string& path, rt::PathUse use, std::string& linux) {
  // Try gives 0 when no run-time error was raised. On false the failure is already reported, so
  // callers just return.
  if (rt::Try([&] { linux = rt::MapPath(path, use); }) == 0) return true;
  r.Failure(path + ": " + rt::Err().Description());
  return false;
}

void CheckProperty(JobRunner& r, const Command& c) {
  if (c.args.size() != 3) r.FailScript("check PATH.PROPERTY OPERATOR VALUE");
  const std::string text = r.Text(c, 0);
  const ObjectPath path = SplitObjectPath(r, text, true);
  rt::Object& o = NeedObject(r, path);
  std::string actual;
  // A property that cannot be read is an error of the script, not a failed comparison.
  if (rt::Try([&] { actual = rt::Inspect(o, path.property); }) != 0)
    r.FailScript(text + ": " + rt::Err().Description());
  Expect(r, text, actual, Op(r, c, 1), r.Text(c, 2));
}

void CheckForm(JobRunner& r, const Command& c) {
  if (c.args.size() != 3) r.FailScript("check form FORM loaded|unloaded|visible|hidden|active");
  const std::string name = r.Text(c, 1), state = r.Word(c, 2);
  // Null stands for "unloaded" throughout. A form that is not loaded is therefore not "hidden"
  // either: that state needs a loaded form that is not shown.
  const rt::Form* f = rt::FindLoadedForm(name);
  const bool shown = f != nullptr && f->Shown();
  bool ok = false;
  if (state == "loaded")
    ok = f != nullptr;
  else if (state == "unloaded")
    ok = f == nullptr;
  else if (state == "visible")
    ok = shown;
  else if (state == "hidden")
    ok = f != nullptr && !shown;
  else if (state == "active")
    ok = f != nullptr && rt::Screen().ActiveForm() == f;
  else
    r.FailScript("check form FORM loaded|unloaded|visible|hidden|active");
  if (!ok)
    r.Failure("check failed: form " + name + " " + state + "; it is " +
              (f == nullptr ? "unloaded"
                            : std::string(shown ? "visible" : "hidden") +
                                  (rt::Screen().ActiveForm() == f ? " and active" : "")));
}

void CheckString(JobRunner& r, const Command& c) {
  if (c.args.size() != 4) r.FailScript("check string NAME OPERATOR \"value\"");
  const std::string name = r.Text(c, 1);
  const char* v = E_GetString(name.c_str());
  // A null result is compared as empty text, so a check against "" passes for it.
  Expect(r, "string " + name, v != nullptr ? v : "", Op(r, c, 2), r.Text(c, 3));
}

void CheckFile(JobRunner& r, const Command& c) {
  if (c.args.size() != 3) r.FailScript("check file \"path\" exists|missing|nonempty");
  const std::string path = r.Text(c, 1), state = r.Word(c, 2);
  // The state is checked before the path is mapped, so a misspelt state is reported as such even
  // when the path is bad as well.
  if (state != "exists" && state != "missing" && state != "nonempty")
    r.FailScript("check file \"path\" exists|missing|nonempty");
  std::string linux;
  if (!Mapped(r, path, rt::PathUse::File, linux)) return;
  std::error_code ec;
  // The error code overload keeps a missing path from throwing. A folder is no regular file and so
  // counts as missing.
  const bool exists = fs::is_regular_file(linux, ec);
  const auto size = exists ? fs::file_size(linux, ec) : 0;
  // A file of 0 bytes passes "exists" but not "nonempty".
  const bool ok = state == "exists" ? exists : state == "missing" ? !exists : exists && size > 0;
  if (!ok)
    r.Failure("check failed: file " + path + " " + state + "; it is " +
              (exists ? std::to_string(size) + " bytes long" : std::string("missing")));
}

// Counts the regular files of one folder whose names match the pattern; subfolders are not
// entered.
void CheckFiles(JobRunner& r, const Command& c) {
  if (c.args.size() != 5 || r.Word(c, 2) != "count") r.FailScript("check files \"pattern\" count OPERATOR N");
  const std::string pattern = r.Text(c, 1);
  const int32_t expected = r.Int(c, 4, "the count");
  std::string linux;
  if (!Mapped(r, pattern, rt::PathUse::Pattern, linux)) return;
  const fs::path p(linux);
  int32_t count = 0;
  std::error_code ec;
  // A folder that cannot be opened sets ec and ends the loop at once, leaving a count of 0, so a
  // check for 0 passes for it.
  for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && rt::Like(it->path().filename().string(), p.filename().string())) ++count;
  // The expected count was read as a number and is printed again here, so both sides have the same
  // decimal form.
  Expect(r, "files " + pattern + " count", std::to_string(count), Op(r, c, 3), std::to_string(expected));
}

// Serves three words: "boxes" looks for a text, "box-count" and "beeps" compare a number.
void CheckRecords(JobRunner& r, const Command& c) {
  const std::string what = r.Word(c, 0);
  if (what == "boxes") {
    if (c.args.size() != 3 || r.Word(c, 1) != "contain") r.FailScript("check boxes contain \"text\"");
    const std::string text = r.Text(c, 2);
    // One box with the text in its prompt or title is enough. The search is exact as to case.
    for (const auto& b : U().Boxes())
      if (b.prompt.find(text) != std::string::npos || b.title.find(text) != std::string::npos) return;
    std::string seen;
    for (const auto& b : U().Boxes()) seen += (seen.empty() ? "" : ", ") + Quoted(b.prompt);
    r.Failure("check failed: no message box holds " + Quoted(text) +
              "; boxes: " + (seen.empty() ? "none" : seen));
    return;
  }
  if (c.args.size() != 3) r.FailScript("check " + what + " OPERATOR N");
  // Whatever is not "box-count" counts the beeps here, so a new word routed to this function in
  // Check needs its own case.
  const size_t n = what == "box-count" ? U().Boxes().size() : U().Beeps().size();
  Expect(r, what, std::to_string(n), Op(r, c, 1), std::to_string(r.Int(c, 2, "the count")));
}

// Reads the list without emptying it, so an error reported once fails later no-errors checks too
// as long as it stays listed.
void CheckNoErrors(JobRunner& r, const Command& c) {
  if (c.args.size() != 1) r.FailScript("check no-errors");
  const auto& errors = rt::UnhandledErrors();
  if (errors.empty()) return;
  std::string list;
  for (const auto& e : errors)
    list += "\n  run-time error " + std::to_string(e.number) + " (" + rt::ToUtf8(e.description) + ") in " +
            e.where;
  r.Failure("check failed: unhandled run-time errors:" + list);
}

// The fixed words come first; any other first word is taken as an object path with a property.
void Check(JobRunner& r, const Command& c) {
  const std::string first = r.Word(c, 0);
  if (first == "form")
    CheckForm(r, c);
  else if (first == "string")
    CheckString(r, c);
  else if (first == "file")
    CheckFile(r, c);
  else if (first == "files")
    CheckFiles(r, c);
  else if (first == "boxes" || first == "box-count" || first == "beeps")
    CheckRecords(r, c);
  else if (first == "no-errors")
    CheckNoErrors(r, c);
  else
    CheckProperty(r, c);
}

void Png(JobRunner& r, const Command& c) {
  const std::string path = r.Text(c, 0), file = r.Text(c, 1);
  auto& w = NeedKind<rt::Window>(r, path, "a form or picture box");
  std::string linux;
  if (!Mapped(r, file, rt::PathUse::File, linux)) return;
  // A form as the screen shows it (its controls' pictures too), a picture box
  // as its surface holds it.
  bool written = false;
  if (auto* form = dynamic_cast<rt::Form*>(&w)) {
    const rt::Window::RectPx client = form->ClientRectPx();
    const auto image =
        rt::gdi::CaptureScreen(static_cast<int32_t>(client.left), static_cast<int32_t>(client.top),
                               static_cast<int32_t>(client.right), static_cast<int32_t>(client.bottom));
    // The capture may yield no image; that counts as not written, like a failed write.
    written = image && rt::gdi::WritePng(*image, linux) != 0;
  } else {
    written = rt::gdi::WritePng(w.hDC(), linux) != 0;
  }
  if (!written) r.Failure("png: cannot write " + file + " from " + path);
}

void ClipboardBmp(JobRunner& r, const Command& c) {
  const std::string file = r.Text(c, 0);
  std::string linux;
  if (!Mapped(r, file, rt::PathUse::File, linux)) return;
  // Format 2 is the one ClipboardLoad stores its picture under. It is tested before GetData so
  // that a clipboard without an image gets its own message.
  if (!rt::Clipboard().GetFormat(2)) {
    r.Failure("clipboard-bmp: the clipboard holds no image");
    return;
  }
  const rt::Picture p = rt::Clipboard().GetData(2);
  const rt::gdi::Image image{p.WidthPx(), p.HeightPx(), p.Pixels()};
  const std::vector<uint8_t> bytes = rt::gdi::EncodeBmp24(image);
  // ReplaceFile gives 0 on success, the reverse of WritePng and RenderPagePng, where 0 means
  // failure.
  if (rt::ReplaceFile(linux, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}) != 0)
    r.Failure("clipboard-bmp: cannot write " + file);
}

// The page is rendered straight into the mapped path; the job and page numbers are passed on as
// the script gives them.
void PrintPng(JobRunner& r, const Command& c) {
  const int32_t job = r.Int(c, 0, "the print job"), page = r.Int(c, 1, "the page");
  const std::string file = r.Text(c, 2);
  std::string linux;
  if (!Mapped(r, file, rt::PathUse::File, linux)) return;
  if (rt::RenderPagePng(job, page, linux) == 0)
    r.Failure("print-png: no page " + std::to_string(page) + " of print job " + std::to_string(job));
}

void ClipboardLoad(JobRunner& r, const Command& c) {
  const std::string file = r.Text(c, 0);
  std::string linux;
  if (!Mapped(r, file, rt::PathUse::File, linux)) return;
  std::ifstream in(linux, std::ios::binary);
  // The extra parentheses around the first argument are needed: without them the line would
  // declare a function.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stream is false when the file could not be opened. Reading through the buffer iterators
  // does not set its end flag, so a file read to its end still counts as good.
  const auto image = in ? rt::gdi::DecodeBmp(bytes) : std::nullopt;
  if (!image) {
    r.Failure("clipboard-load: " + file + " is no readable BMP file");
    return;
  }
  // Cleared only after decoding succeeded, so an unreadable file leaves the clipboard as it was.
  rt::Clipboard().Clear();
  rt::Clipboard().SetData(rt::Picture::FromPixels(image->width, image->height, image->pixels), 2);
}

void ClipboardText(JobRunner& r, const Command& c) {
  rt::Clipboard().Clear();
  rt::Clipboard().SetText(r.Text(c, 0));
}

// Empties the record of message boxes, so that later "boxes" and "box-count" checks see only what
// comes after. The beeps are not touched.
void Clear(JobRunner& r, const Command& c) {
  if (r.Word(c, 0) != "boxes") r.FailScript("clear boxes");
  U().Boxes().Clear();
}

}  // namespace

// The keys are the command words of the script. Assigning replaces a handler already entered under
// the same word.
void AddCheckCommands(CommandTable& t) {
  t["check"] = Check;
  t["clear"] = Clear;
  t["png"] = Png;
  t["clipboard-bmp"] = ClipboardBmp;
  t["print-png"] = PrintPng;
  t["clipboard-load"] = ClipboardLoad;
  t["clipboard-text"] = ClipboardText;
}

}  // namespace host
