// Finding the bold sans face the game draws its text with. No GL here: the image tool uses it
// too.
#pragma once

#include <string>

struct FontFile {
  std::string path;    // font file
  int index = 0;       // face inside the file
  std::string family;  // family name fontconfig reported
};

// The faces FindBoldSansFont asks for, in its order, for messages.
constexpr const char* kBoldSansSearchOrder =
    "Arial bold (as Liberation Sans), Liberation Sans Bold, DejaVu Sans Bold, any bold sans face";

// Asks fontconfig for Arial bold and takes it when it is Liberation Sans (Arial's metric
// twin), else Liberation Sans Bold, else DejaVu Sans Bold, else whatever bold sans face
// fontconfig offers. False when fontconfig finds no font file at all.
bool FindBoldSansFont(FontFile& out);
