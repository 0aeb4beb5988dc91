// Bakes white, dark-rimmed glyphs from a TrueType font with FreeType:
//   kestro-font-bake bmfont FONT PIXEL_SIZE OUT.fnt OUT.png   AngelCode text font + its page
//   kestro-font-bake atlas FONT CELL_W CELL_H FIRST LAST OUT.png   fixed grid of characters FIRST..LAST
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assets/PngFile.h"

namespace {

constexpr std::uint8_t kRim[3] = {28, 26, 40};

// FreeType calls return nonzero on error, so a failed start resets lib to null, which main tests.
// Faces and strokers are made from this handle, and it has to outlive them; bmfont and atlas
// destroy theirs before they return to main.
struct Library {
  FT_Library lib = nullptr;
  Library() {
    if (FT_Init_FreeType(&lib)) lib = nullptr;
  }
  ~Library() {
    if (lib) FT_Done_FreeType(lib);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

struct Face {
  FT_Face face = nullptr;
  Face(FT_Library lib, const char* path) {
    if (FT_New_Face(lib, path, 0, &face)) face = nullptr;
  }
  ~Face() {
    if (face) FT_Done_Face(face);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
};

struct Stroker {
  FT_Stroker stroker = nullptr;
  explicit Stroker(FT_Library lib) {
    if (FT_Stroker_New(lib, &stroker)) stroker = nullptr;
  }
  ~Stroker() {
    if (stroker) FT_Stroker_Done(stroker);
  }
  Stroker(const Stroker&) = delete;
  Stroker& operator=(const Stroker&) = delete;
};

// Owns one FT_Glyph through its changes of form: stroking and rendering swap the pointer in place
// and free the old glyph, so the destructor releases whichever form is current. Copying is off
// because two owners would release it twice.
struct Glyph {
  FT_Glyph glyph = nullptr;
  ~Glyph() {
    if (glyph) FT_Done_Glyph(glyph);
  }
  Glyph() = default;
  Glyph(const Glyph&) = delete;
  Glyph& operator=(const Glyph&) = delete;
};

// A glyph drawn white over its dark rim, with the pen-relative place of its top-left pixel.
struct Baked {
  unsigned codepoint = 0;
  assets::RgbaImage image;
  int left = 0;  // pixels right of the pen
  int top = 0;   // pixels above the baseline
  int advance = 0;
  int x = 0, y = 0;  // place on the page
};

// Turns the outline in g into an 8-bit coverage bitmap. The final 1 makes FreeType free the
// outline and store the bitmap in g.glyph, so out borrows memory that g owns and is valid only
// while g lives.
bool renderToBitmap(Glyph& g, FT_BitmapGlyph& out) {
  if (FT_Glyph_To_Bitmap(&g.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) return false;
  out = reinterpret_cast<FT_BitmapGlyph>(g.glyph);
  return true;
}

// Draws one character at the face's current size. The outline is copied twice: one copy is
// rendered as it is for the white fill, the other is first grown by the stroker for the rim, and
// the two coverages are combined per pixel. False means no glyph or a FreeType error, and out may
// then be partly filled; bmfont skips such a character, while atlas gives up.
bool bake(FT_Face face, FT_Stroker stroker, unsigned codepoint, Baked& out) {
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP)) return false;
  Glyph fill, rim;
  if (FT_Get_Glyph(face->glyph, &fill.glyph) || FT_Get_Glyph(face->glyph, &rim.glyph)) return false;
  out.codepoint = codepoint;
  // Advances come in 1/64 pixel: 650 / 64 = 10.16 becomes 10.
  out.advance = static_cast<int>(std::lround(face->glyph->advance.x / 64.0));
  if (face->glyph->outline.n_points == 0) {
    out.image = assets::RgbaImage(0, 0);  // a space: advance only
    return true;
  }
  // The 0 asks for the outside border, which rendered as a filled shape covers the letter's body
  // as well as the rim. The 1 frees the unstroked copy and puts the new outline in rim.
  if (FT_Glyph_StrokeBorder(&rim.glyph, stroker, 0, 1)) return false;
  FT_BitmapGlyph fb = nullptr, rb = nullptr;
  if (!renderToBitmap(fill, fb) || !renderToBitmap(rim, rb)) return false;
  // The rim is at least as large as the fill; the picture is the rim's box.
  const int w = static_cast<int>(rb->bitmap.width), h = static_cast<int>(rb->bitmap.rows);
  out.left = rb->left;
  out.top = rb->top;
  out.image = assets::RgbaImage(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int rimA = rb->bitmap.buffer[y * rb->bitmap.pitch + x];
      // Maps a rim pixel to the fill's bitmap. With rim left -1 and fill left 1, column 2 is fill
      // column 0; with tops 22 and 20, row 2 is fill row 0. The vertical sign flips because top
      // counts upwards and rows count downwards.
      const int fx = x + rb->left - fb->left, fy = y - (rb->top - fb->top);
      int fillA = 0;
      // Pixels of the rim's margin fall outside the fill's bitmap and keep coverage 0; without the
      // test they would read beyond its buffer.
      if (fx >= 0 && fy >= 0 && fx < static_cast<int>(fb->bitmap.width) && fy < static_cast<int>(fb->bitmap.rows))
        fillA = fb->bitmap.buffer[fy * fb->bitmap.pitch + fx];
      std::uint8_t* p = out.image.at(x, y);
      // Colour is not multiplied by alpha: with fillA 128 the first channel is (28 * 127 + 255 *
      // 128) / 255 = 141.
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>((kRim[k] * (255 - fillA) + 255 * fillA) / 255);
      p[3] = static_cast<std::uint8_t>(std::max(rimA, fillA));
    }
  }
  return true;
}

int nextPowerOfTwo(int n) {
  int v = 64;
  while (v < n) v *= 2;
  return v;
}

// Shelf packing in rows of a square-ish page, widening until everything fits.
assets::RgbaImage packPage(std::vector<Baked>& glyphs, int spacing) {
  // Pointers are sorted instead of the glyphs, so positions land in the caller's elements and
  // their order stays as it was.
  std::vector<Baked*> order;
  for (auto& g : glyphs) order.push_back(&g);
  // Tallest first, so the first glyph on a shelf sets its height and later ones waste little
  // space. The codepoint breaks ties, which keeps the layout the same from run to run.
  std::sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) {
    return a->image.height != b->image.height ? a->image.height > b->image.height : a->codepoint < b->codepoint;
  });
  for (int width = 128;; width *= 2) {
    int x = spacing, y = spacing, shelf = 0;
    bool fits = true;
    for (Baked* g : order) {
      if (g->image.width + 2 * spacing > width) {
        fits = false;
        break;
      }
      // Starts a new shelf when the right margin would be crossed: at width 128 and spacing 2, a
      // 27-pixel glyph at x = 100 needs 129.
      if (x + g->image.width + spacing > width) {
        x = spacing;
        y += shelf + spacing;
        shelf = 0;
      }
      g->x = x;
      g->y = y;
      x += g->image.width + spacing;
      shelf = std::max(shelf, g->image.height);
    }
    const int height = nextPowerOfTwo(y + shelf + spacing);
    // Pages taller than wide are retried at double width: 130 rows at width 128 round up to 256,
    // so the next try is 256 wide.
    if (!fits || height > width) continue;
    assets::RgbaImage page(width, height);
    for (const Baked* g : order)
      for (int yy = 0; yy < g->image.height; ++yy)
        std::copy_n(&g->image.pixels[static_cast<std::size_t>(yy) * g->image.width * 4], g->image.width * 4,
                    page.at(g->x, g->y + yy));
    return page;
  }
}

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeText(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) {
      std::fprintf(stderr, "font-bake: cannot write %s\n", tmp.c_str());
      return false;
    }
  }
  std::string error;
  if (!assets::replaceFile(tmp, path, error)) {
    std::fprintf(stderr, "font-bake: %s\n", error.c_str());
    return false;
  }
  return true;
}

int bmfont(FT_Library lib, const char* fontPath, int pixelSize, const std::string& fntPath,
           const std::string& pngPath) {
  Face face(lib, fontPath);
  Stroker stroker(lib);
  if (!face.face || !stroker.stroker || FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(pixelSize))) {
    std::fprintf(stderr, "font-bake: cannot open %s at %d px\n", fontPath, pixelSize);
    return 1;
  }
  const double rim = pixelSize * 0.06;
  // Stroke radius in 1/64 pixel: 48 px gives a rim of 2.88, passed as 184.
  FT_Stroker_Set(stroker.stroker, static_cast<FT_Fixed>(rim * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                 0);
  std::vector<Baked> glyphs;
  std::vector<unsigned> codepoints;
  for (unsigned c = 32; c < 127; ++c) codepoints.push_back(c);
  for (unsigned c = 160; c < 256; ++c) codepoints.push_back(c);
  for (unsigned c : codepoints) {
    Baked g;
    if (bake(face.face, stroker.stroker, c, g)) glyphs.push_back(std::move(g));
  }
  const int spacing = std::max(2, pixelSize / 24);
  assets::RgbaImage page = packPage(glyphs, spacing);
  const int rimPx = static_cast<int>(std::ceil(rim));
  // One rim is added above the ascender to leave room for outlined tops; lineHeight adds two, for
  // the rim above and the rim below.
  const int ascender = static_cast<int>(std::lround(face.face->size->metrics.ascender / 64.0)) + rimPx;
  const int lineHeight = static_cast<int>(std::lround(face.face->size->metrics.height / 64.0)) + 2 * rimPx;

  std::ostringstream fnt;
  fnt << "info face=\"" << face.face->family_name << ' ' << face.face->style_name << "\" size=" << pixelSize
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" << spacing << ','
      << spacing << " outline=" << rimPx << '\n';
  fnt << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << page.width
      << " scaleH=" << page.height << " pages=1 packed=0\n";
  fnt << "page id=0 file=\"" << baseName(pngPath) << "\"\n";
  fnt << "chars count=" << glyphs.size() << '\n';
  std::sort(glyphs.begin(), glyphs.end(), [](const Baked& a, const Baked& b) { return a.codepoint < b.codepoint; });
  for (const Baked& g : glyphs) {
    // yoffset runs down from the top of the line, while top runs up from the baseline: base 40 and
    // top 30 give 10.
    fnt << "char id=" << g.codepoint << " x=" << g.x << " y=" << g.y << " width=" << g.image.width
        << " height=" << g.image.height << " xoffset=" << g.left << " yoffset=" << (ascender - g.top)
        << " xadvance=" << g.advance << " page=0 chnl=15\n";
  }
  if (FT_HAS_KERNING(face.face)) {
    std::ostringstream pairs;
    int count = 0;
    for (const Baked& a : glyphs) {
      for (const Baked& b : glyphs) {
        FT_Vector k;
        if (FT_Get_Kerning(face.face, FT_Get_Char_Index(face.face, a.codepoint),
                           FT_Get_Char_Index(face.face, b.codepoint), FT_KERNING_DEFAULT, &k))
          continue;
        // Kerning also comes in 1/64 pixel, so -128 becomes -2; pairs that round to 0 are left
        // out.
        const long amount = std::lround(k.x / 64.0);
        if (amount == 0) continue;
        pairs << "kerning first=" << a.codepoint << " second=" << b.codepoint << " amount=" << amount << '\n';
        ++count;
      }
    }
    fnt << "kernings count=" << count << '\n' << pairs.str();
  }
  std::string error;
  // The page goes first: if it fails, the .fnt is not touched and cannot describe a page that was
  // not written.
  if (!assets::writePng(pngPath, page, error)) {
    std::fprintf(stderr, "font-bake: %s\n", error.c_str());
    return 1;
  }
  if (!writeText(fntPath, fnt.str())) return 1;
  std::printf("font-bake: %s: %zu glyphs at %d px on a %dx%d page\n", baseName(fntPath).c_str(), glyphs.size(),
              pixelSize, page.width, page.height);
  return 0;
}

// Each character centred in its cell, as large as the cell allows.
int atlas(FT_Library lib, const char* fontPath, int cellW, int cellH, unsigned first, unsigned last,
          const std::string& pngPath) {
  Face face(lib, fontPath);
  Stroker stroker(lib);
  if (!face.face || !stroker.stroker) {
    std::fprintf(stderr, "font-bake: cannot open %s\n", fontPath);
    return 1;
  }
  // Taken from the cell, not from the glyph size, so the rim keeps its width while the loop below
  // shrinks the letters.
  const double rim = cellH * 0.06;
  FT_Stroker_Set(stroker.stroker, static_cast<FT_Fixed>(rim * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                 0);
  // The largest size at which every glyph fits its cell.
  int size = cellH;
  std::vector<Baked> glyphs;
  for (; size > 4; --size) {
    glyphs.clear();
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(size))) continue;
    bool fits = true;
    for (unsigned c = first; c <= last && fits; ++c) {
      Baked g;
      // A gap is fatal here, unlike in bmfont: a cell is found by its distance from first, so
      // skipping one character would shift the later ones.
      if (!bake(face.face, stroker.stroker, c, g)) {
        std::fprintf(stderr, "font-bake: %s has no glyph %u\n", fontPath, c);
        return 1;
      }
      fits = g.image.width <= cellW && g.image.height <= cellH;
      glyphs.push_back(std::move(g));
    }
    if (fits) break;
  }
  const int ascender = static_cast<int>(std::lround(face.face->size->metrics.ascender / 64.0));
  const int descender = static_cast<int>(std::lround(-face.face->size->metrics.descender / 64.0));
  // Centres the band from ascender to descender: cellH 32, ascender 20 and descender 5 put the
  // baseline at 23, leaving 3 rows above the band and 4 below. The descender was negated because
  // FreeType counts it negative below the baseline.
  const int baseline = (cellH + ascender - descender) / 2;
  assets::RgbaImage page(cellW * static_cast<int>(glyphs.size()), cellH);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Baked& g = glyphs[i];
    const int ox = static_cast<int>(i) * cellW + (cellW - g.image.width) / 2;
    // A glyph reaching above the cell is pushed down: baseline 23 and top 25 give -2, which
    // becomes 0.
    const int oy = std::clamp(baseline - g.top, 0, cellH - g.image.height);
    for (int y = 0; y < g.image.height; ++y)
      std::copy_n(&g.image.pixels[static_cast<std::size_t>(y) * g.image.width * 4], g.image.width * 4,
                  page.at(ox, oy + y));
  }
  std::string error;
  if (!assets::writePng(pngPath, page, error)) {
    std::fprintf(stderr, "font-bake: %s\n", error.c_str());
    return 1;
  }
  std::printf("font-bake: %s: %zu cells of %dx%d at %d px\n", baseName(pngPath).c_str(), glyphs.size(), cellW, cellH,
              size);
  return 0;
}

// Accepts a string only if it ends with the number and lies within lo..hi: an empty string leaves
// end at s, and 12px leaves end on the p. Values too big for long come back as its limit and fail
// the range test. out is untouched on failure.
bool toInt(const char* s, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Library lib;
  if (!lib.lib) {
    std::fprintf(stderr, "font-bake: FreeType did not start\n");
    return 1;
  }
  const std::string mode = argc > 1 ? argv[1] : "";
  int a = 0, b = 0, first = 0, last = 0;
  if (mode == "bmfont" && argc == 6 && toInt(argv[3], 4, 512, a)) return bmfont(lib.lib, argv[2], a, argv[4], argv[5]);
  // The tests run from left to right, so first holds its value before it serves as the lower bound
  // for last; this keeps last from being below first.
  if (mode == "atlas" && argc == 8 && toInt(argv[3], 2, 512, a) && toInt(argv[4], 2, 512, b) &&
      toInt(argv[5], 32, 126, first) && toInt(argv[6], first, 126, last))
    return atlas(lib.lib, argv[2], a, b, static_cast<unsigned>(first), static_cast<unsigned>(last), argv[7]);
  std::fprintf(stderr,
               "usage: kestro-font-bake bmfont FONT PIXEL_SIZE OUT.fnt OUT.png\n"
               "       kestro-font-bake atlas FONT CELL_W CELL_H FIRST LAST OUT.png\n");
  return 2;
}
