// Shared text routines: copying kernel texts, splitting comma lists into
// texts and numbers, typed numbers, Yes/No and small string edits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

inline constexpr int32_t kTextBufferSize = 1024;
// The shared buffer that kernel and profile texts are copied through.
char* TextBuffer();

// Copies the NUL-terminated text at `p` into the buffer (at most 1,023 bytes,
// so a long text cannot overrun it) and returns it; a null pointer gives "".
std::string ReadCString(const char* p);

// The result of the last SplitCommaList: texts 1..n (element 0 unused) and
// values 0..n with value 0 = n. Every call replaces both.
struct SplitResult {
  std::vector<std::string> texts{std::string()};
  std::vector<double> values{0.0};
  int32_t Count() const { return static_cast<int32_t>(values[0]); }
};
const SplitResult& Split();
const std::string& SplitTexts(int32_t i);  // error 9 outside 1..n
double SplitValues(int32_t i);             // error 9 outside 0..n
void SplitCommaList(std::string_view text);
// As SplitCommaList at every `separator`, except that an empty text gives no
// field (n = 0).
void SplitAtSeparator(std::string_view text, char separator);

double ValLocale(std::string_view text);
// A plain decimal number: a sign (+ or -), digits and at most one decimal
// point or comma. Anything else ("", "-", ".", "1-2", "1.2.3", "9O") would
// be read as the number it starts with, or as 0.
bool IsPlainNumber(std::string_view text);
// A typed length: a plain number, blanks around it and the unit's symbol
// after it allowed ("0.2mm", "0.008\"").
bool IsPlainLength(std::string_view text, std::string_view unitSymbol);
// The plain number reading (Val), with a number too large to read as 0.
double ValReadable(std::string_view text);
std::string GetYesNoText(int32_t flag);
std::string ReplaceCommaByPoint(std::string_view text);
std::string GetFirstWord(std::string_view text);
void RemoveBlanks(std::string& text);
std::string CopyString(const std::string& s);
std::string DuplicateString(const std::string& s);
void SwapLong(int32_t& a, int32_t& b);
void SwapDouble(double& a, double& b);

}  // namespace frame
