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

// A container value kept as the events of its text, so a reader can take it
// straight into objects and build a document of it only when it is not of
// the shape the reader expects.
class JsonRecording {
 public:
  enum class Type : uint8_t { Object, Array, End, Key, Null, Bool, Integer, Unsigned, Float, String };
  struct Token {
    Type type;
    uint32_t size = 0;    // of a key or string
    size_t at = 0;        // offset of a key or string in the texts
    uint64_t number = 0;  // an integer (a signed one as its bits), a truth value as 0 or 1
    double real = 0;
  };
  void Clear() {
    tokens.clear();
    texts.clear();
  }
  void Add(Type type) { tokens.push_back(Token{type}); }
  void AddText(Type type, const std::string& text) {
    Token t{type, static_cast<uint32_t>(text.size()), texts.size()};
    texts += text;
    tokens.push_back(t);
  }
  std::string_view Text(const Token& t) const { return std::string_view(texts).substr(t.at, t.size); }
  // The document the same text parses to.
  Json ToJson() const;

  std::vector<Token> tokens;
  std::string texts;
};

// Reads a recording token by token: each step takes the next token only
// when it is what is asked for, and says whether it was.
class JsonCursor {
 public:
  explicit JsonCursor(const JsonRecording& r) : r_(r) {}
  bool Begin(bool object) { return Take(object ? JsonRecording::Type::Object : JsonRecording::Type::Array); }
  bool End() { return Take(JsonRecording::Type::End); }
  bool AtEnd() const { return Next(JsonRecording::Type::End); }
  bool Key(std::string_view key) {
    if (!Next(JsonRecording::Type::Key) || r_.Text(r_.tokens[i_]) != key) return false;
    return ++i_, true;
  }
  bool Int(int32_t& v);  // an integer in the 32-bit range
  bool String(std::string_view& v) {
    if (!Next(JsonRecording::Type::String)) return false;
    v = r_.Text(r_.tokens[i_++]);
    return true;
  }
  bool Done() const { return i_ == r_.tokens.size(); }

 private:
  bool Next(JsonRecording::Type type) const { return i_ < r_.tokens.size() && r_.tokens[i_].type == type; }
  bool Take(JsonRecording::Type type) { return Next(type) && (++i_, true); }
  const JsonRecording& r_;
  size_t i_ = 0;
};

// What a text whose root is an object is handed over as: each member that
// is an array element by element (and its end with the count), others whole.
// Container elements of the arrays record() names are handed to recorded()
// first; when it does not take one, to element() as a document.
struct JsonMembers {
  std::function<void(const std::string& key, Json& value)> member;
  std::function<void(const std::string& key, size_t index, Json& value)> element;
  std::function<void(const std::string& key, size_t count)> arrayEnd;
  std::function<bool(const std::string& key)> record;
  std::function<bool(const std::string& key, size_t index, const JsonRecording& value)> recorded;
};

// Streams a text through members; throws LoadError naming line and column
// for a syntax error, the JSON path for too deep nesting or a root that is
// no object, and passes on what the members throw.
void StreamJson(std::string_view text, const JsonMembers& members);

// A whole (small) document, with the same checks; throws LoadError.
Json ParseDocument(std::string_view text);

}  // namespace krn
