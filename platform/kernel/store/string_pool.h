// Texts of the open design: pointers handed to callers stay valid until the
// design that owns the pool is discarded, whatever happens to the object.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace krn {

class StringPool {
 public:
  // A NUL-terminated copy of s owned by the pool ("" is shared).
  const char* Intern(std::string_view s);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0;
  size_t capacity_ = 0;
};

}  // namespace krn
