// Invites: what a pasted line gives back, and every way a line that is not a whole invite of
// this program is refused before any connection is tried.
#include "net/invite.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Builds invites with newInvite, turns each into a line with encodeInvite and reads it back with
// parseInvite, then compares the fields. The malformed table starts from one good line, damages it
// in a single way and looks for a fragment of the refusal's text, so it also pins down which check
// speaks. A later test overwrites fields before encoding, so the check digits match and the range
// checks themselves must refuse. Each call to newInvite draws a new secret, so two invites with
// equal arguments still give different lines.
Invite sampleInvite(int slot = 2, const std::string& host = "127.0.0.1", uint16_t port = 7777) {
  const uint8_t gameId[kGameIdBytes] = {1, 2, 3, 4, 5, 6, 7, 8};
  return newInvite(host, port, gameId, slot);
}

// The id and secret are raw arrays, which == would compare as pointers, hence memcmp. EXPECT
// rather than ASSERT lets one run report every field that differs.
void expectSameInvite(const Invite& a, const Invite& b) {
  EXPECT_EQ(a.host, b.host);
  EXPECT_EQ(a.port, b.port);
  EXPECT_EQ(a.slot, b.slot);
  EXPECT_EQ(std::memcmp(a.gameId, b.gameId, kGameIdBytes), 0);
  EXPECT_EQ(std::memcmp(a.secret, b.secret, kInviteSecretBytes), 0);
}

TEST(InviteTest, ALineOfLettersAndDigitsGivesBackEveryField) {
  struct Case {
    const char* host;
    uint16_t port;
    int slot;
  };
  // Must outlive cases, which keeps only the pointer from c_str().
  const std::string longest(kMaxInviteHost, 'h');
  const Case cases[] = {{"127.0.0.1", 1, 0},
                        {"game.example.org", 65535, 3},
                        {"::1", 7777, 1},
                        {longest.c_str(), 4242, 2}};
  for (const Case& c : cases) {
    const Invite invite = sampleInvite(c.slot, c.host, c.port);
    const std::string line = encodeInvite(invite);
    // isalnum is undefined for negative values, hence the cast. Dots and colons of the host must
    // not show up in the line.
    for (char ch : line) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << line;
    Invite back;
    std::string error;
    ASSERT_TRUE(parseInvite(line, back, error)) << error;
    expectSameInvite(back, invite);
  }
}

TEST(InviteTest, APastedLineMayCarryBlanksAndCapitals) {
  const Invite invite = sampleInvite();
  std::string line = encodeInvite(invite);
  // The two prefix letters are raised along with the rest, so the prefix too has to match in
  // either case.
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Invite back;
  std::string error;
  ASSERT_TRUE(parseInvite("  " + line + "\r\n", back, error)) << error;
  expectSameInvite(back, invite);
}

TEST(InviteTest, EachInviteGetsItsOwnSecret) {
  const Invite a = sampleInvite(), b = sampleInvite();
  EXPECT_NE(std::memcmp(a.secret, b.secret, kInviteSecretBytes), 0);
  uint8_t idA[kGameIdBytes], idB[kGameIdBytes];
  newGameId(idA);
  newGameId(idB);
  EXPECT_NE(std::memcmp(idA, idB, kGameIdBytes), 0);
}

// A letter that reads `from` changed into another letter of the alphabet.
char otherLetter(char from) {
  // The result differs from any input, and both letters belong to the alphabet, so a changed line
  // gets past the letter check and fails on its check digits.
  return from == 'a' ? 'b' : 'a';
}

// make is a plain function pointer, so the lambdas in the table cannot capture; they get the good
// line as their argument.
struct Malformed {
  const char* name;
  std::string (*make)(const std::string& good);
  const char* errorPart;
};

const Malformed kMalformed[] = {
    {"Empty", [](const std::string&) { return std::string("   "); }, "empty"},
    {"Punctuation", [](const std::string& g) { return g.substr(0, 10) + "-" + g.substr(10); },
     "not a letter or digit"},
    {"OtherPrefix", [](const std::string& g) { return "xq" + g.substr(2); }, "does not start"},
    {"PrefixOnly", [](const std::string&) { return std::string("vq"); }, "does not start"},
    {"LetterNeverUsed", [](const std::string& g) { return g.substr(0, 12) + "i" + g.substr(13); },
     "never use"},
    {"LastLetterCut", [](const std::string& g) { return g.substr(0, g.size() - 1); }, "cut short"},
    {"HalfCut", [](const std::string& g) { return g.substr(0, g.size() / 2); }, "cut short"},
    {"LetterTooMany", [](const std::string& g) { return g + "0"; }, "cut short"},
    {"EightLettersTooMany", [](const std::string& g) { return g + "00000000"; }, "cut short"},
    {"LastSixChanged",
     [](const std::string& g) {
       std::string s = g;
       for (size_t i = s.size() - 6; i < s.size(); ++i) s[i] = otherLetter(s[i]);
       return s;
     },
     "check digits"},
    {"OneSecretLetterChanged",
     [](const std::string& g) {
       std::string s = g;
       s[30] = otherLetter(s[30]);  // a letter of the secret
       return s;
     },
     "check digits"},
};

class MalformedInviteTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedInviteTest, IsRefusedWithAClearSentence) {
  const std::string good = encodeInvite(sampleInvite());
  // Host, port and slot all differ from the good line's, so even a partly filled result shows.
  Invite out = sampleInvite(0, "untouched", 1);
  const Invite before = out;
  std::string error;
  EXPECT_FALSE(parseInvite(GetParam().make(good), out, error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
  EXPECT_EQ(error.back(), '.') << error;
  expectSameInvite(out, before);  // a refused line changes nothing
}

// The name becomes part of the test's name, so it must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Lines, MalformedInviteTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// Fields no host writes, in invites whose check digits are right: the fields are refused
// themselves.
TEST(InviteTest, FieldsOutOfRangeAreRefusedEvenWithRightCheckDigits) {
  struct Case {
    const char* name;
    int slot;
    const char* host;
    uint16_t port;
    const char* errorPart;
  };
  const Case cases[] = {
      {"slot 4", 4, "127.0.0.1", 7777, "slot"},
      {"slot 255", 255, "127.0.0.1", 7777, "slot"},
      {"port 0", 0, "127.0.0.1", 0, "port 0"},
      {"no host", 0, "", 7777, "host"},
      {"host with a blank", 0, "my host", 7777, "host"},
  };
  for (const Case& c : cases) {
    Invite bad = sampleInvite();
    // Set after newInvite but before encodeInvite, so the check digits are computed over the bad
    // values.
    bad.slot = c.slot;
    bad.host = c.host;
    bad.port = c.port;
    Invite out;
    std::string error;
    EXPECT_FALSE(parseInvite(encodeInvite(bad), out, error)) << c.name;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
  }
  // The last good slot, to pair with slot 4 above: 3 is read back, 4 is refused.
  Invite last = sampleInvite(3);
  Invite out;
  std::string error;
  EXPECT_TRUE(parseInvite(encodeInvite(last), out, error)) << error;
  EXPECT_EQ(out.slot, 3);
}

TEST(InviteTest, HostsAreNamesOrAddresses) {
  EXPECT_TRUE(validInviteHost("localhost"));
  EXPECT_TRUE(validInviteHost("fe80::1"));
  EXPECT_TRUE(validInviteHost(std::string(kMaxInviteHost, 'a')));
  // The limit is inclusive: kMaxInviteHost letters pass, one more does not.
  EXPECT_FALSE(validInviteHost(std::string(kMaxInviteHost + 1, 'a')));
  EXPECT_FALSE(validInviteHost("a/b"));
  EXPECT_FALSE(validInviteHost(""));
}

}  // namespace
