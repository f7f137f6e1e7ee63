/*
 * Turns script text into a list of commands and commands back into text. ParseScript hands the
 * text to a Parser, whose Lines method takes each line through LexLine and Prefixed and calls
 * itself for a block. The line index is passed by reference, so after a nested call the outer one
 * goes on behind the closing brace. The first error is stored in error_ and travels up as nullopt
 * or false, and no partial list is returned.
 */
#include "platform/host/script_parser.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/host/protocol/text_fields.h"

namespace host {
namespace {

// The carriage return counts as blank because getline cuts only at the line feed, which leaves it
// at the end of lines with CR LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Both bounds are inclusive and leave out the opening brace; `block` marks verbs that must be
// followed by a block.
struct Arity {
  int min, max;
  bool block = false;
};

// Every command with the number of arguments it takes (a range; the runner
// checks the keywords among them).
const std::map<std::string, Arity>& Verbs() {
  // Keys must be lower case, since Prefixed lowers the word before looking it up. The map is built
  // on the first call and shared afterwards.
  static const std::map<std::string, Arity> verbs{
      {"new-design", {0, 1}},
      {"open", {1, 1}},
      {"save", {0, 1}},
      {"set-string", {2, 2}},
      {"mkdir", {1, 1}},
      {"create", {1, 3}},
      {"severpath", {2, 2}},
      {"load", {2, 4}},
      {"notify", {3, 3}},
      {"send", {1, 2}},
      {"release", {1, 1}},
      {"menu", {1, 1}},
      {"click", {1, 3}},
      {"dblclick", {1, 1}},
      {"click-at", {3, 5}},
      {"mouse", {6, 6}},
      {"click-board", {3, 5}},
      {"move-board", {3, 5}},
      {"drag-board", {5, 7}},
      {"type", {2, 2}},
      {"keys", {1, 1}},
      {"set", {2, 2}},
      {"choose", {2, 2}},
      {"scroll", {2, 2}},
      {"grid", {3, 3}},
      {"grid-drag", {5, 5}},
      {"grid-dblclick", {3, 3}},
      {"close", {1, 1}},
      {"activate", {1, 1}},
      {"window", {2, 2}},
      {"resize", {3, 3}},
      {"async-key", {1, 3}},
      {"advance", {1, 1}},
      {"answer", {2, 3}},
      {"when-shown", {1, 1, true}},
      {"always-when-shown", {1, 1, true}},
      {"pump", {0, 1}},
      {"settle", {0, 0}},
      {"wait-shown", {1, 1}},
      {"wait-closed", {1, 1}},
      {"check", {1, 5}},
      {"clear", {1, 1}},
      {"png", {2, 2}},
      {"clipboard-bmp", {1, 1}},
      {"print-png", {3, 3}},
      {"clipboard-load", {1, 1}},
      {"clipboard-text", {1, 1}},
      {"log", {1, 1}},
      {"allow-errors", {0, 0}},
      {"include", {1, 1}},
      {"stop", {0, 0}},
      {"interact", {0, 1}},
  };
  return verbs;
}

const std::vector<std::string> kOperators{"=",  "<>",       "<",           "<=",       ">",
                                          ">=", "contains", "starts-with", "ends-with"};

// A count of pumps: digits only, at most 2^31 - 1.
std::optional<int32_t> PumpCount(const std::string& s) {
  // Ten digits fit easily into 64 bits, so stoll cannot throw. "2147483648" passes this test and
  // is refused by the range check below; a sign is refused here.
  if (s.empty() || s.size() > 10 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int64_t v = std::stoll(s);
  if (v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

class Parser {
 public:
  explicit Parser(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
  }

  std::optional<std::vector<Command>> Run(ScriptSyntaxError& error) {
    size_t i = 0;
    auto commands = Lines(i, false);
    // The caller's error is written only on failure and otherwise keeps its content.
    if (!commands) error = error_;
    return commands;
  }

 private:
  // Inside a block this ends at a lone "}", at the top level at the end of the text. The opposite
  // ending is an error in both cases.
  std::optional<std::vector<Command>> Lines(size_t& i, bool inBlock) {
    std::vector<Command> out;
    const int32_t opened = static_cast<int32_t>(i);  // the line of the "{" (1-based: i)
    while (i < lines_.size()) {
      const int32_t lineNo = static_cast<int32_t>(i) + 1;
      std::string lexError;
      auto tokens = LexLine(lines_[i], lexError);
      // Advancing before the line is examined makes a nested call start behind the line that holds
      // the "{".
      ++i;
      if (!tokens) return Fail(lineNo, lexError);
      // Blank lines and pure comments give no tokens, and front() below needs at least one.
      if (tokens->empty()) continue;
      if (tokens->front().kind == Token::Close) {
        if (!inBlock) return Fail(lineNo, "\"}\" without an open block");
        if (tokens->size() != 1) return Fail(lineNo, "\"}\" must stand alone on its line");
        return out;
      }
      Command c;
      c.line = lineNo;
      if (!Prefixed(*tokens, c)) return std::nullopt;
      // at() cannot throw here, because Prefixed has accepted the verb from the same table.
      if (Verbs().at(c.verb).block) {
        c.block = {};
        auto inner = Lines(i, true);
        if (!inner) return std::nullopt;
        c.block = std::move(*inner);
      }
      out.push_back(std::move(c));
    }
    // The text ended inside a block. The opening line is reported, as the end of the script would
    // not show which block is meant.
    if (inBlock) return Fail(opened, "the block opened here is not closed with \"}\"");
    return out;
  }

  // Reads the prefixes, then the verb and its arguments.
  bool Prefixed(const std::vector<Token>& t, Command& c) {
    size_t k = 0;
    // Gives "" for a missing token and for anything but a bare word. The tests below thus need no
    // bounds check, and a quoted "after" is not taken as a prefix.
    const auto word = [&](size_t at) {
      return at < t.size() && t[at].kind == Token::Word ? Lower(t[at].text) : "";
    };
    const std::string first = word(0);
    if (first == "after") {
      const std::optional<int32_t> pumps = PumpCount(word(1));
      if (!pumps) return Failed(c.line, "\"after\" needs a number of pumps from 0 to 2147483647");
      c.prefix = Command::After;
      c.afterPumps = *pumps;
      // Prefixes do not combine: the next word must be the verb, so "after 3 when ..." fails with
      // the unknown command "when".
      k = 2;
    } else if (first == "when") {
      // The size test comes first because tokens 1 to 3 are indexed directly. The value may be a
      // word or a string, but not a brace.
      if (t.size() < 5 || t[1].kind != Token::Word || t[2].kind != Token::Word ||
          !IsOperator(Lower(t[2].text)) || t[3].kind == Token::Open || t[3].kind == Token::Close ||
          word(4) != "do")
        return Failed(c.line, "\"when\" needs PATH.PROPERTY OPERATOR VALUE do COMMAND");
      c.prefix = Command::When;
      // The end of the range is exclusive, so this copies tokens 1 to 3, in the order
      // ParseCondition reads them.
      c.condition.assign(t.begin() + 1, t.begin() + 4);
      k = 5;
    } else if (first == "always") {
      c.prefix = Command::Always;
      k = 1;
    }
    // Reached with a prefix alone, such as "after 5", where k is 2 and there are two tokens.
    // Without a prefix k is 0 and the line is not empty.
    if (k >= t.size()) return Failed(c.line, "a command must follow \"" + first + "\"");
    if (t[k].kind != Token::Word) return Failed(c.line, "a line must start with a command");
    c.verb = Lower(t[k].text);
    const auto v = Verbs().find(c.verb);
    if (v == Verbs().end()) return Failed(c.line, "unknown command \"" + t[k].text + "\"");
    // "box" must be a bare word; "always" before another form of "answer" is refused too.
    if (c.prefix == Command::Always && !(c.verb == "answer" && word(k + 1) == "box"))
      return Failed(c.line, "\"always\" stands only before \"answer box\"");
    if (c.prefix != Command::None && v->second.block)
      return Failed(c.line, "\"" + c.verb + "\" takes no prefix");
    std::vector<Token> args(t.begin() + static_cast<std::ptrdiff_t>(k) + 1, t.end());
    if (v->second.block) {
      if (args.empty() || args.back().kind != Token::Open)
        return Failed(c.line, "\"" + c.verb + "\" needs a block: \"{\" at the end of the line");
      // The brace is removed before counting, so "when-shown F {" has one argument.
      args.pop_back();
    }
    // Catches braces in the middle of a line and behind verbs that take no block.
    for (const auto& a : args)
      if (a.kind == Token::Open || a.kind == Token::Close)
        return Failed(c.line, "a brace may only open a block of when-shown or close it alone on a line");
    const int n = static_cast<int>(args.size());
    if (n < v->second.min || n > v->second.max) {
      std::string expect = v->second.min == v->second.max
                               ? std::to_string(v->second.min)
                               : std::to_string(v->second.min) + " to " + std::to_string(v->second.max);
      return Failed(c.line, "\"" + c.verb + "\" takes " + expect + " argument(s), not " + std::to_string(n));
    }
    c.args = std::move(args);
    return true;
  }

  bool Failed(int32_t line, std::string message) {
    error_ = ScriptSyntaxError{line, std::move(message)};
    return false;
  }
  // Same as Failed for methods that return an optional: nullopt_t converts to whichever optional
  // the caller returns.
  std::nullopt_t Fail(int32_t line, std::string message) {
    Failed(line, std::move(message));
    return std::nullopt;
  }

  std::vector<std::string> lines_;
  ScriptSyntaxError error_;
};

}  // namespace

bool IsOperator(const std::string& op) {
  return std::find(kOperators.begin(), kOperators.end(), op) != kOperators.end();
}

std::optional<std::vector<Token>> LexLine(const std::string& line, std::string& error) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) {
      ++i;
    } else if (c == '#' && !(i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9')) {
      break;
    } else if (c == '"') {
      std::string text;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // A doubled quote adds one quote and the string goes on: "say ""hi""" reads as say "hi".
          if (i + 1 < line.size() && line[i + 1] == '"') {
            text += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        text += line[i++];
      }
      if (!closed) {
        error = "a string is not closed with \"";
        return std::nullopt;
      }
      tokens.push_back(Token{Token::String, std::move(text)});
    } else if (c == '{' || c == '}') {
      tokens.push_back(Token{c == '{' ? Token::Open : Token::Close, std::string(1, c)});
      ++i;
    } else {
      std::string word;
      // A quote or brace ends a word even without a blank, so a"b" gives the word a and the string
      // b. A "#" inside a word is kept. The first character passes all these tests, so the outer
      // loop moves on.
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '"' && line[i] != '{' && line[i] != '}')
        word += line[i++];
      tokens.push_back(Token{Token::Word, std::move(word)});
    }
  }
  return tokens;
}

std::optional<std::vector<Command>> ParseScript(const std::string& text, ScriptSyntaxError& error) {
  return Parser(text).Run(error);
}

std::string CommandText(const Command& c) {
  // Rebuilt from the tokens: runs of blanks shrink to one, the verb is in lower case, comments are
  // gone, and the commands of a block are not included.
  std::string s;
  if (c.prefix == Command::After) s = "after " + std::to_string(c.afterPumps) + " ";
  if (c.prefix == Command::Always) s = "always ";
  if (c.prefix == Command::When) {
    s = "when";
    for (const auto& t : c.condition) s += " " + (t.kind == Token::String ? "\"" + t.text + "\"" : t.text);
    s += " do ";
  }
  s += c.verb;
  for (const auto& t : c.args) s += " " + (t.kind == Token::String ? "\"" + t.text + "\"" : t.text);
  return s;
}

}  // namespace host
