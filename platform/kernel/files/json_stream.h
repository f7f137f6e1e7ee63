// Reading JSON texts as a stream: the syntax and the nesting are checked as
// the text is read, and values are handed over as they end, so a whole
// design never stands in memory as one document.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/kernel/files/json_text.h"

namespace krn {

// Deeper nesting than any file of the kernel has is refused like a syntax error.
constexpr size_t kMaxJsonDepth = 64;

// What a text whose root is an object is handed over as: each member that
// is an array element by element (and its end with the count), others whole.
struct JsonMembers {
  std::function<void(const std::string& key, Json& value)> member;
  std::function<void(const std::string& key, size_t index, Json& value)> element;
  std::function<void(const std::string& key, size_t count)> arrayEnd;
};

// Streams a text through members; throws LoadError naming line and column
// for a syntax error, the JSON path for too deep nesting or a root that is
// no object, and passes on what the members throw.
void StreamJson(std::string_view text, const JsonMembers& members);

// A whole (small) document, with the same checks; throws LoadError.
Json ParseDocument(std::string_view text);

}  // namespace krn
