// A mutator that knows JSON, for the targets whose files are JSON: an input
// that parses is changed as a document (a number set to an edge value or
// moved a little, a string changed, an element or member dropped or
// repeated, a value copied over another or nested one level deeper) and
// written back; other inputs, and one mutation in eight, get libFuzzer's
// byte mutations, so that the syntax is fuzzed too.
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Json = nlohmann::ordered_json;

void Collect(Json& j, std::vector<Json*>& nodes, int depth) {
  nodes.push_back(&j);
  if (depth > 64 || !j.is_structured()) return;
  for (auto& child : j) Collect(child, nodes, depth + 1);
}

const int64_t kEdges[] = {0,
                          1,
                          -1,
                          2,
                          255,
                          256,
                          1023,
                          1024,
                          65535,
                          1 << 30,
                          2000000000,
                          std::numeric_limits<int32_t>::max(),
                          std::numeric_limits<int32_t>::min(),
                          int64_t{std::numeric_limits<int32_t>::max()} + 1,
                          int64_t{std::numeric_limits<uint32_t>::max()},
                          std::numeric_limits<int64_t>::max(),
                          std::numeric_limits<int64_t>::min()};

void MutateString(std::string& s, std::minstd_rand& rng) {
  std::string buffer = s;
  const size_t maxSize = buffer.size() * 2 + 16;
  buffer.resize(maxSize);
  const size_t n = LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(buffer.data()), s.size(), maxSize);
  buffer.resize(n);
  // A JSON string holds UTF-8: the design's bytes 0x80..0xFF are U+0080..U+00FF.
  std::string utf8;
  for (unsigned char c : buffer) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  s = rng() % 4 == 0 ? std::string(static_cast<size_t>(rng() % 300), 'W') : utf8;
}

bool MutateDocument(Json& doc, std::minstd_rand& rng) {
  std::vector<Json*> nodes;
  Collect(doc, nodes, 0);
  Json& node = *nodes[rng() % nodes.size()];
  switch (rng() % 7) {
    case 0:  // an edge value
      if (!node.is_number() && !node.is_boolean() && !node.is_null()) return false;
      node = kEdges[rng() % std::size(kEdges)];
      return true;
    case 1:  // a little more or less
      if (!node.is_number_integer()) return false;
      {
        int64_t moved = 0;
        if (__builtin_add_overflow(node.get<int64_t>(), static_cast<int64_t>(rng() % 7) - 3, &moved))
          return false;
        node = moved;
      }
      return true;
    case 2:
      if (!node.is_string()) return false;
      {
        std::string s = node.get<std::string>();
        MutateString(s, rng);
        node = s;
      }
      return true;
    case 3:  // an element or member dropped
      if (!node.is_structured() || node.empty()) return false;
      if (node.is_array()) {
        node.erase(rng() % node.size());
      } else {
        auto it = node.begin();
        std::advance(it, rng() % node.size());
        node.erase(it.key());
      }
      return true;
    case 4:  // an element repeated
      if (!node.is_array() || node.empty()) return false;
      node.push_back(node[rng() % node.size()]);
      return true;
    case 5: {  // another value copied here
      const Json copy = *nodes[rng() % nodes.size()];
      node = copy;
      return true;
    }
    default:  // one level deeper
      node = Json::array({node});
      return true;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand rng(seed);
  if (rng() % 8 != 0) {
    Json doc = Json::parse(data, data + size, nullptr, false);
    if (!doc.is_discarded()) {
      bool changed = false;
      for (int tries = 0; tries < 16 && !changed; ++tries) changed = MutateDocument(doc, rng);
      if (changed) {
        const std::string text =
            doc.dump(rng() % 2 == 0 ? -1 : 1, ' ', false, Json::error_handler_t::replace);
        if (text.size() <= maxSize) {
          std::memcpy(data, text.data(), text.size());
          return text.size();
        }
      }
    }
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}
