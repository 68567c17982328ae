// Outline text: one display list per character, em height 1.0, base line at y = 0.
#pragma once

void BuildOutlineFont();
// Formats like printf into a 256-byte buffer and draws it at the current model-view origin.
void PrintText(const char* format, ...) __attribute__((format(printf, 1, 2)));
