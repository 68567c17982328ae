// Texts of the fixed-size tables as strings. A table text may come from a file and lack its
// terminator; it is then read up to the end of its array and no further.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

template <size_t N>
std::string fixedText(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}
