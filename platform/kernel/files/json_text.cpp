/*
 * Converts byte strings and base64 blocks to and from text, and lays out JSON while it is being
 * written. JsonWriter appends to the caller's string and keeps two stacks beside it: frames_ for
 * the open containers and members_ for the offsets where their members begin. Containers start out
 * on one line; once one has to span lines, Expand shifts the text already written and corrects the
 * stored offsets. FormatJson walks a finished document through the same writer, so both routes
 * share one layout. A key must come directly before its value, every begun container needs its
 * End, and Finish comes last.
 */
#include "platform/kernel/files/json_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace krn {

// A byte from 0x80 on becomes two: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string BytesToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::optional<std::string> Utf8ToBytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // BytesToUtf8 lets a zero byte through, so only strings without one survive the round trip.
    if (c == 0) return std::nullopt;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // 0xC2 and 0xC3 are the only lead bytes of U+0080..U+00FF, so two low bits are enough: 0xC3
      // 0xA9 gives 0xC0 | 0x29 = 0xE9.
      out.push_back(static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string Base64Encode(const uint8_t* data, size_t size) {
  std::string out;
  // Rounded up to whole groups of four: 4 bytes take (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const uint32_t v =
        static_cast<uint32_t>(data[i]) << 16 | static_cast<uint32_t>(data[i + 1]) << 8 | data[i + 2];
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  // One byte left over fills two digits, the second padded with zero bits: 0x4D gives 19 and 16,
  // written "TQ==".
  if (size - i == 1) {
    const uint32_t v = static_cast<uint32_t>(data[i]) << 16;
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out += "==";
  } else if (size - i == 2) {
    const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | static_cast<uint32_t>(data[i + 1]) << 8;
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  // Built once, on first use; -1 marks the bytes outside the alphabet, '=' among them.
  static const std::array<int8_t, 256> kValue = [] {
    std::array<int8_t, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return v;
  }();
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    int32_t v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding counts only in the last two places of the last group; an '=' anywhere else is
      // looked up in the table and refused.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else {
        // A digit after padding, as in "TQ=A", is refused.
        if (pad > 0) return std::nullopt;
        v[k] = kValue[static_cast<unsigned char>(c)];
        if (v[k] < 0) return std::nullopt;
      }
    }
    const uint32_t bits = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    out.push_back(static_cast<uint8_t>(bits >> 16));
    // Each '=' stands for one byte less: "TQ==" gives one byte, "TWE=" two.
    if (pad < 2) out.push_back(static_cast<uint8_t>(bits >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(bits));
  }
  return out;
}

namespace {

// One byte of a JSON string, escaped where JSON needs it.
void AppendEscaped(std::string& out, const char ch, bool asBytes) {
  const auto c = static_cast<unsigned char>(ch);
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      if (c < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      } else if (c >= 0x80 && asBytes) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else {
        out.push_back(ch);
      }
  }
}

// A JSON string; with asBytes, bytes 0x80..0xFF become U+0080..U+00FF.
void AppendQuoted(std::string& out, std::string_view s, bool asBytes) {
  auto plain = [asBytes](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c != '"' && c != '\\' && !(c >= 0x80 && asBytes);
  };
  // Most strings (keys and names) need no escape: copied in whole.
  const size_t at = out.size();
  // Room for both quotes and the text without escapes; plain characters are written in place.
  out.resize(at + s.size() + 2);
  char* const text = out.data() + at;
  text[0] = '"';
  size_t i = 0;
  for (; i < s.size() && plain(s[i]); ++i) text[i + 1] = s[i];
  if (i == s.size()) {
    text[i + 1] = '"';
    return;
  }
  // The first character needing more than a copy ends the fast path: the quote and the i
  // characters copied stay, and the rest is appended one by one. For a"b, i is 1 and two bytes are
  // kept.
  out.resize(at + 1 + i);
  for (; i < s.size(); ++i) {
    if (plain(s[i]))
      out.push_back(s[i]);
    else
      AppendEscaped(out, s[i], asBytes);
  }
  out.push_back('"');
}

}  // namespace

void JsonWriter::NewLine(bool first) {
  out_ += first ? "\n" : ",\n";
  out_.append(frames_.size(), ' ');
}

void JsonWriter::Begin(bool object) {
  Member();
  if (!frames_.empty()) frames_.back().hasContainer = true;
  // Two levels of nesting below it: the grandparent spans lines.
  if (frames_.size() >= 2) Expand(frames_.size() - 2);
  out_.push_back(object ? '{' : '[');
  // Its members will start at the present end of members_, so that stack holds the members of all
  // open containers in order, outermost first.
  frames_.push_back(Frame{out_.size() - 1, members_.size(), object});
  CheckLength();
}

void JsonWriter::End() {
  const size_t level = frames_.size() - 1;
  const Frame f = frames_.back();
  // The closing bracket and the indent count towards the width. An empty container or an array of
  // scalars is not expanded here, however long it is.
  const size_t count = members_.size() - f.firstMember;
  if (!f.expanded && count > 0 && (f.object || f.hasContainer) &&
      (count > kMostInlineMembers || out_.size() - f.start + 1 + level > kLineWidth)) {
    Expand(level);
  }
  // Read from the stack again, since f is a copy made before Expand could set the flag.
  if (frames_.back().expanded) {
    out_.push_back('\n');
    out_.append(level, ' ');
  }
  out_.push_back(f.object ? '}' : ']');
  members_.resize(f.firstMember);
  frames_.pop_back();
  // Closing a container that spans lines lowers the count, so the next one at this depth starts on
  // one line again.
  expanded_ = std::min(expanded_, frames_.size());
  CheckLength();
}

// The key registers the member; afterKey_ then makes the value's own Member() call add neither a
// separator nor a second entry.
void JsonWriter::Key(std::string_view key) {
  Member();
  AppendQuoted(out_, key, false);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  Member();
  AppendQuoted(out_, utf8, false);
  CheckLength();
}

void JsonWriter::Bytes(std::string_view bytes) {
  Member();
  AppendQuoted(out_, bytes, true);
  CheckLength();
}

void JsonWriter::Raw(std::string_view json) {
  Member();
  out_ += json;
  CheckLength();
}

// Lays the frame (and every frame around it) out one member per line, in
// place: each member moves up by the separators grown before it.
void JsonWriter::Expand(size_t frame) {
  // Works from the outside in, starting after the frames already expanded, so those spanning lines
  // stay the outermost ones.
  for (size_t k = expanded_; k <= frame; ++k) {
    Frame& f = frames_[k];
    const size_t first = f.firstMember;
    const size_t last = k + 1 < frames_.size() ? frames_[k + 1].firstMember : members_.size();
    const size_t indent = k + 1;
    // "\n" and the indent before the first member; ", " becomes ",\n" and the indent.
    const size_t grown = last > first ? (last - first) * indent + 1 : 0;
    const size_t oldSize = out_.size();
    out_.resize(oldSize + grown);
    char* const text = out_.data();
    size_t end = oldSize;  // of the member being moved
    // Members move to higher offsets, so the last goes first and no text is overwritten before it
    // has moved. For {"a": 1, "b": 2 at the outermost level, the second moves from 9 to 12, then
    // the first from 1 to 3.
    for (size_t m = last; m-- > first;) {
      const size_t from = members_[m];
      const size_t shift = (m - first) * indent + indent + 1;
      std::memmove(text + from + shift, text + from, end - from);
      char* separator = text + from + shift - indent;
      std::memset(separator, ' ', indent);
      *--separator = '\n';
      if (m != first) *--separator = ',';
      members_[m] = from + shift;
      // Leaves out the old ", " before this member, which the new separator replaces.
      end = from - 2;
    }
    // Everything inside the last member moves by the same amount.
    for (size_t m = last; m < members_.size(); ++m) members_[m] += grown;
    for (size_t inner = k + 1; inner < frames_.size(); ++inner) frames_[inner].start += grown;
    f.expanded = true;
    expanded_ = k + 1;
  }
}

namespace {

void Emit(JsonWriter& w, const Json& j) {
  if (j.is_object()) {
    w.BeginObject();
    for (auto it = j.begin(); it != j.end(); ++it) {
      w.Key(it.key());
      Emit(w, it.value());
    }
    w.End();
  } else if (j.is_array()) {
    w.BeginArray();
    for (const Json& v : j) Emit(w, v);
    w.End();
  } else if (j.is_string()) {
    w.String(j.get_ref<const std::string&>());
  } else if (j.is_number_integer() && !j.is_number_unsigned()) {
    // The library counts unsigned numbers as integers too; they go to dump instead, as large ones
    // would not fit int64_t.
    w.Int(j.get<int64_t>());
  } else {
    w.Raw(j.dump(-1, ' ', false, Json::error_handler_t::strict));
  }
}

}  // namespace

std::string FormatJson(const Json& document) {
  std::string out;
  JsonWriter w(out);
  Emit(w, document);
  w.Finish();
  return out;
}

std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace krn
