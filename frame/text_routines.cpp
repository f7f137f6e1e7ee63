/*
 * Copies, splits, checks and edits short texts. The split routines replace one shared result,
 * which the accessors then read by index, so a caller must finish with one list before splitting
 * the next. Kernel texts pass through a shared buffer, but ReadCString returns its own string.
 */
#include "frame/text_routines.h"

#include <cstring>
#include <utility>

#include "frame/messages.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"

namespace frame {

namespace {
char textBuffer[kTextBufferSize] = {};
SplitResult splitResult;
}  // namespace

char* TextBuffer() { return textBuffer; }

std::string ReadCString(const char* p) {
  if (p == nullptr) return std::string();
  const size_t n = strnlen(p, kTextBufferSize - 1);
  std::memcpy(textBuffer, p, n);
  textBuffer[n] = '\0';
  return std::string(textBuffer, n);
}

const SplitResult& Split() { return splitResult; }

// Index 0 is refused here but allowed in SplitValues, where it holds the count. The returned
// reference is good until the next split.
const std::string& SplitTexts(int32_t i) {
  if (i < 1 || i > splitResult.Count()) rt::Raise(9);
  return splitResult.texts[static_cast<size_t>(i)];
}

double SplitValues(int32_t i) {
  if (i < 0 || i > splitResult.Count()) rt::Raise(9);
  return splitResult.values[static_cast<size_t>(i)];
}

namespace {
// A trailing separator adds an empty last field: "1,2," gives "1", "2" and "", so n is 3. An empty
// text likewise gives one empty field.
SplitResult SplitText(std::string_view text, char separator) {
  SplitResult r;
  size_t start = 0;
  while (start < text.size()) {
    const size_t comma = text.find(separator, start);
    if (comma == std::string_view::npos) break;
    const std::string_view field = text.substr(start, comma - start);
    r.texts.emplace_back(field);
    r.values.push_back(ValLocale(field));
    start = comma + 1;
  }
  if (start >= text.size()) {
    r.texts.emplace_back();
    r.values.push_back(0.0);
  } else {
    const std::string_view rest = text.substr(start);
    r.texts.emplace_back(rest);
    r.values.push_back(ValLocale(rest));
  }
  // Element 0 of the texts is a placeholder, hence the minus one.
  r.values[0] = static_cast<double>(r.texts.size() - 1);
  return r;
}
}  // namespace

void SplitCommaList(std::string_view text) { splitResult = SplitText(text, ','); }

void SplitAtSeparator(std::string_view text, char separator) {
  splitResult = text.empty() ? SplitResult{} : SplitText(text, separator);
}

double ValLocale(std::string_view text) { return rt::ValLocale(text); }

// Digits on one side of the point are enough: ".5" and "5," pass, while "-," fails because no
// digit was seen.
bool IsPlainNumber(std::string_view text) {
  size_t i = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if ((text[i] == '.' || text[i] == ',') && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Trimming again after the symbol is cut lets "0.2 mm" pass. The symbol is matched with its case,
// so "0.2MM" fails.
bool IsPlainLength(std::string_view text, std::string_view unitSymbol) {
  std::string number = rt::Trim(text);
  if (!unitSymbol.empty() && number.ends_with(unitSymbol))
    number = rt::Trim(std::string_view(number).substr(0, number.size() - unitSymbol.size()));
  return IsPlainNumber(number);
}

// An error raised by the reading leaves no partial value; the result is 0.
double ValReadable(std::string_view text) {
  double v = 0;
  if (rt::Try([&] { v = rt::Val(text); }) != 0) return 0;
  return v;
}

std::string GetYesNoText(int32_t flag) {
  return flag != 0 ? GetMessageText("Yes", "991426") : GetMessageText("No ", "99938");
}

// Replaces the first comma alone: "1,234,5" becomes "1.234,5".
std::string ReplaceCommaByPoint(std::string_view text) {
  std::string s(text);
  const size_t comma = s.find(',');
  if (comma != std::string::npos) s[comma] = '.';
  return s;
}

// A text that starts with a blank gives an empty word.
std::string GetFirstWord(std::string_view text) {
  const size_t blank = text.find(' ');
  return std::string(blank == std::string_view::npos ? text : text.substr(0, blank));
}

// Tabs and other white space stay.
void RemoveBlanks(std::string& text) { std::erase(text, ' '); }

std::string CopyString(const std::string& s) { return s; }
std::string DuplicateString(const std::string& s) { return s; }

void SwapLong(int32_t& a, int32_t& b) { std::swap(a, b); }
void SwapDouble(double& a, double& b) { std::swap(a, b); }

}  // namespace frame
