/*
 * Looks up message texts by number and holds the shared number formats, which stay empty until
 * SetNumberFormats runs.
 */
#include "frame/messages.h"

#include "frame/text_routines.h"
#include "platform/messages.h"
#include "platform/runtime/basic/basic.h"

namespace frame {

namespace {
NumberFormats numberFormats;

size_t LeadingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

size_t TrailingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  return n;
}
}  // namespace

std::string GetMessageText(std::string_view defaultText, std::string_view number) {
  const size_t lead = LeadingBlanks(defaultText);
  const size_t trail = TrailingBlanks(defaultText);
  // A blank number has no message to look up, so the default is used.
  if (rt::Trim(number).empty()) return std::string(defaultText);
  const char* p = L32_Object_GetMessage(rt::CLng(rt::Val(number)));
  if (p == nullptr) return std::string(defaultText);
  // The caller's spacing survives the replacement: default " Layer: " with library text "Lage"
  // gives " Lage" plus one trailing blank.
  return std::string(lead, ' ') + rt::Trim(ReadCString(p)) + std::string(trail, ' ');
}

NumberFormats& Formats() { return numberFormats; }

void SetNumberFormats() {
  numberFormats.unitFormat[0] = "#0.0000#";
  numberFormats.unitFormat[1] = "###0.000";
  numberFormats.angleFormat = "##0.0#";
}

}  // namespace frame
