#include "engine/base/LogText.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(LogText, AddressesLoseUserInformationQueryAndFragment) {
  struct Case {
    const char* address;
    const char* logged;
  };
  const Case cases[] = {
      {"https://config.example.com/app/config.json", "https://config.example.com/app/config.json"},
      {"https://user:s3cr3t@config.example.com/c", "https://config.example.com/c"},
      {"https://config.example.com/c?token=s3cr3t", "https://config.example.com/c"},
      {"https://config.example.com/c#access_token=s3cr3t", "https://config.example.com/c"},
      {"https://u:p@h:8080/c?a=1#b", "https://h:8080/c"},
      {"http://user:pa/ss@host/c", "http://host/c"},  // a '/' in the password
      {"http://user@host", "http://host"},
      {"/home/player/config.json", "/home/player/config.json"},
      {"file:///tmp/config.json?x", "file:///tmp/config.json"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LogText::Address(c.address), c.logged) << c.address;
}

TEST(LogText, ExcerptsEscapeWhatCouldForgeALineOrSteerTheTerminal) {
  struct Case {
    std::string text;
    std::string logged;
  };
  const Case cases[] = {
      {"plain {\"m_Gold\":1}", "plain {\"m_Gold\":1}"},
      {"a\nERROR forged line", "a\\nERROR forged line"},
      {"\r\t", "\\r\\t"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b" "31m", "\\u009b31m"},     // the one-character CSI of the C1 set
      {"\xe2\x80\xae" "txt", "\\u202etxt"},  // right-to-left override
      {"\xe2\x80\xa8", "\\u2028"},
      {"\xff\xfe", "\\xff\\xfe"},            // not UTF-8
      {"\xc3", "\\xc3"},                     // a character cut in two
      {"\xc0\xaf", "\\xc0\\xaf"},            // an overlong '/'
      {"back\\slash", "back\\\\slash"},
      {"Gold über 한글", "Gold über 한글"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogText::Excerpt(c.text), c.logged) << c.logged;
}

TEST(LogText, ExcerptsAreCutOnACharacterBoundary) {
  EXPECT_EQ(LogText::Excerpt(std::string(200, 'x')), std::string(80, 'x') + "…");
  EXPECT_EQ(LogText::Excerpt(std::string(80, 'x')), std::string(80, 'x'));
  // 79 bytes and a two-byte character: the character does not fit and is left out whole.
  EXPECT_EQ(LogText::Excerpt(std::string(79, 'x') + "é"), std::string(79, 'x') + "…");
  EXPECT_EQ(LogText::Excerpt("\n\n\n\n", 2), "\\n\\n…");
}

}  // namespace
