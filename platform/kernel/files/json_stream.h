// Reading JSON texts as a stream: the syntax and the nesting are checked as
// the text is read, and values are handed over as they end, so a whole
// design never stands in memory as one document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/files/json_text.h"

namespace krn {

// Deeper nesting than any file of the kernel has is refused like a syntax error.
constexpr size_t kMaxJsonDepth = 64;

// A value kept as the events of its text, so a reader takes it straight
// into objects, never building a document of it.
class JsonRecording {
 public:
  enum class Type : uint8_t { Object, Array, End, Key, Null, Bool, Integer, Unsigned, Float, String };
  struct Token {
    Type type;
    uint32_t size = 0;  // of a key or string
    size_t at = 0;      // offset of a key or string in the texts
    // An integer (a signed one as its bits), a truth value as 0 or 1; for
    // a container, the token after its end.
    uint64_t number = 0;
    double real = 0;
  };
  void Clear() {
    tokens.clear();
    texts.clear();
  }
  void Add(Type type, uint64_t number = 0) { tokens.push_back(Token{type, 0, 0, number}); }
  void AddText(Type type, const std::string& text) {
    Token t{type, static_cast<uint32_t>(text.size()), texts.size()};
    texts += text;
    tokens.push_back(t);
  }
  std::string_view Text(size_t i) const {
    return std::string_view(texts).substr(tokens[i].at, tokens[i].size);
  }
  // The token after the value at i.
  size_t Next(size_t i) const {
    const Type t = tokens[i].type;
    return t == Type::Object || t == Type::Array ? tokens[i].number : i + 1;
  }
  // The document the value at i parses to.
  Json ToJson(size_t i = 0) const;

  std::vector<Token> tokens;
  std::string texts;
};

// What a text whose root is an object is handed over as: the arrays
// streamed() names element by element (and their end with the count),
// every other member whole.
struct JsonMembers {
  std::function<bool(const std::string& key)> streamed;
  std::function<void(const std::string& key, const JsonRecording& value)> member;
  std::function<void(const std::string& key, size_t index, const JsonRecording& value)> element;
  std::function<void(const std::string& key, size_t count)> arrayEnd;
};

// Streams a text through members; throws LoadError naming line and column
// for a syntax error, the JSON path for too deep nesting or a root that is
// no object, and passes on what the members throw.
void StreamJson(std::string_view text, const JsonMembers& members);

// A whole (small) text, with the same checks; throws LoadError.
JsonRecording RecordJson(std::string_view text);

}  // namespace krn
