// Reading the picking image back.
#pragma once

// The colour of one pixel of the picking image (window pixels, rows from the bottom).
void ReadPickPixel(int column, int row, float rgb[3]);
