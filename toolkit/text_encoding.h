// The game's texts mix two encodings: what the game itself keeps (names typed by the players,
// the texts of the rules) is 8-bit Latin-1, the translations are UTF-8. A well-formed UTF-8
// character is taken as one; any other byte is a character of the 8-bit code page. The GL font
// and the dialogs read texts by this one rule.
#pragma once

#include <cstdint>
#include <string>

// The length of the well-formed UTF-8 sequence of more than one byte at `s` and its
// character, or 0 when the bytes there are no such sequence (ASCII, overlong, a surrogate,
// beyond U+10FFFF or cut short).
int utf8SequenceAt(const char* s, uint32_t* unicode);

// `text` in UTF-8: its well-formed UTF-8 characters as they are, every other byte as the
// Latin-1 character of that code.
std::string utf8OfGameText(const std::string& text);
