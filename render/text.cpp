#include "render/text.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "render/font_file.h"
#include "render/screen_record.h"
#include "state/game_state.h"
#include "state/regular_file.h"
#include "toolkit/text_encoding.h"

namespace {

constexpr int kFontLists = 256;
// A font file larger than this is not a font the game asked for.
constexpr size_t kMaxFontFile = size_t{64} << 20;
constexpr int kReservedCode = 255;  // its list stays empty
// The list after the 256 code lists: an open box, drawn for a character the font has no list
// for, so that it never shows as another letter.
constexpr int kReplacementCode = kFontLists;
static_assert(kFontListCount == kFontLists + 1);
constexpr double kFlatness = 0.002;  // largest gap between a curve and its chords, in em
constexpr int kMaxCurveSegments = 64;
constexpr int kTextBufferSize = 256;

// Unicode of the Windows-1252 codes 0x80..0x9F (0 = unassigned); the other codes from 0xA0
// on are Latin-1 and equal their Unicode values.
constexpr uint16_t kCp1252Specials[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string fontFamily;
bool bitmapFont = false;
void* const kBitmapFont = GLUT_BITMAP_HELVETICA_12;

// The character a code stands for, or 0 for control codes and unassigned ones (no glyph).
uint32_t unicodeOf(int code) {
  if (code < 0x20 || code == 0x7F) return 0;
  if (code >= 0x80 && code < 0xA0) return kCp1252Specials[code - 0x80];
  return static_cast<uint32_t>(code);
}

// The Windows-1252 code of a Unicode character, or the replacement when it has none (a C1
// control included).
uint16_t codeOfUnicode(uint32_t unicode) {
  if (unicode >= 0xA0 && unicode <= 0xFF) return static_cast<uint16_t>(unicode);
  if (unicode >= 0x20 && unicode < 0x7F) return static_cast<uint16_t>(unicode);
  for (size_t i = 0; i < std::size(kCp1252Specials); ++i)
    if (kCp1252Specials[i] != 0 && kCp1252Specials[i] == unicode)
      return static_cast<uint16_t>(0x80 + i);
  return kReplacementCode;
}

using Point = std::array<double, 3>;

// One glyph's outline as closed polygons in em units, curves flattened to chords.
struct Outline {
  double scale = 1.0;      // em per font unit
  double tolerance = 1.0;  // the flatness in font units
  std::vector<std::vector<Point>> contours;
  double lastX = 0, lastY = 0;  // pen position in font units

  void add(double x, double y) {
    std::vector<Point>& contour = contours.back();
    const Point p{x * scale, y * scale, 0.0};
    if (contour.empty() || contour.back() != p) contour.push_back(p);
    lastX = x;
    lastY = y;
  }
};

Outline& outlineOf(void* user) {
  return *static_cast<Outline*>(user);
}

int moveTo(const FT_Vector* to, void* user) {
  Outline& o = outlineOf(user);
  o.contours.emplace_back();
  o.add(to->x, to->y);
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  outlineOf(user).add(to->x, to->y);
  return 0;
}

// Chords needed for a curve whose second derivative is at most `secondDerivative` (font
// units): the chord of a parameter step h lies within that bound x h^2 / 8 of the curve.
int segmentsFor(double secondDerivative, double tolerance) {
  const double n = std::ceil(std::sqrt(secondDerivative / (8.0 * tolerance)));
  return std::clamp(static_cast<int>(n), 1, kMaxCurveSegments);
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  Outline& o = outlineOf(user);
  const double x0 = o.lastX, y0 = o.lastY;
  const double x1 = control->x, y1 = control->y;
  const double x2 = to->x, y2 = to->y;
  // The second derivative of a quadratic curve is 2 (p0 - 2 p1 + p2).
  const double bend = 2.0 * std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2);
  const int n = segmentsFor(bend, o.tolerance);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1.0 - t;
    o.add(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
  }
  return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Outline& o = outlineOf(user);
  const double x0 = o.lastX, y0 = o.lastY;
  const double x1 = c1->x, y1 = c1->y, x2 = c2->x, y2 = c2->y;
  const double x3 = to->x, y3 = to->y;
  // The second derivative of a cubic curve is at most 6 times its larger second difference.
  const double bend = 6.0 * std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                     std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
  const int n = segmentsFor(bend, o.tolerance);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    o.add(a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3);
  }
  return 0;
}

// GLU tessellator callbacks: the polygons go straight into the display list being compiled.
void tessBegin(GLenum mode) {
  glBegin(mode);
}
void tessVertex(void* vertex) {
  glVertex3dv(static_cast<const GLdouble*>(vertex));
}
void tessEnd() {
  glEnd();
}
// Where contours cross, the tessellator asks for a new vertex; it lives in the polygon's store.
void tessCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out,
                 void* polygon) {
  auto& store = *static_cast<std::deque<Point>*>(polygon);
  store.push_back(Point{coords[0], coords[1], coords[2]});
  *out = store.back().data();
}

// Emits the filled polygons of `outline` (non-zero winding, so both outline directions fill
// and counter-wound inner contours make holes).
void drawOutline(GLUtesselator* tess, Outline& outline) {
  std::deque<Point> combined;
  gluTessBeginPolygon(tess, &combined);
  for (std::vector<Point>& contour : outline.contours) {
    if (contour.size() > 1 && contour.front() == contour.back()) contour.pop_back();
    if (contour.size() < 3) continue;
    gluTessBeginContour(tess);
    for (Point& p : contour) gluTessVertex(tess, p.data(), p.data());
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
}

// Compiles the list of one character code: its polygons, then the advance.
void compileGlyph(FT_Face face, GLUtesselator* tess, int code) {
  const uint32_t unicode = unicodeOf(code);
  if (!face || !tess || unicode == 0) return;
  const FT_UInt glyph = FT_Get_Char_Index(face, unicode);
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return;
  const double scale = 1.0 / face->units_per_EM;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    Outline outline;
    outline.scale = scale;
    outline.tolerance = kFlatness * face->units_per_EM;
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &outline) == 0) drawOutline(tess, outline);
  }
  glTranslated(static_cast<double>(slot->metrics.horiAdvance) * scale, 0.0, 0.0);
}

// Compiles the replacement: an open box of a capital's height, then its advance.
void compileReplacement() {
  constexpr double kLeft = 0.08, kRight = 0.58, kTop = 0.72, kStroke = 0.08, kAdvance = 0.66;
  glBegin(GL_QUADS);
  const double bars[4][4] = {{kLeft, 0.0, kRight, kStroke},
                             {kLeft, kTop - kStroke, kRight, kTop},
                             {kLeft, 0.0, kLeft + kStroke, kTop},
                             {kRight - kStroke, 0.0, kRight, kTop}};
  for (const auto& b : bars) {
    glVertex2d(b[0], b[1]);
    glVertex2d(b[2], b[1]);
    glVertex2d(b[2], b[3]);
    glVertex2d(b[0], b[3]);
  }
  glEnd();
  glTranslated(kAdvance, 0.0, 0.0);
}

}  // namespace

int FontCodesOf(const char* text, uint16_t* codes, int capacity) {
  int count = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s && count < capacity) {
    uint32_t unicode = 0;
    const int length = *s >= 0x80 ? utf8SequenceAt(reinterpret_cast<const char*>(s), &unicode) : 0;
    if (length > 0) {
      codes[count++] = codeOfUnicode(unicode);
      s += length;
    } else {
      // ASCII, and a byte that starts no UTF-8 character, keep their Windows-1252 list.
      codes[count++] = *s++;
    }
  }
  return count;
}

void BuildOutlineFont(RenderNames& names) {
  FontFile file;
  const bool found = FindBoldSansFont(file);
  BuildOutlineFontFrom(names, found ? &file : nullptr);
}

void BuildOutlineFontFrom(RenderNames& names, const FontFile* file) {
  const GLuint base = glGenLists(kFontListCount);
  names.fontListBase = static_cast<int32_t>(base);
  fontFamily.clear();
  bitmapFont = false;
  if (base == 0) return;

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // FreeType reads the face from memory: the file is read whole first, and only when it is a
  // regular file (a FIFO would hold up the first frame for ever).
  std::string data;
  const FileRead read = file ? readRegularFile(file->path, kMaxFontFile, data) : FileRead::kMissing;
  if (read == FileRead::kOk && FT_Init_FreeType(&library) == 0 &&
      FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                         static_cast<FT_Long>(data.size()), file->index, &face) == 0 &&
      face->units_per_EM > 0) {
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    fontFamily = file->family;
  } else {
    if (face) FT_Done_Face(face);
    face = nullptr;
    bitmapFont = true;
    if (file)
      std::fprintf(stderr,
                   "vorquendalithsar: the outline font could not be built: FreeType could not "
                   "load %s (%s), the face fontconfig offered for %s%s%s. The labels are drawn "
                   "with GLUT's bitmap font instead.\n",
                   file->path.c_str(), file->family.c_str(), kBoldSansSearchOrder,
                   read == FileRead::kOk ? "" : ": the file ",
                   read == FileRead::kOk ? "" : fileReadProblem(read));
    else
      std::fprintf(stderr,
                   "vorquendalithsar: the outline font could not be built: fontconfig found no "
                   "font file for %s. The labels are drawn with GLUT's bitmap font instead.\n",
                   kBoldSansSearchOrder);
  }

  GLUtesselator* tess = face ? gluNewTess() : nullptr;
  if (tess) {
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(tessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(tessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(tessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(tessCombine));
  }

  // Every list is compiled, so calling any code is safe even without a face.
  for (int code = 0; code < kFontLists; ++code) {
    glNewList(base + code, GL_COMPILE);
    if (code != kReservedCode) compileGlyph(face, tess, code);
    glEndList();
  }
  // The replacement shows even without a face: the lists of the other codes are empty then.
  glNewList(base + kReplacementCode, GL_COMPILE);
  compileReplacement();
  glEndList();

  if (tess) gluDeleteTess(tess);
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
}

void PrintText(const char* format, ...) {
  if (!format) return;
  char text[kTextBufferSize];
  va_list args;
  va_start(args, format);
  const int length = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length <= 0) return;
  uint16_t codes[kTextBufferSize];
  const int count = FontCodesOf(text, codes, static_cast<int>(std::size(codes)));
  if (bitmapFont) {
    // The bitmap starts at the model-view origin and moves the raster position itself.
    glRasterPos2d(0.0, 0.0);
    for (int i = 0; i < count; ++i)
      if (codes[i] != kReservedCode)
        glutBitmapCharacter(kBitmapFont, codes[i] == kReplacementCode ? '?' : codes[i]);
    return;
  }
  glPushAttrib(GL_LIST_BIT);
  glListBase(static_cast<GLuint>(ShownScreen().gl.fontListBase));
  glCallLists(static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, codes);
  glPopAttrib();
}

std::string OutlineFontFamily() {
  return fontFamily;
}

bool UsingBitmapFont() {
  return bitmapFont;
}
