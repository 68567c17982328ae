// Outline text: one display list per character, em height 1.0, base line at y = 0.
#pragma once

#include <string>

// Builds the 256 font lists at Session.fontListBase from a bold sans face (Liberation Sans
// Bold, else DejaVu Sans Bold): list c draws character c of Windows-1252 as filled polygons
// and then moves the origin by its advance; list 255 stays empty.
void BuildOutlineFont();
// Formats like printf into a 256-byte buffer and draws it at the current model-view origin.
void PrintText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Family name of the face the font lists were built from ("" before BuildOutlineFont or
// when no face could be loaded).
std::string OutlineFontFamily();
