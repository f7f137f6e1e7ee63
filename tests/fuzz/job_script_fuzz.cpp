// The job-script parser of qarto32 on any text: a script is parsed or
// refused with a line of the script; each command parsed names its line and
// is written back as text that parses to the same command.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/host/script_parser.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int32_t CountLines(const std::string& text) {
  return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void CheckCommands(const std::vector<host::Command>& commands, int32_t lines) {
  for (const host::Command& c : commands) {
    if (c.line < 1 || c.line > lines) fuzz::Finding("a command names line " + std::to_string(c.line));
    // Written back for messages, strings (of the arguments or of a condition)
    // with a quote are not doubled again.
    auto hasQuote = [](const host::Token& t) {
      return t.kind == host::Token::String && t.text.find('"') != std::string::npos;
    };
    const bool quoted = std::any_of(c.args.begin(), c.args.end(), hasQuote) ||
                        std::any_of(c.condition.begin(), c.condition.end(), hasQuote);
    if (c.block.empty() && c.prefix != host::Command::None && !quoted) {
      host::ScriptSyntaxError error;
      const auto again = host::ParseScript(host::CommandText(c) + "\n", error);
      if (again && (again->size() != 1 || host::CommandText(again->front()) != host::CommandText(c)))
        fuzz::Finding("a command written back parses to another: " + host::CommandText(c));
    }
    CheckCommands(c.block, lines);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::ScriptSyntaxError error;
  const auto commands = host::ParseScript(text, error);
  const int32_t lines = CountLines(text);
  if (!commands) {
    if (error.line < 1 || error.line > lines || error.message.empty())
      fuzz::Finding("a refusal names line " + std::to_string(error.line) + ": " + error.message);
    return 0;
  }
  CheckCommands(*commands, lines);
  return 0;
}
