#include "platform/kernel/store/string_pool.h"

#include <cstring>

namespace krn {

namespace {
constexpr size_t kBlockSize = 64 * 1024;
}

const char* StringPool::Intern(std::string_view s) {
  if (s.empty()) return "";
  const size_t need = s.size() + 1;
  if (need > kBlockSize) {
    // A long text gets a block of its own; the current block stays in use.
    auto block = std::make_unique<char[]>(need);
    std::memcpy(block.get(), s.data(), s.size());
    block[s.size()] = '\0';
    const char* result = block.get();
    blocks_.insert(blocks_.end() - (blocks_.empty() ? 0 : 1), std::move(block));
    return result;
  }
  if (blocks_.empty() || capacity_ - used_ < need) {
    blocks_.push_back(std::make_unique<char[]>(kBlockSize));
    used_ = 0;
    capacity_ = kBlockSize;
  }
  char* p = blocks_.back().get() + used_;
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  used_ += need;
  return p;
}

}  // namespace krn
