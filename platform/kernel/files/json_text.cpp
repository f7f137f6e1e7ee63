#include "platform/kernel/files/json_text.h"

#include <array>

namespace krn {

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
    if (c == 0) return std::nullopt;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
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
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else {
        if (pad > 0) return std::nullopt;
        v[k] = kValue[static_cast<unsigned char>(c)];
        if (v[k] < 0) return std::nullopt;
      }
    }
    const uint32_t bits = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    out.push_back(static_cast<uint8_t>(bits >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(bits >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(bits));
  }
  return out;
}

namespace {

constexpr size_t kInlineWidth = 200;

bool IsContainer(const Json& j) { return j.is_object() || j.is_array(); }

// Depth of nested containers, at most limit: 0 for a scalar, 1 for a
// container of scalars.
int Depth(const Json& j, int limit) {
  if (!IsContainer(j) || limit <= 0) return 0;
  if (limit == 1) return 1;
  int deepest = 0;
  for (const auto& v : j) {
    deepest = std::max(deepest, Depth(v, limit - 1));
    if (deepest + 1 >= limit) break;
  }
  return deepest + 1;
}

void WriteScalar(const Json& j, std::string& out) {
  out += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
}

void WriteInline(const Json& j, std::string& out) {
  if (j.is_object()) {
    out.push_back('{');
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      WriteScalar(Json(it.key()), out);
      out += ": ";
      WriteInline(it.value(), out);
    }
    out.push_back('}');
  } else if (j.is_array()) {
    out.push_back('[');
    bool first = true;
    for (const auto& v : j) {
      if (!first) out += ", ";
      first = false;
      WriteInline(v, out);
    }
    out.push_back(']');
  } else {
    WriteScalar(j, out);
  }
}

void WriteValue(const Json& j, std::string& out, int indent) {
  if (!IsContainer(j) || j.empty()) {
    WriteInline(j, out);
    return;
  }
  const int depth = Depth(j, 3);
  if (depth <= 1 && j.is_array()) {
    WriteInline(j, out);
    return;
  }
  // Only a short container can fit on one line: 200 characters hold at
  // most 100 members, so longer ones are not tried.
  if (depth <= 2 && j.size() <= kInlineWidth / 2) {
    std::string line;
    WriteInline(j, line);
    if (line.size() + static_cast<size_t>(indent) <= kInlineWidth) {
      out += line;
      return;
    }
  }
  const std::string pad(static_cast<size_t>(indent + 1), ' ');
  const bool object = j.is_object();
  out.push_back(object ? '{' : '[');
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    out += first ? "\n" : ",\n";
    first = false;
    out += pad;
    if (object) {
      WriteScalar(Json(it.key()), out);
      out += ": ";
    }
    WriteValue(it.value(), out, indent + 1);
  }
  out.push_back('\n');
  out.append(static_cast<size_t>(indent), ' ');
  out.push_back(object ? '}' : ']');
}

}  // namespace

std::string FormatJson(const Json& document) {
  std::string out;
  WriteValue(document, out, 0);
  out.push_back('\n');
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
