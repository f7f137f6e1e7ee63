// Basic string functions over single-byte Windows-1252 text.
#include "platform/runtime/basic/basic.h"

#include <algorithm>
#include <cstdio>

namespace rt {

namespace {

// Callers rule out negative numbers before they convert, because a negative value would wrap to a
// huge size_t and pass for a very long length.
size_t Count(int32_t n) { return static_cast<size_t>(n); }

// In Windows-1252 the letters 0xE0..0xFE sit 32 above their capitals, so 0xE9 becomes 0xC9. 0xF7
// is left out because it is the division sign, and the four cases in the switch are letters whose
// capitals lie outside that block.
unsigned char UpperByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

// Mirrors UpperByte, so a change to one mapping needs the same change in the other. 0xD7, the
// multiplication sign, is left out because adding 32 would turn it into the division sign.
unsigned char LowerByte(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

// Folds only a to z. StrEqualNoCase and MatchOne therefore treat accented letters that differ in
// case as different, although UCase would make them equal.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

std::string Left(std::string_view s, int32_t n) {
  if (n < 0) Raise(5);
  // substr cuts a count that runs past the end, so Left("abc", 10) gives "abc".
  return std::string(s.substr(0, Count(n)));
}

std::string Right(std::string_view s, int32_t n) {
  if (n < 0) Raise(5);
  // Without this test the subtraction below would wrap when n exceeds the length. Right("abc", 5)
  // gives "abc".
  if (Count(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - Count(n)));
}

std::string Mid(std::string_view s, int32_t start) {
  if (start < 1) Raise(5);
  // A start past the end gives an empty string, not an error: Mid("abc", 3) is "c" and Mid("abc",
  // 4) is empty.
  if (Count(start) > s.size()) return {};
  return std::string(s.substr(Count(start) - 1));
}

std::string Mid(std::string_view s, int32_t start, int32_t n) {
  if (start < 1 || n < 0) Raise(5);
  if (Count(start) > s.size()) return {};
  return std::string(s.substr(Count(start) - 1, Count(n)));
}

void MidAssign(std::string& s, int32_t start, int32_t n, std::string_view text) {
  // Stricter than Mid: a start past the end raises error 5 here, so assigning into an empty string
  // raises it too.
  if (start < 1 || n < 0 || Count(start) > s.size()) Raise(5);
  size_t pos = Count(start) - 1;
  // Takes the smallest of the requested count, the new text and the room left, so s never changes
  // length. With s "abcdef", start 5, n 4 and text "XYZ" this is min(4, 3, 2) = 2, giving
  // "abcdXY".
  size_t k = std::min({Count(n), text.size(), s.size() - pos});
  s.replace(pos, k, text.substr(0, k));
}

void MidAssign(std::string& s, int32_t start, std::string_view text) {
  MidAssign(s, start, static_cast<int32_t>(text.size()), text);
}

int32_t InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

int32_t InStr(int32_t start, std::string_view s, std::string_view find) {
  if (start < 1) Raise(5);
  // Tested before the empty search string, so an empty s gives 0 even when find is empty too.
  if (Count(start) > s.size()) return 0;
  if (find.empty()) return start;
  // Positions are 1-based outside and 0-based inside. InStr(3, "abcabc", "b") searches from index
  // 2, finds index 4 and returns 5.
  size_t p = s.find(find, Count(start) - 1);
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

int32_t InStrRev(std::string_view s, std::string_view find) {
  if (s.empty()) return 0;
  // An empty search string counts as found at the last character, so the result is the length.
  if (find.empty()) return Len(s);
  size_t p = s.rfind(find);
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

std::string LTrim(std::string_view s) {
  // Only the space character is trimmed; tabs and line ends stay. A string of nothing but spaces
  // gives npos and so an empty result.
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// The temporary string from RTrim lives until the whole expression ends, so the view LTrim works
// on stays valid.
std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string UCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return r;
}

std::string LCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
  return r;
}

std::string Space(int32_t n) {
  if (n < 0) Raise(5);
  return std::string(Count(n), ' ');
}

std::string String(int32_t n, char ch) {
  if (n < 0) Raise(5);
  return std::string(Count(n), ch);
}

std::string String(int32_t n, std::string_view ch) {
  if (ch.empty()) Raise(5);
  // Only the first byte of ch is used: String(3, "ab") gives "aaa".
  return String(n, ch[0]);
}

std::string Chr(int32_t n) {
  if (n < 0 || n > 255) Raise(5);
  // Built with an explicit length, so Chr(0) is a string of one zero byte and not an empty one.
  return std::string(1, static_cast<char>(n));
}

int32_t Asc(std::string_view s) {
  if (s.empty()) Raise(5);
  // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 gives 233.
  return static_cast<unsigned char>(s[0]);
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
  // An empty search string would match at pos without moving it, and the loop below would never
  // end.
  if (find.empty()) return std::string(s);
  std::string r;
  size_t pos = 0;
  // The search goes on behind the match in the source, so inserted text is not searched again:
  // Replace("aaa", "aa", "a") gives "aa".
  for (size_t p; (p = s.find(find, pos)) != std::string_view::npos; pos = p + find.size()) {
    r.append(s.substr(pos, p - pos));
    r.append(with);
  }
  r.append(s.substr(pos));
  return r;
}

std::string Hex(int32_t n) {
  char buf[16];
  // Negative numbers print as their 32-bit pattern, so -1 gives FFFFFFFF. At most eight digits and
  // the terminator go into buf.
  std::snprintf(buf, sizeof buf, "%X", static_cast<uint32_t>(n));
  return buf;
}

bool StrEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

namespace {

// Matches one pattern without recursion. starP remembers the latest '*' and starN how far into the
// name it reaches; "*.*" is taken as everything, including names without a dot.
bool MatchOne(std::string_view name, std::string_view pat) {
  if (pat == "*.*" || pat == "*") return true;
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pat.size() && (pat[p] == '?' || AsciiUpper(pat[p]) == AsciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest '*' takes one more character and matching resumes behind it. For
      // "abb" against "*b" the star first takes "a", then "ab", and the last b matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  // The name is used up, so only trailing stars may remain in the pattern: "a*" matches "a", while
  // "a?" does not.
  return p == pat.size();
}

}  // namespace

// Tries the patterns of a list separated by semicolons, such as "*.bmp;*.ico", until one matches.
// Empty entries are skipped, so an empty pattern matches nothing.
bool Like(std::string_view name, std::string_view pattern) {
  size_t pos = 0;
  while (true) {
    size_t semi = pattern.find(';', pos);
    std::string_view one =
        pattern.substr(pos, semi == std::string_view::npos ? std::string_view::npos : semi - pos);
    if (!one.empty() && MatchOne(name, one)) return true;
    if (semi == std::string_view::npos) return false;
    pos = semi + 1;
  }
}

// ---------------------------------------------------------------------------
// UTF-8 and Windows-1252

namespace {

// Unicode code points of 0x80..0x9F; the five unassigned bytes map to the C1
// controls of the same value, as Windows converts them.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ASCII and 0xA0..0xFF have the same value in both sets. Other code points are looked up in kHigh,
// whose index gives the byte: 0x20AC is entry 0 and becomes 0x80. The rest become '?'.
char ToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Three bytes are enough because ToUtf8 passes only byte values and kHigh entries, which all lie
// below 0x10000. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string FromUtf8(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The leading bits give the number of continuation bytes: 110 means one, 1110 two, 11110
    // three. A continuation byte in this place gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The second test catches a sequence cut off by the end of the text, before the loop below
    // reads past it.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((t & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (t & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Skips only the lead byte, so the bytes after it are examined afresh and a valid character
      // there is not lost.
      ++i;
      continue;
    }
    out.push_back(ToCp1252(cp));
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string ToUtf8(std::string_view s) {
  std::string out;
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
  }
  return out;
}

std::string PadField(std::string_view s, size_t n) {
  // The result is exactly n bytes long: longer text is cut and shorter text is filled with spaces,
  // so "ab" with n 4 gets two of them.
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

}  // namespace rt
