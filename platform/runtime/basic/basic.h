// Basic semantics shared by every library: conversions and rounding, number
// texts (Str, CStr, Val, Format), string functions, fixed-length strings,
// arrays with bounds and the locale.
#pragma once

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/basic/errors.h"

namespace rt {

// Basic's True where a Part stores a Boolean in a Long or an Integer.
inline constexpr int16_t True = -1;
inline constexpr int16_t False = 0;

// ---------------------------------------------------------------------------
// Numbers and rounding (halves to the even neighbour unless said otherwise)

int32_t CLng(double x);                      // error 6 outside the Long range or NaN
int16_t CInt(double x);                      // error 6 outside the Integer range or NaN
double Round(double x, int32_t digits = 0);  // x * 10^digits to even, / 10^digits
float CSng(double x);                        // error 6 above FLT_MAX or NaN
inline double Sng(double x) { return static_cast<double>(static_cast<float>(x)); }
double Fix(double x);  // toward 0
double Int(double x);  // floor
// Basic "\" and Mod on Longs: the quotient truncated toward 0, the remainder
// with the sign of a; error 11 when b = 0.
int32_t IDivLong(int32_t a, int32_t b);
int32_t ModLong(int32_t a, int32_t b);
// An operand of "\" or Mod: a floating value through CLng, an integer that
// does not fit a Long is an overflow.
template <class T>
int32_t LongOperand(T v) {
  static_assert(std::is_arithmetic_v<T>);
  if constexpr (std::is_floating_point_v<T>) {
    return CLng(static_cast<double>(v));
  } else {
    if constexpr (sizeof(T) >= sizeof(int32_t)) {
      if (v > static_cast<T>(INT32_MAX) || (std::is_signed_v<T> && static_cast<int64_t>(v) < INT32_MIN))
        Raise(6);
    }
    return static_cast<int32_t>(v);
  }
}
template <class A, class B>
int32_t IDiv(A a, B b) {
  return IDivLong(LongOperand(a), LongOperand(b));
}
template <class A, class B>
int32_t Mod(A a, B b) {
  return ModLong(LongOperand(a), LongOperand(b));
}
int32_t ClampLng(double x);             // to even, saturated; NaN gives 0
int32_t WrapAdd(int32_t a, int32_t b);  // two's-complement wrap-around
int32_t WrapSub(int32_t a, int32_t b);
int32_t WrapMul(int32_t a, int32_t b);

double Sqr(double x);  // error 5 below 0
double Log(double x);  // error 5 at or below 0
double Exp(double x);
double Atn(double x);
double Sin(double x);
double Cos(double x);
double Tan(double x);
double Abs(double x);
int32_t Abs(int32_t x);  // error 6 for the smallest Long
int32_t Sgn(double x);

// ---------------------------------------------------------------------------
// Number to text

std::string Str(int32_t n);   // " 5", "-5"
std::string Str(double x);    // 15 significant digits, " .5", " 1E-05"
std::string StrSng(float x);  // 7 significant digits
std::string CStr(int32_t n);  // no leading blank
std::string CStr(double x);   // "0.5", locale decimal separator
std::string CStrSng(float x);
// A Single is written with its own 7 digits, as Basic writes a Single.
inline std::string Str(float x) { return StrSng(x); }
inline std::string CStr(float x) { return CStrSng(x); }

// ---------------------------------------------------------------------------
// Text to number

// Basic Val: blanks, tabs and line feeds skipped anywhere; "." only; a comma
// ends the number. Error 6 beyond the Double range.
double Val(std::string_view s);
// Val that also reads the number's end: the index of the first byte not
// consumed by the number (trailing blanks, tabs and line feeds included).
double ValPrefix(std::string_view s, size_t* end);
// Typed values: the first "," becomes "."; "" and any error give 0.
double ValLocale(std::string_view s);

// ---------------------------------------------------------------------------
// Format masks: an integer part of "#" and "0", optionally "." and a fraction
// of "0" then "#". Halves rounded away from zero; the locale's separator.
// A mask outside that grammar raises error 5.
std::string Format(double value, std::string_view mask);

// ---------------------------------------------------------------------------
// Strings: single bytes (Windows-1252), 1-based positions.

inline constexpr std::string_view vbCr = "\r";
inline constexpr std::string_view vbLf = "\n";
inline constexpr std::string_view vbCrLf = "\r\n";
inline constexpr std::string_view vbTab = "\t";
inline constexpr std::string_view kDegree = "\xB0";

inline int32_t Len(std::string_view s) { return static_cast<int32_t>(s.size()); }
std::string Left(std::string_view s, int32_t n);
std::string Right(std::string_view s, int32_t n);
std::string Mid(std::string_view s, int32_t start);
std::string Mid(std::string_view s, int32_t start, int32_t n);
// The Mid statement: replaces at most n bytes from start; the length never
// changes.
void MidAssign(std::string& s, int32_t start, int32_t n, std::string_view text);
void MidAssign(std::string& s, int32_t start, std::string_view text);
int32_t InStr(std::string_view s, std::string_view find);
int32_t InStr(int32_t start, std::string_view s, std::string_view find);
int32_t InStrRev(std::string_view s, std::string_view find);
std::string Trim(std::string_view s);  // blanks (32) only
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string UCase(std::string_view s);  // a-z and the Windows-1252 letters
std::string LCase(std::string_view s);
std::string Space(int32_t n);
std::string String(int32_t n, char ch);
std::string String(int32_t n, std::string_view ch);  // the first byte of ch
std::string Chr(int32_t n);                          // 0..255, else error 5
int32_t Asc(std::string_view s);                     // error 5 for ""
std::string Replace(std::string_view s, std::string_view find, std::string_view with);
std::string Hex(int32_t n);
bool StrEqualNoCase(std::string_view a, std::string_view b);  // ASCII folding
// DOS file patterns: "*" any run, "?" one byte, ignoring case; "a;b" lists.
bool Like(std::string_view name, std::string_view pattern);

// UTF-8 <-> Windows-1252 (characters outside it become "?").
std::string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::string_view cp1252);

// ---------------------------------------------------------------------------
// Fixed-length strings and packed records

// Left(s & Space(n), n)
std::string PadField(std::string_view s, size_t n);
// Fills a fixed single-byte field of a packed record, blank-padded.
template <size_t N>
void PadField(char (&field)[N], std::string_view s) {
  size_t k = s.size() < N ? s.size() : N;
  std::memcpy(field, s.data(), k);
  std::memset(field + k, ' ', N - k);
}
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, N);
}

// Basic "String * N": a longer text keeps its first N bytes, a shorter one
// is padded with blanks. Holds exactly N bytes, so it fits packed records.
template <size_t N>
class FixedStr {
 public:
  FixedStr() { std::memset(data_, ' ', N); }
  FixedStr(std::string_view s) { PadField(data_, s); }  // NOLINT: Basic assignment
  FixedStr& operator=(std::string_view s) {
    PadField(data_, s);
    return *this;
  }
  std::string str() const { return std::string(data_, N); }
  operator std::string() const { return str(); }  // NOLINT: Basic reads all N bytes
  std::string_view view() const { return std::string_view(data_, N); }
  static constexpr size_t size() { return N; }
  bool operator==(const FixedStr& o) const { return std::memcmp(data_, o.data_, N) == 0; }

 private:
  char data_[N];
};

static_assert(std::endian::native == std::endian::little, "packed records are little-endian");
template <class T>
constexpr T ToLE(T v) {
  return v;
}
template <class T>
constexpr T FromLE(T v) {
  return v;
}

// ---------------------------------------------------------------------------
// Arrays with bounds

template <class T>
class VArray {
 public:
  VArray() = default;
  VArray(int32_t lo, int32_t hi) { ReDim(lo, hi); }
  void ReDim(int32_t lo, int32_t hi) {
    if (hi < lo) Raise(9);
    lo_ = lo;
    items_.assign(static_cast<size_t>(int64_t{hi} - lo + 1), T{});
  }
  void ReDimPreserve(int32_t hi) {
    if (items_.empty()) {
      ReDim(0, hi);
      return;
    }
    if (hi < lo_) Raise(9);
    items_.resize(static_cast<size_t>(int64_t{hi} - lo_ + 1));
  }
  void Erase() {
    items_.clear();
    lo_ = 0;
  }
  bool Empty() const { return items_.empty(); }
  int32_t LBound() const {
    if (items_.empty()) Raise(9);
    return lo_;
  }
  int32_t UBound() const {
    if (items_.empty()) Raise(9);
    return static_cast<int32_t>(lo_ + static_cast<int64_t>(items_.size()) - 1);
  }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  T& operator()(int32_t i) { return items_[Index(i)]; }
  const T& operator()(int32_t i) const { return items_[Index(i)]; }

 private:
  size_t Index(int32_t i) const {
    int64_t k = int64_t{i} - lo_;
    if (k < 0 || k >= static_cast<int64_t>(items_.size())) Raise(9);
    return static_cast<size_t>(k);
  }
  int32_t lo_ = 0;
  std::vector<T> items_;
};

// ---------------------------------------------------------------------------
// Locale: English (United States) 0x0409 unless configured (QARTO32_LCID,
// "system" or "system,user" in hexadecimal, or SetLocale). The user locale
// decides the decimal separator of Format and CStr; nothing else uses it.

void SetLocale(uint32_t systemLcid, uint32_t userLcid);
// Back to the configuration of the environment.
void ResetLocale();
uint32_t SystemLCID();
uint32_t UserLCID();
char DecimalSeparator();  // "," for the languages that write a decimal comma

}  // namespace rt
