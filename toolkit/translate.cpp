/*
 * Looks up shown texts through gettext in one text domain and builds printf-style strings of any
 * length.
 */
#include "toolkit/translate.h"

#include <libintl.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>

void startTranslations(const std::string& localeFolder) {
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  bindtextdomain(kTextDomain, localeFolder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  textdomain(kTextDomain);
}

const char* tr(const char* english) {
  // For an empty msgid gettext returns the catalogue's header entry, so it is not looked up.
  return english[0] ? dgettext(kTextDomain, english) : english;
}

const char* trPlural(const char* singular, const char* plural, unsigned long count) {
  return dngettext(kTextDomain, singular, plural, count);
}

std::string formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  const int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    // One more for the NUL that vsnprintf writes, cut off afterwards.
    text.resize(static_cast<size_t>(length) + 1);
    vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}
