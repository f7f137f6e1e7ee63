// Conversions, rounding and the number texts of Basic.
#include "platform/runtime/basic/basic.h"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace rt {

// ---------------------------------------------------------------------------
// Numbers and rounding

namespace {

// Created on the first call and kept for the life of the process, so every later conversion shares
// one handle. With it strtod_l reads "." as the decimal point whatever locale the process has set.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

// Nearest integer, a half to the even neighbour (the default rounding mode).
double RoundEven(double x) { return std::nearbyint(x); }

int32_t CheckedLong(double r) {
  // Tested before the cast, because converting an out-of-range double to an integer is undefined
  // in C++. NaN needs its own test, since both comparisons are false for it.
  if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0) Raise(6);
  return static_cast<int32_t>(r);
}

}  // namespace

int32_t CLng(double x) { return CheckedLong(RoundEven(x)); }

int16_t CInt(double x) {
  // The range is checked after rounding: 32767.4 becomes 32767 and passes, while 32767.5 goes to
  // the even 32768 and raises error 6.
  double r = RoundEven(x);
  if (std::isnan(r) || r < -32768.0 || r > 32767.0) Raise(6);
  return static_cast<int16_t>(r);
}

double Round(double x, int32_t digits) {
  if (digits < 0) Raise(5);
  // Infinities and NaN come back unchanged here, without an error, and never reach the text
  // conversion below.
  if (digits == 0 || !std::isfinite(x)) return RoundEven(x);
  // Rounded on the exact binary value, a half to even: 2.675 (really
  // 2.67499999999999982...) gives 2.67, although 2.675 * 100 is 267.5 in
  // double arithmetic.
  char buf[400];
  // The cap of 30 places keeps the text inside the buffer: the largest double has 309 integer
  // digits, so sign, point and decimals still fit in 400 bytes.
  std::snprintf(buf, sizeof buf, "%.*f", digits > 30 ? 30 : digits, x);
  for (char* c = buf; *c; ++c) {
    if (*c == ',') *c = '.';  // a process locale with a decimal comma
  }
  return strtod_l(buf, nullptr, CLocale());
}

float CSng(double x) {
  // An infinity also exceeds FLT_MAX and raises. Magnitudes too small for a float pass and simply
  // lose precision or become 0.
  if (std::isnan(x) || std::fabs(x) > static_cast<double>(FLT_MAX)) Raise(6);
  return static_cast<float>(x);
}

// Fix and Int differ only for negative fractions: -2.5 gives -2 with Fix and -3 with Int.
double Fix(double x) { return std::trunc(x); }
double Int(double x) { return std::floor(x); }

int32_t IDivLong(int32_t a, int32_t b) {
  if (b == 0) Raise(11);
  // The one quotient that does not fit: 2147483648 is one above the largest Long, and the division
  // itself would be undefined.
  if (a == std::numeric_limits<int32_t>::min() && b == -1) Raise(6);
  return a / b;
}

int32_t ModLong(int32_t a, int32_t b) {
  if (b == 0) Raise(11);
  // Any remainder by -1 is 0. Answering early avoids the smallest Long % -1, which is undefined in
  // C++ although its result would fit.
  if (b == -1) return 0;
  return a % b;
}

int32_t ClampLng(double x) {
  // NaN must be caught first: it would fail both limit tests below and reach the cast.
  if (std::isnan(x)) return 0;
  double r = RoundEven(x);
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// The sum is formed in unsigned arithmetic, where overflow is defined to wrap; signed overflow is
// not. 2147483647 + 1 gives -2147483648. WrapSub and WrapMul work the same way.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

double Sqr(double x) {
  if (x < 0) Raise(5);
  return std::sqrt(x);
}
double Log(double x) {
  // Written as a negated test so that NaN raises too; Sqr's x < 0 lets NaN through to the result.
  if (!(x > 0)) Raise(5);
  return std::log(x);
}
double Exp(double x) {
  double r = std::exp(x);
  if (std::isinf(r)) Raise(6);
  return r;
}
double Atn(double x) { return std::atan(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Abs(double x) { return std::fabs(x); }
int32_t Abs(int32_t x) {
  // The smallest Long has no positive counterpart, so negating it would overflow.
  if (x == std::numeric_limits<int32_t>::min()) Raise(6);
  return x < 0 ? -x : x;
}
// NaN fails both comparisons and gives 0.
int32_t Sgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// ---------------------------------------------------------------------------
// Number to text

namespace {

// |x| rounded to `significant` digits, halves to even on the exact binary
// value: digits d1 d2 ... (no trailing zeros) with the value d1.d2... x 10^exp.
struct Decimal {
  // 1500 is held as "15" with exp 3, 0.05 as "5" with exp -2, and zero as "0" with exp 0.
  std::string digits;
  int exp = 0;
};

Decimal ToDecimal(double magnitude, int significant) {
  Decimal d;
  if (magnitude == 0 || !std::isfinite(magnitude)) {
    d.digits = "0";
    return d;
  }
  char buf[64];
  // %e writes one digit before the point, hence one fewer decimal than the significant digits
  // wanted. Rounding happens here, so exp already reflects a carry: 9999999.6 at 7 digits becomes
  // "1" with exp 7.
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, magnitude);
  const char* p = buf;
  // Only digits are collected, so the separator is dropped whether the process locale writes a
  // point or a comma.
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  }
  if (*p == 'e') d.exp = std::atoi(p + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The integer and fraction digits of a decimal, in fixed notation.
void SplitFixed(const Decimal& d, std::string& integer, std::string& fraction) {
  integer.clear();
  fraction.clear();
  if (d.exp >= 0) {
    // The integer part has exp + 1 digits. "125" with exp 1 splits into "12" and "5"; "15" with
    // exp 3 is filled up with zeros to "1500".
    size_t n = static_cast<size_t>(d.exp) + 1;
    integer = d.digits.substr(0, n);
    if (integer.size() < n) integer.append(n - integer.size(), '0');
    if (d.digits.size() > n) fraction = d.digits.substr(n);
  } else {
    // Zeros between the point and the first digit: "5" with exp -2 gives the fraction "05".
    fraction.assign(static_cast<size_t>(-d.exp - 1), '0');
    fraction += d.digits;
  }
  // A zero integer part is left empty so that each caller decides whether to write it: NumberText
  // by leadingZero, Format by the zeros of its mask.
  if (integer == "0") integer.clear();
}

// The classic Basic number text without sign: fixed or scientific.
// `leadingZero` writes "0" before the separator of a magnitude below 1.
std::string NumberText(double x, int significant, char separator, bool leadingZero) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return "Inf";
  Decimal d = ToDecimal(std::fabs(x), significant);
  if (d.digits == "0") return "0";
  std::string out;
  // At 15 digits, 0.0001 (exp -4) stays fixed and 0.00001 becomes 1E-05; 123456789012345 (exp 14)
  // stays fixed and 1E+15 does not.
  if (d.exp < -4 || d.exp >= significant) {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back(separator);
      out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(d.exp < 0 ? '-' : '+');
    char e[16];
    std::snprintf(e, sizeof e, "%02d", d.exp < 0 ? -d.exp : d.exp);
    out += e;
    return out;
  }
  std::string integer, fraction;
  SplitFixed(d, integer, fraction);
  out = integer.empty() && leadingZero ? "0" : integer;
  if (!fraction.empty()) {
    out.push_back(separator);
    out += fraction;
  }
  return out;
}

// The classic form always uses "." and puts a blank where the minus would stand, so 0.5 gives "
// .5". The other form takes the locale's separator and a leading zero, and has no blank.
std::string SignedText(double x, int significant, bool classic) {
  std::string body = NumberText(x, significant, classic ? '.' : DecimalSeparator(), !classic);
  bool negative = x < 0 && body != "0";
  if (negative) return "-" + body;
  return classic ? " " + body : body;
}

}  // namespace

std::string Str(int32_t n) {
  std::string s = std::to_string(n);
  return n < 0 ? s : " " + s;
}
std::string Str(double x) { return SignedText(x, 15, true); }
std::string StrSng(float x) { return SignedText(static_cast<double>(x), 7, true); }
std::string CStr(int32_t n) { return std::to_string(n); }
std::string CStr(double x) { return SignedText(x, 15, false); }
std::string CStrSng(float x) { return SignedText(static_cast<double>(x), 7, false); }

// ---------------------------------------------------------------------------
// Text to number

namespace {

bool IsValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// May return s.size(), so callers test the bound before they read s[i].
size_t SkipBlanks(std::string_view s, size_t i) {
  while (i < s.size() && IsValBlank(s[i])) ++i;
  return i;
}

// "&H" and "&O": hexadecimal up to 4 digits as Integer, up to 8 as Long;
// octal by value.
double ValRadix(std::string_view s, size_t i, int radix, size_t* end) {
  uint64_t v = 0;
  int digits = 0;
  for (i = SkipBlanks(s, i); i < s.size(); i = SkipBlanks(s, i + 1)) {
    char c = s[i];
    int d;
    if (IsDigit(c))
      d = c - '0';
    else if (radix == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (radix == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    if (d >= radix) break;
    // Leading zeros are not counted, so &H0000FFFF has four digits and is read as an Integer.
    if (v != 0 || d != 0 || digits > 0) ++digits;
    v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    // Checked after each digit, which keeps v far below the 64-bit limit however long the text is.
    if (v > 0xFFFFFFFFull) Raise(6);
  }
  *end = i;
  // A small value is reinterpreted as a signed 16-bit number: &HFFFF and &O177777 both give -1,
  // while &H10000 gives 65536. Larger ones wrap as 32 bits, so &HFFFFFFFF is -1 as well.
  bool small = radix == 16 ? digits <= 4 : v <= 0xFFFF;
  if (small) return static_cast<int16_t>(static_cast<uint16_t>(v));
  if (radix == 16 && digits > 8) Raise(6);
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

double ValPrefix(std::string_view s, size_t* end) {
  size_t i = SkipBlanks(s, 0);
  if (i + 1 < s.size() && s[i] == '&') {
    char r = s[i + 1];
    if (r == 'H' || r == 'h') return ValRadix(s, i + 2, 16, end);
    if (r == 'O' || r == 'o') return ValRadix(s, i + 2, 8, end);
  }
  // Collects the number without its blanks for strtod_l: "1 2.5" becomes "12.5". A second point
  // ends the number, so "1.2.3" gives 1.2.
  std::string clean;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') clean.push_back('-');
    i = SkipBlanks(s, i + 1);
  }
  bool anyDigit = false, point = false;
  for (; i < s.size(); i = SkipBlanks(s, i + 1)) {
    char c = s[i];
    if (IsDigit(c)) {
      anyDigit = true;
      clean.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      clean.push_back('.');
    } else {
      break;
    }
  }
  if (i < s.size() && anyDigit && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = SkipBlanks(s, i + 1);
    // Always "e", because strtod does not know Basic's "D" exponent.
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      exponent.push_back(s[j]);
      j = SkipBlanks(s, j + 1);
    }
    // The exponent is consumed only when a digit follows. In "5E" or "5E+" the value is 5 and the
    // end index stays at the "E".
    if (j < s.size() && IsDigit(s[j])) {
      for (; j < s.size() && IsDigit(s[j]); j = SkipBlanks(s, j + 1)) exponent.push_back(s[j]);
      clean += exponent;
      i = j;
    }
  }
  *end = SkipBlanks(s, i);
  if (!anyDigit) return 0;
  // strtod_l sets errno on a range error but never clears it, so an old value would be mistaken
  // for one. Underflow may report ERANGE too; only an infinite result raises.
  errno = 0;
  double v = strtod_l(clean.c_str(), nullptr, CLocale());
  if (errno == ERANGE && std::isinf(v)) Raise(6);
  return v;
}

double Val(std::string_view s) {
  size_t end;
  return ValPrefix(s, &end);
}

double ValLocale(std::string_view s) {
  if (s.empty()) return 0;
  std::string t(s);
  size_t comma = t.find(',');
  // Only the first comma is changed; a second one ends the number, so "1,234,5" gives 1.234.
  if (comma != std::string::npos) t[comma] = '.';
  try {
    return Val(t);
  } catch (const BasicError&) {
    return 0;
  }
}

// ---------------------------------------------------------------------------
// Format

std::string Format(double value, std::string_view mask) {
  // Parse the mask: [#0]* ( "." 0* #* )?
  size_t i = 0;
  int zeros = 0;
  for (; i < mask.size() && (mask[i] == '#' || mask[i] == '0'); ++i) {
    if (mask[i] == '0') ++zeros;
  }
  bool point = false;
  int f0 = 0, fh = 0;
  if (i < mask.size() && mask[i] == '.') {
    point = true;
    for (++i; i < mask.size() && mask[i] == '0'; ++i) ++f0;
    for (; i < mask.size() && mask[i] == '#'; ++i) ++fh;
  }
  // Leftover characters mean the mask left the grammar, as in "#,##0" or "0.#0"; i == 0 also
  // rejects an empty mask. ".00" is accepted.
  if (i != mask.size() || (i == 0)) Raise(5, "Invalid format mask \"" + std::string(mask) + "\"");
  if (!std::isfinite(value)) Raise(6);

  const size_t decimals = static_cast<size_t>(f0 + fh);
  std::string integer, fraction;
  // Rounding starts from 15 significant decimal digits, not the binary value: 2.675 is seen as
  // exactly "2" and "675", so "0.00" gives 2.68 where Round gives 2.67.
  SplitFixed(ToDecimal(std::fabs(value), 15), integer, fraction);

  // Round to `decimals` places, a half away from zero.
  bool up = fraction.size() > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  if (up) {
    // Integer and fraction are joined so that a carry can cross the point. 9.995 with "0.00" gives
    // "999", which turns into "000" and then "1000", split again into "10" and "00". For 0.5 with
    // "0" the joined text is empty and becomes "1".
    std::string all = integer + fraction;
    int k = static_cast<int>(all.size()) - 1;
    for (; k >= 0 && all[static_cast<size_t>(k)] == '9'; --k) all[static_cast<size_t>(k)] = '0';
    if (k >= 0)
      ++all[static_cast<size_t>(k)];
    else
      all.insert(all.begin(), '1');
    integer = all.substr(0, all.size() - decimals);
    fraction = all.substr(all.size() - decimals);
  }
  size_t nz = integer.find_first_not_of('0');
  integer = nz == std::string::npos ? std::string() : integer.substr(nz);
  if (integer.size() < static_cast<size_t>(zeros))
    integer.insert(0, static_cast<size_t>(zeros) - integer.size(), '0');
  while (fraction.size() > static_cast<size_t>(f0) && fraction.back() == '0') fraction.pop_back();

  std::string out;
  if (value < 0) out.push_back('-');
  out += integer;
  // The separator follows the mask, not the digits: 5 with "0.##" is written "5." in a locale with
  // a decimal point.
  if (point) {
    out.push_back(DecimalSeparator());
    out += fraction;
  }
  return out;
}

}  // namespace rt
