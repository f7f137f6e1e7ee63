// Text forms used by the design and library files: byte strings as JSON
// strings (bytes 0x80..0xFF as U+0080..U+00FF), base64 blocks and the
// deterministic layout of a written file.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace krn {

using Json = nlohmann::ordered_json;

// Bytes as UTF-8 (each byte one code point U+0000..U+00FF).
std::string BytesToUtf8(std::string_view bytes);
// Back to bytes; nullopt when a code point lies above U+00FF or is U+0000,
// or the text is no valid UTF-8.
std::optional<std::string> Utf8ToBytes(std::string_view utf8);

std::string Base64Encode(const uint8_t* data, size_t size);
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// Writes a document as a stream of values into a text, laid out as files
// are: arrays of scalars, and short containers of at most one level of
// nesting, on one line; others one member per line, indented by depth. A
// container is known to span lines as soon as it nests two levels, holds more
// than 100 members or grows past the line, so only short containers are ever
// laid out again. The same values always give the same bytes.
class JsonWriter {
 public:
  static constexpr size_t kLineWidth = 200;
  static constexpr size_t kMostInlineMembers = kLineWidth / 2;
  explicit JsonWriter(std::string& out) : out_(out) {}
  void BeginObject() { Begin(true); }
  void BeginArray() { Begin(false); }
  void End();
  void Key(std::string_view key);  // the next member's key (UTF-8)
  void Int(int64_t value) {
    Member();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
    CheckLength();
  }
  void String(std::string_view utf8);
  void Bytes(std::string_view bytes);  // each byte as U+0000..U+00FF
  void Raw(std::string_view json);     // a scalar already in JSON form
  // Ends the document with a newline.
  void Finish() { out_.push_back('\n'); }

 private:
  struct Frame {
    size_t start;        // offset of the bracket
    size_t firstMember;  // index of its first member in members_
    bool object;
    bool expanded = false;
    bool hasContainer = false;
  };
  void Begin(bool object);
  // Before a value (or a key): the separator. Inline, as it comes before
  // every value of a file.
  void Member() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (frames_.empty()) return;
    const Frame& f = frames_.back();
    const bool first = members_.size() == f.firstMember;
    if (f.expanded) {
      NewLine(first);
    } else if (!first) {
      out_.append(", ", 2);
    }
    members_.push_back(out_.size());
  }
  void NewLine(bool first);
  void Expand(size_t frame);
  // A container that holds another and has more members than a line takes, or
  // is longer than the line, spans lines (so do the containers around it).
  // Only the outermost container still on one line needs a look: it is at
  // least as long as any inside it, and a container with more members than
  // a line takes is longer than the line.
  void CheckLength() {
    const size_t k = expanded_;
    if (k == frames_.size()) return;
    const Frame& f = frames_[k];
    if (!(f.object || f.hasContainer)) return;
    const size_t next = k + 1 < frames_.size() ? frames_[k + 1].firstMember : members_.size();
    if (next - f.firstMember > kMostInlineMembers || out_.size() - f.start + 1 + k > kLineWidth) Expand(k);
  }
  std::string& out_;
  std::vector<Frame> frames_;
  std::vector<size_t> members_;  // start offsets of the open containers' members
  size_t expanded_ = 0;          // the frames spanning lines: always the outermost ones
  bool afterKey_ = false;
};

// The file text of a document in the layout of JsonWriter, with a final newline.
std::string FormatJson(const Json& document);

// Line and column (1-based) of a byte offset in a text.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset);

}  // namespace krn
