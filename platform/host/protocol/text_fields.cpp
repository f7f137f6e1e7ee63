/*
 * Changes ASCII case, trims blanks and cuts comma lists, working on the arguments alone and
 * independently of the locale.
 */
#include "platform/host/protocol/text_fields.h"

namespace host {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // A text of blanks alone has no first character to keep and gives "".
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::vector<std::string> SplitFields(const std::string& command) {
  std::vector<std::string> fields;
  if (command.empty()) return fields;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = command.find(',', start);
    // For the last field comma is npos, and substr cuts the oversized length at the end of the
    // text. "a," gives "a" and "", because starting exactly at the end is allowed.
    fields.push_back(command.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

}  // namespace host
