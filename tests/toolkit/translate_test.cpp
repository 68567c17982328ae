// The player's language: the build tree's catalogues translate in German and French, the C
// locale keeps every text as written, and starting the translations leaves the numbers'
// decimal point alone.
#include "toolkit/translate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/in_language.h"

namespace {

TEST(TranslateTest, GermanAndFrenchComeFromTheBuildTreesCatalogues) {
  struct Case {
    const char* language;
    const char* expected;
  };
  for (const Case& c : {Case{"de", "Strategiespiel"}, Case{"fr", "Jeu de stratégie"}}) {
    InLanguage language(c.language);
    EXPECT_STREQ(tr("Strategy Game"), c.expected) << c.language;
  }
}

TEST(TranslateTest, TheCLocaleAndAnUnknownTextStayAsWritten) {
  {
    InLanguage german("de");
    EXPECT_STREQ(tr("a text no catalogue holds"), "a text no catalogue holds");
    EXPECT_STREQ(tr(""), "") << "the empty text is not the catalogue's header";
  }
  InLanguage plainC("de", "C");
  EXPECT_STREQ(tr("Strategy Game"), "Strategy Game");
}

TEST(TranslateTest, NumbersKeepTheirDecimalPoint) {
  // A German locale writes a decimal comma; the game's numbers must not follow it.
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  InLanguage german("de");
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
