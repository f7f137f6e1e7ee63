// Lexing and parsing of job scripts: tokens, blocks, prefixes and the errors
// that name their line.
#include "platform/host/script_parser.h"

#include <gtest/gtest.h>

namespace {

// Checks host::LexLine on single lines and host::ParseScript on whole scripts, for good input and
// for the line and message of each error. Kinds flattens a token list into one string to compare:
// the kind is an index into "WSoc", for word, string, opening and closing brace, so the letters
// must follow the order of the enum. The line keys "{F10}" becomes W[keys]S[{F10}], as a brace
// inside quotes is plain text.
std::string Kinds(const std::vector<host::Token>& tokens) {
  std::string s;
  for (const auto& t : tokens) {
    s += "WSoc"[t.kind];
    s += "[" + t.text + "]";
  }
  return s;
}

TEST(ScriptLexer, Tokens) {
  struct Case {
    std::string line, expected;
  };
  // In these cases a hash followed by a blank opens a comment, while #3 is a word and a hash
  // inside quotes is text. A doubled quote inside a string stands for one quote.
  const std::vector<Case> cases{
      {"click LAYMAIN.F_FSI(2)", "W[click]W[LAYMAIN.F_FSI(2)]"},
      {"  open \"..\\design\\EXAMPLE.QDB\"  # the board", "W[open]S[..\\design\\EXAMPLE.QDB]"},
      {"choose F.L #3", "W[choose]W[F.L]W[#3]"},
      {"log \"say \"\"hi\"\"\"", "W[log]S[say \"hi\"]"},
      {"when-shown POSTGBRE {   # comment", "W[when-shown]W[POSTGBRE]o[{]"},
      {"}", "c[}]"},
      {"keys \"{F10}\"", "W[keys]S[{F10}]"},
      {"# only a comment", ""},
      {"log \"#not a comment\"", "W[log]S[#not a comment]"},
      {"a\"b\"c", "W[a]S[b]W[c]"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto t = host::LexLine(c.line, error);
    ASSERT_TRUE(t) << c.line << ": " << error;
    EXPECT_EQ(Kinds(*t), c.expected) << c.line;
  }
  std::string error;
  EXPECT_FALSE(host::LexLine("log \"open", error));
}

TEST(ScriptParser, BlocksAndPrefixes) {
  const std::string script =
      "open \"a.qdb\"\n"
      "\n"
      "when-shown POSTGBRE {\n"
      "  click POSTGBRE.F_Continue\n"
      "  after 2 click POSTGBRE.F_Return\n"
      "}\n"
      "always answer box yes \"Replace\"\n"
      "when RTMAIN.F_MsgLine.Caption contains \"done\" do click RTMAIN.F_OK\n"
      "CHECK no-errors\n";
  host::ScriptSyntaxError error;
  auto commands = host::ParseScript(script, error);
  ASSERT_TRUE(commands) << error.line << ": " << error.message;
  ASSERT_EQ(commands->size(), 5u);
  const auto& c = *commands;
  EXPECT_EQ(c[0].verb, "open");
  EXPECT_EQ(c[1].verb, "when-shown");
  EXPECT_EQ(c[1].line, 3);
  ASSERT_EQ(c[1].block.size(), 2u);
  EXPECT_EQ(c[1].block[1].prefix, host::Command::After);
  EXPECT_EQ(c[1].block[1].afterPumps, 2);
  EXPECT_EQ(c[1].block[1].line, 5);
  EXPECT_EQ(c[2].prefix, host::Command::Always);
  // The text is put together again with its prefix and with quotes around the string.
  EXPECT_EQ(host::CommandText(c[2]), "always answer box yes \"Replace\"");
  EXPECT_EQ(c[3].prefix, host::Command::When);
  // Subject, operator and value; the word "do" ends the condition and is not part of it.
  ASSERT_EQ(c[3].condition.size(), 3u);
  EXPECT_EQ(c[3].condition[1].text, "contains");
  EXPECT_EQ(c[3].verb, "click");
  // Written CHECK in the script: verbs come out in lower case.
  EXPECT_EQ(c[4].verb, "check");
  EXPECT_EQ(c[4].line, 9);
}

TEST(ScriptParser, ErrorsNameTheLine) {
  struct Case {
    std::string script;
    int32_t line;
    std::string message;
  };
  // A block left open is reported at the line that opened it, here 3, and not at the end of the
  // script.
  const std::vector<Case> cases{
      {"open \"a\"\nclik X.Y\n", 2, "unknown command \"clik\""},
      {"log \"x\"\nlog \"unterminated\n", 2, "not closed"},
      {"\n\nwhen-shown F {\nclick F.B\n", 3, "not closed with \"}\""},
      {"}\n", 1, "without an open block"},
      {"when-shown F\n", 1, "needs a block"},
      {"save a b\n", 1, "takes 0 to 1 argument(s), not 2"},
      {"after x click A.B\n", 1, "number of pumps"},
      {"log \"x\"\nafter 4294967297 click A.B\n", 2, "number of pumps"},  // would wrap to 1
      {"after 99999999999999999999 click A.B\n", 1, "number of pumps"},
      {"after -1 click A.B\n", 1, "number of pumps"},
      {"always click A.B\n", 1, "only before \"answer box\""},
      {"when A.Caption ~ 3 do click A.B\n", 1, "OPERATOR"},
      {"log {\n", 1, "brace"},
      {"\"open\" x\n", 1, "must start with a command"},
      {"when-shown F {\n} extra\n", 2, "alone on its line"},
  };
  for (const auto& c : cases) {
    host::ScriptSyntaxError error;
    EXPECT_FALSE(host::ParseScript(c.script, error)) << c.script;
    EXPECT_EQ(error.line, c.line) << c.script;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.script << " -> " << error.message;
  }
}

}  // namespace
