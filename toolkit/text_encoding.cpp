/*
 * Converts text that mixes UTF-8 and Latin-1 into plain UTF-8 in one pass from left to right,
 * testing at each byte of 0x80 or more whether a well-formed sequence starts there.
 */
#include "toolkit/text_encoding.h"

int utf8SequenceAt(const char* text, uint32_t* unicode) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  int length;
  uint32_t value, least;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (s[0] >= 0xC2 && s[0] <= 0xDF) {
    length = 2, value = s[0] & 0x1Fu, least = 0x80;
  } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
    length = 3, value = s[0] & 0x0Fu, least = 0x800;
  } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
    length = 4, value = s[0] & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  // A NUL ends the text: it is no continuation byte, so a cut sequence stops here.
  for (int i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (s[i] & 0x3Fu);
  }
  // Refuses overlong forms: E0 80 80 decodes to 0, below the least value 0x800 for three bytes.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *unicode = value;
  return length;
}

std::string utf8OfGameText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    uint32_t unicode = 0;
    const int length = byte >= 0x80 ? utf8SequenceAt(text.c_str() + i, &unicode) : 0;
    if (length > 0) {
      out.append(text, i, static_cast<size_t>(length));
      i += static_cast<size_t>(length);
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
    } else {
      // A Latin-1 byte becomes two: 0xE9 gives 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
      ++i;
    }
  }
  return out;
}
