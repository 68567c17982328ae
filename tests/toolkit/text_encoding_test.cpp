// The one rule by which the dialogs and the GL font read a text that mixes the game's Latin-1
// with UTF-8 translations.
#include "toolkit/text_encoding.h"

#include <gtest/gtest.h>

namespace {

// A byte that starts no valid UTF-8 sequence is converted alone as Latin-1 and reading resumes at
// the very next byte, so the refused ED A0 80 comes out as three two-byte characters.
TEST(TextEncodingTest, Utf8CharactersStayAndOtherBytesAreLatin1) {
  struct Case {
    const char* name;
    std::string text;
    std::string utf8;
  };
  const Case cases[] = {
      {"ascii", "Make Aliance", "Make Aliance"},
      {"a Latin-1 name", "J\xFCrgen", "J\xC3\xBCrgen"},
      {"a translation", "Zerst\xC3\xB6rer", "Zerst\xC3\xB6rer"},
      {"a translation with a Latin-1 name", "Flotte nach M\xFCnchen \xC2\xBB",
       "Flotte nach M\xC3\xBCnchen \xC2\xBB"},
      {"the ligature oe", "c\xC5\x93ur", "c\xC5\x93ur"},
      {"a control byte", "\x85", "\xC2\x85"},
      {"cut short at the end", "a\xC3", "a\xC3\x83"},
      {"overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
      {"four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  // The name labels a failure, and EXPECT lets the remaining cases still run.
  for (const Case& c : cases) EXPECT_EQ(utf8OfGameText(c.text), c.utf8) << c.name;
}

TEST(TextEncodingTest, SequencesReportTheirLengthAndCharacter) {
  uint32_t unicode = 0;
  // The lead byte C3 contributes 3 and A4 contributes 0x24, so 3 << 6 | 0x24 gives 0xE4.
  EXPECT_EQ(utf8SequenceAt("\xC3\xA4", &unicode), 2);
  EXPECT_EQ(unicode, 0xE4u);
  EXPECT_EQ(utf8SequenceAt("\xE2\x82\xAC", &unicode), 3);
  EXPECT_EQ(unicode, 0x20ACu);
  // The next code point, F4 90 80 80, is the one the conversion test expects to be refused.
  EXPECT_EQ(utf8SequenceAt("\xF4\x8F\xBF\xBF", &unicode), 4);
  EXPECT_EQ(unicode, 0x10FFFFu) << "the last character";
  EXPECT_EQ(utf8SequenceAt("\xE0\x9F\xBF", &unicode), 0) << "U+07FF in three bytes is overlong";
  EXPECT_EQ(utf8SequenceAt("\xED\x9F\xBF", &unicode), 3) << "U+D7FF stops short of the surrogates";
  // The result 0 stands for ASCII as well as for broken input, so a caller has to tell them apart
  // by the byte itself.
  EXPECT_EQ(utf8SequenceAt("A", &unicode), 0) << "ASCII is no sequence";
  EXPECT_EQ(utf8SequenceAt("\xC3", &unicode), 0) << "the text ends inside the sequence";
}

}  // namespace
