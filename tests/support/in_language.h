// Shows the game's texts in one language for the life of the object (the build tree's
// catalogues, the locale a fresh machine has), and in the C locale again afterwards.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "toolkit/translate.h"

class InLanguage {
 public:
  // `language` as LANGUAGE takes it ("de", "fr"); `locale` for LC_ALL ("C" ignores LANGUAGE).
  explicit InLanguage(const char* language, const char* locale = "C.UTF-8") {
    setenv("LC_ALL", locale, 1);
    setenv("LANGUAGE", language, 1);
    startTranslations(std::string(VQ_BINARY_DIR) + "/locale");
  }
  ~InLanguage() {
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    std::setlocale(LC_MESSAGES, "C");
    std::setlocale(LC_CTYPE, "C");
  }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};
