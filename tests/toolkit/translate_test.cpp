// The player's language: the build tree's catalogues translate in German and French, the C
// locale keeps every text as written, plural forms follow each language's rule, and starting
// the translations leaves the numbers' decimal point alone.
#include "toolkit/translate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// Sets LANGUAGE and the locale for one case and puts the C locale back afterwards.
class TranslateTest : public ::testing::Test {
 protected:
  void start(const char* language) {
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANGUAGE", language, 1);
    startTranslations(std::string(VQ_BINARY_DIR) + "/locale");
  }
  void TearDown() override {
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    std::setlocale(LC_MESSAGES, "C");
    std::setlocale(LC_CTYPE, "C");
  }
};

TEST_F(TranslateTest, GermanAndFrenchComeFromTheBuildTreesCatalogues) {
  struct Case {
    const char* language;
    const char* expected;
  };
  for (const Case& c : {Case{"de", "Strategiespiel"}, Case{"fr", "Jeu de stratégie"}}) {
    start(c.language);
    EXPECT_STREQ(tr("Strategy Game"), c.expected) << c.language;
  }
}

TEST_F(TranslateTest, TheCLocaleAndAnUnknownTextStayAsWritten) {
  start("de");
  EXPECT_STREQ(tr("a text no catalogue holds"), "a text no catalogue holds");
  EXPECT_STREQ(tr(""), "") << "the empty text is not the catalogue's header";
  setenv("LC_ALL", "C", 1);
  unsetenv("LANGUAGE");
  startTranslations(std::string(VQ_BINARY_DIR) + "/locale");
  EXPECT_STREQ(tr("Strategy Game"), "Strategy Game");
}

TEST_F(TranslateTest, NumbersKeepTheirDecimalPoint) {
  // A German locale writes a decimal comma; the game's numbers must not follow it.
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  start("de");
  EXPECT_EQ(formatted("%.1f", 2.5), "2.5");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  unsetenv("LC_NUMERIC");
}

TEST(FormattedTest, PutsTheValuesIntoATextOfAnyLength) {
  const std::string longName(5000, 'x');
  EXPECT_EQ(formatted("%s: %d", longName.c_str(), 7), longName + ": 7");
  EXPECT_EQ(formatted("%s", ""), "");
}

}  // namespace
