// The player's language: every text a player reads passes tr() (or trPlural() where a count is
// shown) where it is shown. The game's tables keep their texts language-free; only the shown
// copy is translated. Without startTranslations() every text stays the English original.
#pragma once

#include <string>

// The catalogues' name: share/locale/LANG/LC_MESSAGES/vorquendalithsar.mo.
constexpr const char* kTextDomain = "vorquendalithsar";

// Takes the player's language from the environment for the shown texts and the character
// type only (numbers keep their decimal point in every language) and reads the catalogues in
// `localeFolder`. The texts come back in UTF-8 whatever the locale's own character set.
void startTranslations(const std::string& localeFolder);

// The text in the player's language, or `english` itself when no catalogue has it.
const char* tr(const char* english) __attribute__((format_arg(1)));
// The form of `singular` or `plural` that suits `count` in the player's language.
const char* trPlural(const char* singular, const char* plural, unsigned long count)
    __attribute__((format_arg(1), format_arg(2)));

// printf into a text of any length, for translated formats whose values are put back.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Marks a text in a table for the template without translating it; tr() translates it where
// it is shown.
constexpr const char* trMark(const char* english) {
  return english;
}
