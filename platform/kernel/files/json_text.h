// Text forms used by the design and library files: byte strings as JSON
// strings (bytes 0x80..0xFF as U+0080..U+00FF), base64 blocks and the
// deterministic layout of a written file.
#pragma once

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

// The file text of a document: arrays of scalars, and short containers of
// at most one level of nesting, on one line; others one member per line,
// indented by depth; a final newline. The same document always gives the same bytes.
std::string FormatJson(const Json& document);

// Line and column (1-based) of a byte offset in a text.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset);

}  // namespace krn
