// The job-script language of qarto32: lexing and parsing into commands.
// One command per line; "#" starts a comment except directly before a digit;
// strings in double quotes with "" for a quote; braces open and close blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Token {
  enum Kind { Word, String, Open, Close } kind = Word;
  std::string text;  // as written (UTF-8); the runner converts strings
};

struct Command {
  int32_t line = 0;
  std::string verb;         // lower case as written ("click", "answer", ...)
  std::vector<Token> args;  // everything after the verb, block braces excluded
  // Prefixes: "after N", "when CONDITION do", "always".
  enum Prefix { None, After, When, Always } prefix = None;
  int32_t afterPumps = 0;
  std::vector<Token> condition;  // path.property, operator, value
  std::vector<Command> block;    // when-shown and always-when-shown
};

struct ScriptSyntaxError {
  int32_t line = 0;
  std::string message;
};

// Splits one line into tokens; nullopt with `error` set for an unterminated
// string or a character a line may not hold.
std::optional<std::vector<Token>> LexLine(const std::string& line, std::string& error);

// Parses a whole script. On the first error returns nullopt and fills `error`
// (the line counts from 1). Checks that every verb exists and gets a
// plausible number of arguments; what the arguments name is checked when the
// command runs.
std::optional<std::vector<Command>> ParseScript(const std::string& text, ScriptSyntaxError& error);

// One of = <> < <= > >= contains starts-with ends-with (lower case).
bool IsOperator(const std::string& op);

// The text of a command as written, for messages and queue labels.
std::string CommandText(const Command& c);

}  // namespace host
