#include "render/font_file.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

// Asks fontconfig for `request`; true when it found a file (of `family` when one is given).
// fontconfig always answers with some font, so the family it returned is checked.
bool matchFont(const char* request, const char* family, FontFile& out) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* foundFamily = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &foundFamily) == FcResultMatch;
  if (ok && family) ok = strcmp(reinterpret_cast<const char*>(foundFamily), family) == 0;
  if (ok) {
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    out.path = reinterpret_cast<const char*>(file);
    out.index = index;
    out.family = reinterpret_cast<const char*>(foundFamily);
  }
  FcPatternDestroy(match);
  return ok;
}

}  // namespace

bool FindBoldSansFont(FontFile& out) {
  if (!FcInit()) return false;
  return matchFont("Arial:bold", "Liberation Sans", out) ||
         matchFont("Liberation Sans:bold", "Liberation Sans", out) ||
         matchFont("DejaVu Sans:bold", "DejaVu Sans", out) ||
         matchFont("sans-serif:bold", nullptr, out);
}
