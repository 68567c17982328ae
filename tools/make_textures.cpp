// Makes the game's images: 44 planet surfaces ("01.tga".."44.tga"), the star-field tile of the
// background ("back.tga"), the title logo ("logo.tga") and the program's icon at every size of
// kIconSizes ("icon_16.png".."icon_512.png"), written into the folder given as the only
// argument. Everything is procedural and seeded, so every build writes the same
// bytes. The files use both TGA kinds the game reads: raw (type 2) and run-length encoded
// (type 10), 24 and 32 bits per pixel.
//
// Usage: make_textures <folder>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "render/font_file.h"
#include "render/textures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Colours and images
// ---------------------------------------------------------------------------------------------

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb operator+(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator*(Rgb a, double k) {
  return {a.r * k, a.g * k, a.b * k};
}

double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}
double mix(double a, double b, double t) {
  return a + (b - a) * t;
}
Rgb mix(Rgb a, Rgb b, double t) {
  return a * (1 - t) + b * t;
}
double smoothstep(double e0, double e1, double x) {
  const double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
Rgb hex(uint32_t v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// A colour ramp: stops at ascending positions, linear in between.
struct Stop {
  double at;
  Rgb colour;
};
using Ramp = std::vector<Stop>;

Rgb sample(const Ramp& ramp, double t) {
  if (t <= ramp.front().at) return ramp.front().colour;
  for (size_t i = 1; i < ramp.size(); ++i)
    if (t <= ramp[i].at) {
      const double span = ramp[i].at - ramp[i - 1].at;
      return mix(ramp[i - 1].colour, ramp[i].colour, span > 0 ? (t - ramp[i - 1].at) / span : 1);
    }
  return ramp.back().colour;
}

// An image of colours with alpha, row 0 at the bottom (the TGA default origin).
struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> colour;
  std::vector<double> alpha;
  Image(int w, int h) : width(w), height(h), colour(size_t(w) * h), alpha(size_t(w) * h, 1.0) {}
  Rgb& at(int x, int y) { return colour[size_t(y) * width + x]; }
};

uint8_t toByte(double v) {
  return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0));
}

// Writes `image` as a TGA of 24 or 32 bits, raw (type 2) or run-length encoded (type 10).
// Run-length chunks never cross a row.
bool writeTga(const std::string& path, const Image& image, int bits, bool rle) {
  const int b = bits / 8;
  std::vector<uint8_t> out(18, 0);
  out[2] = rle ? 10 : 2;
  out[12] = image.width & 0xFF;
  out[13] = (image.width >> 8) & 0xFF;
  out[14] = image.height & 0xFF;
  out[15] = (image.height >> 8) & 0xFF;
  out[16] = static_cast<uint8_t>(bits);
  out[17] = bits == 32 ? 8 : 0;  // alpha bits; origin bottom left
  auto pixelAt = [&](int x, int y) {
    const size_t i = size_t(y) * image.width + x;
    const Rgb& c = image.colour[i];
    return std::array<uint8_t, 4>{toByte(c.b), toByte(c.g), toByte(c.r), toByte(image.alpha[i])};
  };
  for (int y = 0; y < image.height; ++y) {
    int x = 0;
    while (x < image.width) {
      const auto first = pixelAt(x, y);
      int run = 1;
      while (x + run < image.width && run < 128 && pixelAt(x + run, y) == first) ++run;
      if (run >= 2 && rle) {
        out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
        out.insert(out.end(), first.begin(), first.begin() + b);
        x += run;
        continue;
      }
      // A raw stretch: up to the next pair of equal pixels (or everything, uncompressed).
      int count = 1;
      if (rle) {
        while (x + count < image.width && count < 128 &&
               !(x + count + 1 < image.width && pixelAt(x + count, y) == pixelAt(x + count + 1, y)))
          ++count;
        out.push_back(static_cast<uint8_t>(count - 1));
      } else {
        count = image.width;
      }
      for (int i = 0; i < count; ++i) {
        const auto p = pixelAt(x + i, y);
        out.insert(out.end(), p.begin(), p.begin() + b);
      }
      x += count;
    }
  }
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
  return fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------------------------------------
// Noise
// ---------------------------------------------------------------------------------------------

// A small deterministic generator (xorshift64*), so every build draws the same numbers.
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (state == 0) state = 1;
  }
  uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  int below(int n) { return static_cast<int>(next() % uint64_t(n)); }
};

struct Vec3 {
  double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator*(Vec3 a, double k) {
  return {a.x * k, a.y * k, a.z * k};
}
double dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 randomUnit(Random& rng) {
  const double z = rng.range(-1, 1), a = rng.range(0, 2 * kPi), r = std::sqrt(1 - z * z);
  return {r * std::cos(a), r * std::sin(a), z};
}

// Gradient noise in three dimensions over a seeded lattice, about -1..1.
class Noise {
 public:
  explicit Noise(uint64_t seed) {
    Random rng(seed);
    for (int i = 0; i < 256; ++i) perm_[i] = static_cast<uint8_t>(i);
    for (int i = 255; i > 0; --i) std::swap(perm_[i], perm_[rng.below(i + 1)]);
    for (int i = 0; i < 256; ++i) grad_[i] = randomUnit(rng);
  }

  double at(Vec3 p) const {
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const double dx = p.x - fx, dy = p.y - fy, dz = p.z - fz;
    const double u = fade(dx), v = fade(dy), w = fade(dz);
    double corner[8];
    for (int c = 0; c < 8; ++c) {
      const int cx = c & 1, cy = (c >> 1) & 1, cz = (c >> 2) & 1;
      const Vec3& g = grad_[hash(ix + cx, iy + cy, iz + cz)];
      corner[c] = g.x * (dx - cx) + g.y * (dy - cy) + g.z * (dz - cz);
    }
    const double x00 = mix(corner[0], corner[1], u), x10 = mix(corner[2], corner[3], u);
    const double x01 = mix(corner[4], corner[5], u), x11 = mix(corner[6], corner[7], u);
    return 1.6 * mix(mix(x00, x10, v), mix(x01, x11, v), w);
  }

  // Fractal sum of `octaves` layers, each twice as fine and `gain` as strong; about -1..1.
  double fbm(Vec3 p, int octaves, double gain = 0.5) const {
    double sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
      sum += amplitude * at(p);
      total += amplitude;
      amplitude *= gain;
      p = p * 2.03 + Vec3{5.3, 1.7, 9.1};
    }
    return sum / total;
  }

  // Sharp crests where the noise crosses zero: 1 on a crest, falling off to 0.
  double ridged(Vec3 p, int octaves) const {
    double sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
      const double r = 1 - std::fabs(at(p));
      sum += amplitude * r * r;
      total += amplitude;
      amplitude *= 0.5;
      p = p * 2.1 + Vec3{3.1, 7.7, 2.9};
    }
    return sum / total;
  }

 private:
  static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
  int hash(int x, int y, int z) const {
    return perm_[(perm_[(perm_[x & 255] + y) & 255] + z) & 255];
  }
  uint8_t perm_[256];
  Vec3 grad_[256];
};

// ---------------------------------------------------------------------------------------------
// Planets
// ---------------------------------------------------------------------------------------------

constexpr int kPlanetWidth = 256;   // longitude
constexpr int kPlanetHeight = 128;  // latitude, south pole in row 0

enum class World {
  Terran,       // oceans, continents, ice caps, clouds
  Oceanic,      // nearly all water, island chains, heavy cloud
  Archipelago,  // shallow seas full of small islands
  Desert,       // dunes and dark rock, dry
  Arid,         // red rocky world with polar caps and craters
  Ice,          // white shelves cut by blue cracks
  Lava,         // black crust over glowing rivers
  Volcanic,     // ash plains with scattered fire
  GasGiant,     // warm bands and a great storm
  IceGiant,     // pale cyan bands
  Jungle,       // dense green with winding rivers
  Toxic,        // swirling acid clouds
  Moon,         // grey and cratered
  Crystal,      // faceted alien crystal plains
  Swamp,        // murky wetlands
  City,         // a world-wide city, lights in the dark
};

struct PlanetRecipe {
  World world;
  uint32_t seed;
  double hue;    // palette shift (-1..1), used by each world in its own way
  double level;  // sea level, band count or roughness, by world
};

// One recipe per texture table entry 1..44. Entries 41..44 are the home worlds of slots 0..3.
constexpr PlanetRecipe kRecipes[44] = {
    {World::Moon, 101, 0.0, 0.5},      {World::Arid, 102, 0.0, 0.5},
    {World::Desert, 103, 0.0, 0.5},    {World::Volcanic, 104, 0.0, 0.5},
    {World::Jungle, 105, 0.3, 0.5},    {World::Terran, 106, 0.0, 0.02},
    {World::Toxic, 107, 0.0, 0.5},     {World::GasGiant, 108, 0.0, 7.0},
    {World::Oceanic, 109, 0.0, 0.5},   {World::Ice, 110, 0.0, 0.5},
    {World::Arid, 111, 0.6, 0.7},      {World::Archipelago, 112, 0.0, 0.5},
    {World::Crystal, 113, 0.0, 0.5},   {World::Desert, 114, -0.6, 0.3},
    {World::Lava, 115, 0.0, 0.5},      {World::Terran, 116, 0.5, 0.06},
    {World::IceGiant, 117, 0.0, 5.0},  {World::Swamp, 118, 0.0, 0.5},
    {World::Jungle, 119, -0.3, 0.6},   {World::Ice, 120, 0.6, 0.8},
    {World::GasGiant, 121, 0.7, 11.0}, {World::Moon, 122, 0.6, 0.8},
    {World::Toxic, 123, 0.8, 0.5},     {World::Volcanic, 124, 0.7, 0.6},
    {World::Crystal, 125, 0.7, 0.5},   {World::GasGiant, 126, -0.6, 9.0},
    {World::Oceanic, 127, 0.7, 0.4},   {World::Lava, 128, 0.8, 0.8},
    {World::Desert, 129, 0.5, 0.6},    {World::Archipelago, 130, 0.7, 0.4},
    {World::IceGiant, 131, 0.8, 8.0},  {World::Swamp, 132, 0.8, 0.6},
    {World::Arid, 133, -0.5, 0.3},     {World::Moon, 134, -0.6, 0.3},
    {World::Toxic, 135, -0.7, 0.5},    {World::Crystal, 136, -0.7, 0.5},
    {World::Moon, 137, 0.3, 0.6},      {World::City, 138, 0.0, 0.5},
    {World::Jungle, 139, 0.8, 0.4},    {World::Volcanic, 140, -0.6, 0.5},
    {World::Terran, 141, 0.0, 0.0},    {World::Terran, 142, 0.3, -0.05},
    {World::Terran, 143, -0.4, 0.1},   {World::Terran, 144, 0.8, 0.0},
};

// What a world looks like at one point of the unit sphere: the point, its latitude and the
// world's noise sources.
struct Surface {
  const PlanetRecipe& recipe;
  Noise shape, detail, weather;
  Random rng;
  std::vector<Vec3> craters;
  std::vector<double> craterSizes;
  explicit Surface(const PlanetRecipe& r)
      : recipe(r), shape(r.seed), detail(r.seed * 7 + 1), weather(r.seed * 13 + 5), rng(r.seed) {}

  void scatterCraters(int count, double smallest, double largest) {
    for (int i = 0; i < count; ++i) {
      craters.push_back(randomUnit(rng));
      const double t = rng.uniform();
      craterSizes.push_back(smallest + (largest - smallest) * t * t * t);
    }
  }

  // Crater relief at p: negative in the bowls, positive on the rims, 0 elsewhere.
  double craterRelief(Vec3 p) const {
    double relief = 0;
    for (size_t i = 0; i < craters.size(); ++i) {
      const double c = dot(p, craters[i]);
      const double size = craterSizes[i];
      if (c < std::cos(size * 1.6)) continue;
      const double d = std::acos(std::min(1.0, c)) / size;  // 1 at the rim
      if (d < 1)
        relief += -0.6 * (1 - d * d) + 0.5 * smoothstep(0.75, 1.0, d);
      else
        relief += 0.5 * (1 - smoothstep(1.0, 1.6, d));
    }
    return relief;
  }

  // Cloud cover 0..1 at p: swirled banks whose amount grows with `cover`.
  double clouds(Vec3 p, double cover) const {
    const Vec3 warp{weather.at(p * 2.0), weather.at(p * 2.0 + Vec3{7, 3, 1}),
                    weather.at(p * 2.0 + Vec3{2, 9, 4})};
    const double c = weather.fbm(p * 2.6 + warp * 0.55, 5);
    return smoothstep(0.56 - cover, 0.82 - cover, c * 0.5 + 0.5);
  }

  Rgb colourAt(Vec3 p, double lat) const;
  Rgb terran(Vec3 p, double lat, double sea, double cover, double wetness) const;
  Rgb bands(Vec3 p, double lat, const Ramp& ramp, double count, double turbulence) const;
};

Rgb hueShift(Rgb c, double shift) {
  // Rotates the colour about the grey axis by `shift` of a half turn.
  const double a = shift * kPi, cosA = std::cos(a), sinA = std::sin(a);
  const double k = (1 - cosA) / 3, s = sinA / std::sqrt(3.0);
  const double m0 = cosA + k, m1 = k - s, m2 = k + s;
  return {c.r * m0 + c.g * m1 + c.b * m2, c.r * m2 + c.g * m0 + c.b * m1,
          c.r * m1 + c.g * m2 + c.b * m0};
}

Rgb Surface::terran(Vec3 p, double lat, double sea, double cover, double wetness) const {
  const Vec3 warp{shape.at(p * 1.5 + Vec3{1, 2, 3}), shape.at(p * 1.5 + Vec3{4, 5, 6}), 0};
  const double h = shape.fbm(p * 1.4 + warp * 0.6, 7, 0.55) + 0.15 * detail.fbm(p * 6, 4);
  const double height = h - sea;
  const double polar = std::fabs(lat) / (kPi / 2);
  const double moisture = detail.fbm(p * 2.3 + Vec3{9, 9, 9}, 4) + wetness;
  Rgb ground;
  if (height < 0) {
    const double depth = clamp01(-height * 3.5);
    ground = mix(hex(0x2f7fb8), hex(0x0a1f4a), std::sqrt(depth));
    ground = mix(ground, hex(0x4fb0c6), smoothstep(0.06, 0.0, -height) * 0.6);  // shallows
  } else {
    const Ramp lush = {{0.0, hex(0xd9c98f)},  {0.03, hex(0x5e8f3a)}, {0.18, hex(0x2f5f25)},
                       {0.35, hex(0x6b5a3a)}, {0.5, hex(0x8a8070)},  {0.62, hex(0xf2f2f2)}};
    const Ramp dry = {{0.0, hex(0xe3d29a)}, {0.05, hex(0xc8a866)}, {0.2, hex(0xa97c48)},
                      {0.4, hex(0x7a5a3c)}, {0.55, hex(0x8f8478)}, {0.65, hex(0xf0f0f0)}};
    // Deserts gather in the dry belts around 25 degrees of latitude.
    const double belt = std::exp(-std::pow((polar - 0.28) / 0.13, 2));
    const double dryness = clamp01(0.3 - moisture * 1.3 + belt * 0.45);
    ground = mix(sample(lush, height), sample(dry, height), smoothstep(0.45, 0.8, dryness));
    ground = hueShift(ground, recipe.hue * 0.15);
  }
  // Ice caps with ragged edges.
  const double iceLine = 0.78 + 0.08 * detail.fbm(p * 4, 4) + (height < 0 ? 0.06 : -0.04);
  ground = mix(ground, hex(0xf4f8fc), smoothstep(iceLine, iceLine + 0.04, polar));
  const double cloud = clouds(p, cover);
  return mix(ground, hex(0xffffff), cloud * 0.92);
}

Rgb Surface::bands(Vec3 p, double lat, const Ramp& ramp, double count, double turbulence) const {
  const Vec3 warp{weather.at(p * 3.0), weather.at(p * 3.0 + Vec3{3, 1, 4}), 0};
  const double swirl = shape.fbm(p * 2.5 + warp * 0.6, 5);
  const double y = std::sin(lat) + turbulence * swirl + 0.02 * detail.fbm(p * 12, 3);
  const double band = 0.5 + 0.5 * std::sin(y * count * kPi + 0.7 * shape.at(p * 1.2));
  Rgb c = sample(ramp, clamp01(band * 0.8 + 0.2 * (0.5 + 0.5 * detail.fbm(p * 5, 4))));
  return c * (1.0 - 0.12 * std::pow(std::fabs(std::sin(lat)), 6));  // darker poles
}

Rgb Surface::colourAt(Vec3 p, double lat) const {
  const double hue = recipe.hue, level = recipe.level;
  const double polar = std::fabs(lat) / (kPi / 2);
  switch (recipe.world) {
    case World::Terran:
      return terran(p, lat, level, 0.02, 0.1);
    case World::Oceanic:
      return terran(p, lat, 0.32 + 0.1 * level, 0.1, 0.4);
    case World::Archipelago: {
      // High-frequency land just breaking the surface of shallow turquoise seas.
      const double h = shape.fbm(p * 4.5, 6, 0.55) + 0.3 * detail.fbm(p * 11, 3) - 0.18;
      Rgb c;
      if (h < 0)
        c = mix(hex(0x3fc1c9), hex(0x0d4f7a), smoothstep(0.0, 0.25, -h));
      else
        c = mix(hex(0xe6d8a0), hue > 0.5 ? hex(0x8a9f3a) : hex(0x3c8f3c), smoothstep(0.0, 0.05, h));
      c = mix(c, hex(0xffffff), clouds(p, -0.05) * 0.85);
      return mix(c, hex(0xeef6fa), smoothstep(0.88, 0.92, polar));
    }
    case World::Desert: {
      const double h = shape.fbm(p * 1.8, 6);
      // Dunes: sharp crests of long waves bent by the wind field, lit on one flank.
      const double wind = detail.fbm(p * 1.5, 3);
      const double phase = (p.z * 0.6 + p.x * 0.35 + p.y * 0.2) * 70 + wind * 16;
      const double dune = 1 - std::fabs(std::sin(phase));
      const double flank = 0.5 + 0.5 * std::cos(phase);
      const Ramp sand = {{-0.6, hex(0x9a5a28)},
                         {-0.2, hex(0xc9843f)},
                         {0.1, hex(0xe0aa5e)},
                         {0.3, hex(0xf2d092)},
                         {0.6, hex(0xfff0c8)}};
      const double flat = smoothstep(0.15, -0.1, h);
      Rgb c = sample(sand, h * 1.4 + 0.18 * flat * (dune * 0.6 + flank * 0.4 - 0.5));
      // Mesas of dark layered rock on the high ground.
      const double mesa = smoothstep(0.12, 0.18, h + 0.05 * detail.fbm(p * 9, 3));
      const double strata = 0.5 + 0.5 * std::sin(h * 90);
      c = mix(c, mix(hex(0x5a2e1a), hex(0x8a4a2a), strata), mesa * 0.85);
      c = hueShift(c, hue * 0.12);
      return mix(c, hex(0xf2ebe0), smoothstep(0.93, 0.97, polar + 0.03 * level));
    }
    case World::Arid: {
      const double h = shape.fbm(p * 1.8, 7, 0.55);
      const Ramp rust = {{-1, hex(0x3d1a0e)},
                         {-0.3, hex(0x7a3418)},
                         {0.0, hex(0xb5552a)},
                         {0.3, hex(0xd98a55)},
                         {1, hex(0xf0c9a0)}};
      double v = h + 0.25 * craterRelief(p) + 0.15 * detail.fbm(p * 8, 3);
      Rgb c = sample(rust, v);
      c = mix(c, hex(0x4a2a20), smoothstep(0.2, 0.5, detail.fbm(p * 1.2, 3)) * 0.6);
      c = hueShift(c, hue * 0.1);
      const double cap = 0.86 + 0.06 * detail.fbm(p * 5, 3) - 0.1 * level;
      return mix(c, hex(0xf7f2ec), smoothstep(cap, cap + 0.03, polar));
    }
    case World::Ice: {
      const double h = shape.fbm(p * 2.2, 6);
      // Cracks follow the zero lines of two noise layers: long and continuous.
      const double wide = 1 - std::fabs(detail.at(p * 2.6 + Vec3{h, h, 0} * 0.5));
      const double fine = 1 - std::fabs(detail.at(p * 7.0 + Vec3{4, 1, 7}));
      const double crack =
          std::max(smoothstep(0.95, 0.995, wide), 0.7 * smoothstep(0.965, 0.995, fine));
      const double crevasse = smoothstep(0.8, 0.97, wide);
      Rgb c = mix(hex(0xc9dcef), hex(0xffffff), smoothstep(-0.35, 0.35, h));
      c = mix(c, hex(0x7fa8d6), smoothstep(-0.15, -0.5, h) * 0.8);  // blue ice basins
      c = mix(c, hex(0x9ec4e8), crevasse * 0.35);
      c = mix(c, hue > 0.5 ? hex(0x4a5a7a) : hex(0x1f4f8f), crack * 0.9);
      c = mix(c, hex(0x7a7f86), smoothstep(0.3, 0.45, h) * level * 0.8);  // bare rock
      return c;
    }
    case World::Lava: {
      const double h = shape.fbm(p * 2.0, 6);
      const Vec3 warp{shape.at(p * 1.5), shape.at(p * 1.5 + Vec3{3, 3, 3}), 0};
      // Rivers along the zero lines of the noise, narrower side channels, pools in the lows.
      const double river = 1 - std::fabs(detail.at(p * 2.2 + warp * 0.7));
      const double channel = 1 - std::fabs(detail.at(p * 6.0 + warp));
      const double glow =
          std::max({smoothstep(0.9 - 0.05 * level, 0.99, river),
                    0.7 * smoothstep(0.94, 0.995, channel), smoothstep(-0.3, -0.5, h)});
      const Rgb crust =
          mix(hex(0x0e0806), hex(0x3f2e26), smoothstep(-0.4, 0.5, detail.fbm(p * 8, 4) + h));
      const Ramp fire = {
          {0, hex(0x5a0a00)}, {0.4, hex(0xd23a00)}, {0.75, hex(0xff9a1a)}, {1, hex(0xfff0a0)}};
      const double warmth = smoothstep(0.7, 0.9, river) * 0.25;  // crust heated near a river
      return mix(crust + hex(0x5a1400) * warmth, sample(fire, glow), clamp01(glow * 1.3));
    }
    case World::Volcanic: {
      const double h = shape.fbm(p * 2.2, 6);
      Rgb c =
          mix(hex(0x1a1816), hex(0x9a9288), smoothstep(-0.4, 0.4, h + 0.2 * detail.fbm(p * 8, 3)));
      c = hueShift(mix(c, hex(0x5a4636), 0.25), hue * 0.2);
      // Lava seams between the ash fields and bright volcano mouths on the high ground.
      const double seam = 1 - std::fabs(detail.at(p * 3.5 + Vec3{h, h, h}));
      c = mix(c, hex(0xe04a10), smoothstep(0.95, 0.995, seam) * 0.9);
      const double vent = smoothstep(0.45, 0.7, weather.fbm(p * 9, 3) + h * 0.6);
      c = mix(c, hex(0xff6a18), vent * 0.9);
      c = mix(c, hex(0xffe090), smoothstep(0.65, 0.8, weather.fbm(p * 9, 3) + h * 0.6));
      return mix(c, hex(0x6a625a), clouds(p, -0.05) * 0.6);  // ash clouds
    }
    case World::GasGiant: {
      Ramp ramp = {{0, hex(0x7a4a2a)},
                   {0.25, hex(0xc98e5a)},
                   {0.5, hex(0xf0dcb8)},
                   {0.7, hex(0xd9a66e)},
                   {1, hex(0xfff6e6)}};
      for (Stop& s : ramp) s.colour = hueShift(s.colour, hue * 0.5);
      Rgb c = bands(p, lat, ramp, level, 0.06);
      // The great storm: an oval of turbulent colour at a fixed place.
      const Vec3 eye{std::cos(-0.35) * std::cos(1.0), std::cos(-0.35) * std::sin(1.0),
                     std::sin(-0.35)};
      const Vec3 q = p + eye * -1.0;
      const double d = std::sqrt(q.x * q.x + q.y * q.y + 4.0 * q.z * q.z);
      const double storm = smoothstep(0.22, 0.12, d + 0.03 * detail.fbm(p * 10, 3));
      return mix(c, hueShift(hex(0xc0502a), hue * 0.5), storm * 0.85);
    }
    case World::IceGiant: {
      Ramp ramp = {
          {0, hex(0x2a6f9a)}, {0.4, hex(0x5fb7d9)}, {0.7, hex(0x9ad9ea)}, {1, hex(0xd9f4fa)}};
      for (Stop& s : ramp) s.colour = hueShift(s.colour, hue * 0.3);
      return bands(p, lat, ramp, level, 0.05);
    }
    case World::Jungle: {
      const double h = shape.fbm(p * 2.0, 7, 0.55);
      const Ramp green = {{-1, hex(0x0f2e12)},
                          {-0.1, hex(0x1f5a1c)},
                          {0.2, hex(0x3d7f2a)},
                          {0.5, hex(0x7fa04a)},
                          {1, hex(0x9aa86a)}};
      Rgb c = hueShift(sample(green, h + 0.2 * detail.fbm(p * 9, 3)), hue * 0.12);
      // Rivers wind along the zero lines of a warped noise layer.
      const double river = 1 - std::fabs(detail.at(p * 2.4 + Vec3{h, 0, h} * 0.8));
      c = mix(c, hex(0x24506a), smoothstep(0.955 - 0.02 * level, 0.99, river));
      c = mix(c, hex(0x1a4a8a), smoothstep(-0.45, -0.6, h));  // inland seas
      return mix(c, hex(0xf5f7f5), clouds(p, 0.02) * 0.9);
    }
    case World::Toxic: {
      const Vec3 warp{weather.fbm(p * 2, 3), weather.fbm(p * 2 + Vec3{5, 5, 5}, 3), 0};
      const double swirl = shape.fbm(p * 2.5 + warp * 1.4, 6);
      Ramp ramp = {{-1, hex(0x2a3a08)},
                   {-0.2, hex(0x6f8a10)},
                   {0.2, hex(0xc9d92a)},
                   {0.5, hex(0xe6e67a)},
                   {1, hex(0xf5ffd0)}};
      for (Stop& s : ramp) s.colour = hueShift(s.colour, hue * 0.35);
      const double y = std::sin(lat) * 2.0 + swirl;
      return sample(ramp, std::sin(y * 3.0) * 0.6 + swirl * 0.5);
    }
    case World::Moon: {
      const double h = shape.fbm(p * 2.0, 6);
      double v = 0.5 + 0.25 * h + 0.35 * craterRelief(p) + 0.08 * detail.fbm(p * 16, 3);
      // Dark basalt seas.
      v -= 0.18 * smoothstep(0.1, 0.35, detail.fbm(p * 1.1 + Vec3{2, 2, 2}, 3));
      const Rgb tint = hueShift(hex(0xb0a898), hue * 0.3);
      return mix(tint * 0.25, tint * 1.1, clamp01(v));
    }
    case World::Crystal: {
      // Cells of the nearest scattered seed: each facet one flat shade, bright seams between.
      double nearest = 9, second = 9;
      int cell = 0;
      for (size_t i = 0; i < craters.size(); ++i) {
        const double d = 1 - dot(p, craters[i]);
        if (d < nearest) {
          second = nearest;
          nearest = d;
          cell = static_cast<int>(i);
        } else if (d < second) {
          second = d;
        }
      }
      const double facet = 0.5 + 0.5 * std::sin(cell * 12.9898);
      const double seam = smoothstep(0.004, 0.0, second - nearest);
      const Ramp ramp = {{0, hex(0x2a0f4a)}, {0.5, hex(0x8a3fc9)}, {1, hex(0x3fd9c9)}};
      Rgb c =
          hueShift(sample(ramp, facet * 0.8 + 0.2 * (0.5 + 0.5 * shape.fbm(p * 3, 4))), hue * 0.3);
      c = mix(c, hex(0xf0e0ff), seam * 0.8);
      return mix(c, hex(0xe0d0ff), smoothstep(0.9, 0.95, polar) * 0.7);
    }
    case World::Swamp: {
      const double h = shape.fbm(p * 3.0, 6) + 0.2 * detail.fbm(p * 10, 3);
      Rgb c = h < -0.05 ? mix(hex(0x3a4a2a), hex(0x1f2f24), smoothstep(-0.05, -0.4, h))
                        : mix(hex(0x4f5f2a), hex(0x6f6a3a), smoothstep(0.0, 0.4, h));
      c = hueShift(c, hue * 0.15);
      c = mix(c, hex(0x8fa08a), clouds(p, 0.05) * 0.55);  // mist
      return c;
    }
    case World::City: {
      // Grey sprawl on a grid of avenues, orange lights, dark seas between the continents.
      const double h = shape.fbm(p * 1.6, 6);
      const double lon = std::atan2(p.y, p.x);
      const double grid = std::max(std::pow(std::fabs(std::sin(lon * 40)), 60.0) * std::cos(lat),
                                   std::pow(std::fabs(std::sin(lat * 40)), 60.0));
      Rgb c = mix(hex(0x3a3d42), hex(0x8a8d92), 0.5 + 0.5 * detail.fbm(p * 14, 3));
      // Districts: some blocks brighter, some dark, avenues lit between them.
      const double district = smoothstep(-0.2, 0.3, shape.fbm(p * 5 + Vec3{1, 1, 1}, 3));
      c = c * (0.6 + 0.6 * district);
      c = mix(c, hex(0xffb040), grid * 0.55);
      const double lights = smoothstep(0.6, 0.8, detail.at(p * 60));
      c = mix(c, hex(0xffe0a0), lights * 0.7);
      if (h < -0.25) c = mix(hex(0x0c1a2a), c, smoothstep(-0.35, -0.25, h));
      return c;
    }
  }
  return {};
}

Image makePlanet(const PlanetRecipe& recipe) {
  Surface surface(recipe);
  if (recipe.world == World::Moon) surface.scatterCraters(90, 0.03, 0.35);
  if (recipe.world == World::Arid) surface.scatterCraters(40, 0.02, 0.15);
  if (recipe.world == World::Crystal) surface.scatterCraters(160, 0, 0);
  Image image(kPlanetWidth, kPlanetHeight);
  for (int y = 0; y < kPlanetHeight; ++y) {
    const double lat = ((y + 0.5) / kPlanetHeight - 0.5) * kPi;
    for (int x = 0; x < kPlanetWidth; ++x) {
      // Longitude on the unit sphere: the first and last columns meet without a seam.
      const double lon = (x + 0.5) / kPlanetWidth * 2 * kPi;
      const Vec3 p{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
      image.at(x, y) = surface.colourAt(p, lat);
    }
  }
  return image;
}

// ---------------------------------------------------------------------------------------------
// The background tile: a dark star field that repeats without seams
// ---------------------------------------------------------------------------------------------

constexpr int kTileSize = 128;

// Value noise on a square lattice of `period` cells that wraps around, so the tile repeats.
double periodicNoise(const std::vector<double>& lattice, int period, double x, double y) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  auto at = [&](int i, int j) {
    return lattice[size_t(((j % period) + period) % period) * period +
                   ((i % period) + period) % period];
  };
  const double u = smoothstep(0, 1, x - fx), v = smoothstep(0, 1, y - fy);
  return mix(mix(at(ix, iy), at(ix + 1, iy), u), mix(at(ix, iy + 1), at(ix + 1, iy + 1), u), v);
}

Image makeBackground() {
  Random rng(2024);
  Image image(kTileSize, kTileSize);
  // A faint nebula: a few octaves of wrapping noise, each on a finer lattice.
  std::vector<std::vector<double>> lattices;
  for (int period = 4; period <= 32; period *= 2) {
    std::vector<double> lattice(size_t(period) * period);
    for (double& v : lattice) v = rng.uniform();
    lattices.push_back(std::move(lattice));
  }
  for (int y = 0; y < kTileSize; ++y)
    for (int x = 0; x < kTileSize; ++x) {
      double n = 0, amplitude = 0.5;
      int level = 0;
      for (int period = 4; period <= 32; period *= 2, ++level) {
        n += amplitude * periodicNoise(lattices[level], period, x * period / double(kTileSize),
                                       y * period / double(kTileSize));
        amplitude *= 0.5;
      }
      const double cloud = smoothstep(0.45, 0.85, n);
      image.at(x, y) =
          hex(0x04050c) + mix(hex(0x0c0a22), hex(0x1f0c2a), smoothstep(0.6, 0.9, n)) * cloud;
    }
  // Stars: soft dots of various warmth, drawn with wrap-around so they may cross the edges.
  const Rgb warmth[] = {hex(0xfff4e8), hex(0xcfe0ff), hex(0xffe2b0), hex(0xffffff), hex(0xb0c8ff)};
  for (int i = 0; i < 70; ++i) {
    const double cx = rng.range(0, kTileSize), cy = rng.range(0, kTileSize);
    const double t = rng.uniform();
    const double brightness = 0.25 + 0.75 * t * t * t;
    const double radius = 0.6 + 1.3 * t * t;
    const Rgb colour = warmth[rng.below(5)];
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const int px = static_cast<int>(std::floor(cx)) + dx,
                  py = static_cast<int>(std::floor(cy)) + dy;
        const double ddx = px + 0.5 - cx, ddy = py + 0.5 - cy;
        const double fall = std::exp(-(ddx * ddx + ddy * ddy) / (radius * radius));
        Rgb& c = image.at((px + kTileSize) % kTileSize, (py + kTileSize) % kTileSize);
        c = c + colour * (brightness * fall);
      }
  }
  return image;
}

// ---------------------------------------------------------------------------------------------
// The logo: the game's name over a ringed planet, square because it is drawn on a square
// ---------------------------------------------------------------------------------------------

constexpr int kLogoSize = 512;
constexpr const char* kGameName = "VORQUENDALITHSAR";

// Coverage of the game's name (0..1), one value per logo pixel, row 0 at the top; empty when
// no font can be loaded (the logo then shows the planet alone).
std::vector<double> nameCoverage(int baseline, int maxWidth) {
  std::vector<double> mask(size_t(kLogoSize) * kLogoSize, 0.0);
  FontFile file;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (!FindBoldSansFont(file) || FT_Init_FreeType(&library) != 0) return mask;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
    FT_Done_FreeType(library);
    return mask;
  }
  constexpr int kSpacing = 2;  // extra pixels between letters
  // The largest size at which the name fits the width.
  int size = 80;
  auto widthAt = [&](int px) {
    FT_Set_Pixel_Sizes(face, 0, px);
    long width = 0;
    for (const char* c = kGameName; *c; ++c)
      if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_DEFAULT) == 0)
        width += (face->glyph->advance.x >> 6) + kSpacing;
    return width - kSpacing;
  };
  while (size > 8 && widthAt(size) > maxWidth) --size;
  long pen = (kLogoSize - widthAt(size)) / 2;
  for (const char* c = kGameName; *c; ++c) {
    if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) continue;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned col = 0; col < bitmap.width; ++col) {
        const long x = pen + face->glyph->bitmap_left + col;
        const long y = baseline - face->glyph->bitmap_top + row;
        if (x < 0 || y < 0 || x >= kLogoSize || y >= kLogoSize) continue;
        const double v = bitmap.buffer[row * bitmap.pitch + col] / 255.0;
        double& m = mask[size_t(y) * kLogoSize + x];
        m = std::max(m, v);
      }
    pen += (face->glyph->advance.x >> 6) + kSpacing;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return mask;
}

// Box blur of radius r along rows and then columns, three times: close to a Gaussian.
std::vector<double> blur(std::vector<double> v, int r) {
  std::vector<double> tmp(v.size());
  for (int pass = 0; pass < 3; ++pass)
    for (int axis = 0; axis < 2; ++axis) {
      for (int line = 0; line < kLogoSize; ++line) {
        double sum = 0;
        auto at = [&](int i) -> double {
          if (i < 0 || i >= kLogoSize) return 0.0;
          return axis == 0 ? v[size_t(line) * kLogoSize + i] : v[size_t(i) * kLogoSize + line];
        };
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int i = 0; i < kLogoSize; ++i) {
          const size_t index =
              axis == 0 ? size_t(line) * kLogoSize + i : size_t(i) * kLogoSize + line;
          tmp[index] = sum / (2 * r + 1);
          sum += at(i + r + 1) - at(i - r);
        }
      }
      v.swap(tmp);
    }
  return v;
}

// A picture element being built over what lies behind it: colour premultiplied by `alpha`.
struct Layered {
  Rgb colour;
  double alpha;
  // Lays `c` over the element with opacity `k`.
  void over(Rgb c, double k) {
    colour = mix(colour, c, k);
    alpha = mix(alpha, 1.0, k);
  }
  // Adds light of colour `c` and strength `k` (a glow).
  void glow(Rgb c, double k) {
    colour = colour + c * k;
    alpha = alpha + (1 - alpha) * k;
  }
};

// The ringed planet of the logo and the icon at (dx, dy) in planet radii from its centre (y
// down), lit from the upper left and textured with `planetMap`, over `behind`.
Layered ringedPlanetAt(const Image& planetMap, double dx, double dy, Layered behind) {
  const double tilt = -0.32;                   // ring tilt in the picture
  const double ringIn = 1.35, ringOut = 2.05;  // in planet radii
  const double ringSquash = 0.28;
  const Vec3 light{-0.55, -0.45, 0.7};
  const Rgb ringColour = hex(0xd9c8a8);
  // Position in the ring plane, and whether that part of the ring is nearer than the planet.
  const double u = dx * std::cos(tilt) + dy * std::sin(tilt);
  const double v = (-dx * std::sin(tilt) + dy * std::cos(tilt)) / ringSquash;
  const double r = std::sqrt(u * u + v * v);
  const bool front = v > 0;
  double ring = 0;
  if (r >= ringIn && r <= ringOut) {
    const double t = (r - ringIn) / (ringOut - ringIn);
    const double grooves = 0.6 + 0.4 * std::sin(t * 48) * std::sin(t * 13 + 1);
    ring = grooves * smoothstep(0.0, 0.08, t) * smoothstep(1.0, 0.85, t) *
           (t > 0.55 && t < 0.6 ? 0.2 : 1.0);
  }
  Layered c = behind;
  const double d2 = dx * dx + dy * dy;
  if (!front) c.over(ringColour * 0.8, ring * 0.85);
  if (d2 < 1) {
    const double dz = std::sqrt(1 - d2);
    // Surface point in planet space, the axis tilted like the ring.
    const double ux = dx * std::cos(tilt) + dy * std::sin(tilt);
    const double uy = -dx * std::sin(tilt) + dy * std::cos(tilt);
    const double lat = std::asin(std::clamp(-uy, -1.0, 1.0));
    const double lon = std::atan2(ux, dz) + kPi;
    const int mx = std::clamp(int(lon / (2 * kPi) * planetMap.width), 0, planetMap.width - 1);
    const int my = std::clamp(int((lat / kPi + 0.5) * planetMap.height), 0, planetMap.height - 1);
    const Rgb albedo = planetMap.colour[size_t(my) * planetMap.width + mx];
    const double lambert =
        std::max(0.0, (dx * light.x + dy * light.y + dz * light.z) / std::sqrt(dot(light, light)));
    const Rgb lit = albedo * (0.06 + 1.0 * lambert);
    c = {mix(lit, hex(0x8fc0ff), std::pow(1 - dz, 3) * 0.6), 1.0};  // atmosphere at the limb
  } else {
    c.glow(hex(0x3f6fbf), std::exp(-(std::sqrt(d2) - 1) * 14) * 0.45);
  }
  if (front) c.over(ringColour, ring * 0.9);
  return c;
}

Image makeLogo(const Image& planetMap) {
  Image image(kLogoSize, kLogoSize);
  // Rows below run from the top (y down) and are flipped into the bottom-up image at the end.
  std::vector<Rgb> picture(size_t(kLogoSize) * kLogoSize);
  Random rng(77);
  for (int i = 0; i < 160; ++i) {
    const int x = rng.below(kLogoSize), y = rng.below(kLogoSize);
    const double b = 0.2 + 0.6 * std::pow(rng.uniform(), 3);
    picture[size_t(y) * kLogoSize + x] = Rgb{b, b, b * 1.1};
  }
  const double cx = 256, cy = 215, radius = 135;
  for (int y = 0; y < kLogoSize; ++y)
    for (int x = 0; x < kLogoSize; ++x) {
      Rgb& c = picture[size_t(y) * kLogoSize + x];
      c = ringedPlanetAt(planetMap, (x + 0.5 - cx) / radius, (y + 0.5 - cy) / radius, {c, 1.0})
              .colour;
    }

  // The name: a dark outline, a blue glow behind it and a gold gradient inside.
  const int baseline = 420, capHeight = 44;
  const std::vector<double> name = nameCoverage(baseline, 480);
  const std::vector<double> glow = blur(name, 7);
  const std::vector<double> edge = blur(name, 1);
  for (int y = 0; y < kLogoSize; ++y)
    for (int x = 0; x < kLogoSize; ++x) {
      const size_t i = size_t(y) * kLogoSize + x;
      Rgb& c = picture[i];
      c = c + hex(0x3a8aff) * clamp01(glow[i] * 2.2);
      c = c * (1 - clamp01(edge[i] * 3.0) * 0.85);
      const double t = clamp01((baseline - y) / double(capHeight));  // 0 at the base line
      const Rgb gold = mix(hex(0xff7a18), hex(0xfff2b0), t);
      c = mix(c, gold, name[i]);
    }
  // A horizontal flare behind the name.
  for (int y = 0; y < kLogoSize; ++y)
    for (int x = 0; x < kLogoSize; ++x) {
      const double dy = (y - (baseline - capHeight / 2)) / 3.0, dx = (x - 256) / 230.0;
      const double flare = std::exp(-dy * dy) * std::max(0.0, 1 - dx * dx) * 0.35;
      Rgb& c = picture[size_t(y) * kLogoSize + x];
      c = c + hex(0x6fa8ff) * (flare * (1 - name[size_t(y) * kLogoSize + x]));
    }
  // Flip into the bottom-up image; alpha follows the brightness. Space is a deep blue, never
  // quite black, so the logo's square stands apart from the black backdrop of the map.
  const Rgb deepSpace{0.012, 0.016, 0.04};
  for (int y = 0; y < kLogoSize; ++y)
    for (int x = 0; x < kLogoSize; ++x) {
      Rgb c = picture[size_t(y) * kLogoSize + x];
      c = {std::max(c.r, deepSpace.r), std::max(c.g, deepSpace.g), std::max(c.b, deepSpace.b)};
      image.at(x, kLogoSize - 1 - y) = c;
      image.alpha[size_t(kLogoSize - 1 - y) * kLogoSize + x] =
          clamp01(std::max({c.r, c.g, c.b}) * 1.5);
    }
  return image;
}

// ---------------------------------------------------------------------------------------------
// The icon: the logo's ringed planet alone on a transparent square, written as PNG
// ---------------------------------------------------------------------------------------------

// The icon at `size` x `size` pixels, row 0 at the top. Each pixel averages a grid of samples
// (more for the small sizes), so that the ring's grooves do not flicker into noise.
Image makeIcon(const Image& planetMap, int size) {
  Image icon(size, size);
  const int grid = std::max(2, 1024 / size);
  const double radius = size * 0.245;  // the ring, about four radii across, fills the width
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Layered sum{{0, 0, 0}, 0};
      for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
          const double px = x + (i + 0.5) / grid, py = y + (j + 0.5) / grid;
          const Layered s = ringedPlanetAt(planetMap, (px - centre) / radius,
                                           (py - centre) / radius, {{0, 0, 0}, 0});
          sum.colour = sum.colour + s.colour;
          sum.alpha += s.alpha;
        }
      const double alpha = sum.alpha / (grid * grid);
      icon.at(x, y) = alpha > 0 ? sum.colour * (1.0 / sum.alpha) : Rgb{0, 0, 0};
      icon.alpha[size_t(y) * size + x] = alpha;
    }
  return icon;
}

void appendBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Appends a PNG chunk: length, type, data and the CRC of type and data.
void appendChunk(std::vector<uint8_t>& out, const char (&type)[5],
                 const std::vector<uint8_t>& data) {
  appendBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  appendBigEndian(out, static_cast<uint32_t>(crc));
}

// Writes `image` (row 0 at the top) as an 8-bit RGBA PNG, every row unfiltered.
bool writePng(const std::string& path, const Image& image) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(image.height) * (1 + 4 * size_t(image.width)));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter type: none
    for (int x = 0; x < image.width; ++x) {
      const size_t i = size_t(y) * image.width + x;
      const Rgb& c = image.colour[i];
      for (double v : {c.r, c.g, c.b, image.alpha[i]}) raw.push_back(toByte(v));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  appendBigEndian(header, static_cast<uint32_t>(image.width));
  appendBigEndian(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  appendChunk(out, "IHDR", header);
  appendChunk(out, "IDAT", packed);
  appendChunk(out, "IEND", {});
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
  return fclose(f) == 0 && ok;
}

// How planet entry n is stored: all four combinations of raw or run-length and 24 or 32 bits
// occur, so both readers of the game are used.
struct Storage {
  int bits;
  bool rle;
};
Storage storageOf(int n) {
  switch (n % 4) {
    case 1:
      return {24, false};
    case 2:
      return {32, true};
    case 3:
      return {24, true};
    default:
      return {32, false};
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_textures <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  constexpr int kPlanets = 44;

  std::vector<Image> planets(kPlanets, Image(0, 0));
  std::vector<std::thread> workers;
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int n = static_cast<int>(t); n < kPlanets; n += static_cast<int>(threads))
        planets[n] = makePlanet(kRecipes[n]);
    });
  Image background = makeBackground();
  for (std::thread& w : workers) w.join();
  // The logo's planet wears the banded world of entry 8.
  const Image logo = makeLogo(planets[7]);
  FcFini();  // the font lookup is done; leave no fontconfig state behind

  bool ok = true;
  char name[16];
  for (int n = 1; n <= kPlanets; ++n) {
    snprintf(name, sizeof name, "/%02d.tga", n);
    const Storage s = storageOf(n);
    ok = writeTga(folder + name, planets[n - 1], s.bits, s.rle) && ok;
  }
  ok = writeTga(folder + "/back.tga", background, 24, false) && ok;
  ok = writeTga(folder + "/logo.tga", logo, 32, true) && ok;
  // The icons wear the logo planet's banded world.
  for (int size : kIconSizes)
    ok = writePng(folder + "/" + iconFileName(size), makeIcon(planets[7], size)) && ok;
  if (!ok) {
    fprintf(stderr, "make_textures: could not write the images into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
