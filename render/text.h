// Outline text: one display list per character, em height 1.0, base line at y = 0.
#pragma once

#include <cstdint>
#include <string>

#include "render/screen_record.h"

// Builds the font lists at names.fontListBase from a bold sans face (Liberation Sans
// Bold, else DejaVu Sans Bold): list c (0..255) draws character c of Windows-1252 as filled
// polygons and then moves the origin by its advance; list 255 stays empty; list 256
// (kFontListCount lists in all) draws an open box for a character the font has no list for.
// Without a face that FreeType can load, the lists stay empty, stderr says why (the faces
// looked for and the file tried), and PrintText draws with GLUT's bitmap font instead, so
// that every label can still be read.
void BuildOutlineFont(RenderNames& names);
// The same from a given font file (nullptr: none was found).
struct FontFile;
void BuildOutlineFontFrom(RenderNames& names, const FontFile* file);
constexpr int kFontListCount = 257;
// Formats like printf into a 256-byte buffer and draws it with the shown record's font lists
// at the current model-view origin. The text is UTF-8: each character draws with its
// Windows-1252 list, or the open box when it has none; a byte that starts no well-formed
// UTF-8 character draws with its own list, as a Windows-1252 text does
// (the bitmap font keeps its size in pixels whatever the scale).
void PrintText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The list numbers PrintText calls for `text`, at most `capacity` of them; their count.
int FontCodesOf(const char* text, uint16_t* codes, int capacity);

// Family name of the face the font lists were built from ("" before BuildOutlineFont or
// when no face could be loaded).
std::string OutlineFontFamily();
// True when the labels are drawn with the bitmap font because no outline face could be built.
bool UsingBitmapFont();
