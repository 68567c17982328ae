// Readable, stable names for the cases of parametrised tests: caseName("tl", 1.5, "f", 10)
// gives "tl_1p5_f_10". Test names may hold only letters, digits and underscores, so a decimal
// point becomes "p" and a minus sign "m"; every other character becomes an underscore.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

namespace case_names {

inline std::string cleaned(std::string text) {
  for (char& c : text) {
    if (c == '.') {
      c = 'p';
    } else if (c == '-') {
      c = 'm';
    } else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
      c = '_';
    }
  }
  return text;
}

inline std::string part(const char* text) {
  return cleaned(text ? text : "none");
}
inline std::string part(const std::string& text) {
  return cleaned(text);
}
inline std::string part(bool value) {
  return value ? "yes" : "no";
}

template <typename Number>
requires std::is_arithmetic_v<Number> std::string part(Number value) {
  char text[32];
  if constexpr (std::is_floating_point_v<Number>) {
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  } else if constexpr (std::is_signed_v<Number>) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
  }
  return cleaned(text);
}

}  // namespace case_names

// The parts joined with underscores; a label and its value may be given as two parts.
template <typename... Parts>
std::string caseName(const Parts&... parts) {
  std::string name;
  ((name += (name.empty() ? "" : "_") + case_names::part(parts)), ...);
  return name;
}
