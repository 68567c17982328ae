// The tooltip of the side panel: the shown record's text in a dark box with a light edge,
// broken into lines, beside the point where the pointer rests and kept inside the window.
#pragma once

#include <cstddef>

// Breaks `text` into lines of at most `width` characters at spaces (a longer word is cut),
// writes each line's start and length, and returns the number of lines (at most `capacity`;
// what does not fit is dropped).
struct TextLine {
  const char* start;
  int length;
};
int wrapText(const char* text, int width, TextLine* lines, int capacity);

// Draws the tooltip in panel units (the overlay's projection current); nothing without a text.
void DrawTooltip();
