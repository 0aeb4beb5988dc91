// Converts a PNG picture to a baseline JPEG (alpha is dropped onto black).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "tools/assets/PngFile.h"

namespace {

struct File {
  std::FILE* f;
  explicit File(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {}
  ~File() {
    if (f) std::fclose(f);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
};

// cinfo.err has to be set before jpeg_create_compress, which already reports through it, and err
// sits beside cinfo so that both live equally long. The standard handler ends the process on a
// fatal error, so writeJpeg has no failure branches around the library calls.
struct Compressor {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  Compressor() {
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
  }
  ~Compressor() { jpeg_destroy_compress(&cinfo); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
};

bool writeJpeg(const assets::RgbaImage& image, const std::string& path, int quality) {
  const std::string tmp = path + ".tmp";
  {
    File file(tmp);
    if (!file.f) {
      std::fprintf(stderr, "png-to-jpeg: cannot write %s\n", tmp.c_str());
      return false;
    }
    // Declared after file, so it is destroyed first, while the FILE it writes to is still open.
    Compressor c;
    jpeg_stdio_dest(&c.cinfo, file.f);
    c.cinfo.image_width = static_cast<JDIMENSION>(image.width);
    c.cinfo.image_height = static_cast<JDIMENSION>(image.height);
    c.cinfo.input_components = 3;
    c.cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the input format must be set before it; quality
    // comes after, as the defaults would overwrite it.
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, quality, TRUE);
    jpeg_start_compress(&c.cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width) * 3);
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
      const std::uint8_t* src = &image.pixels[static_cast<std::size_t>(c.cinfo.next_scanline) * image.width * 4];
      for (int x = 0; x < image.width; ++x) {
        const unsigned a = src[x * 4 + 3];
        // Scales colour by alpha, which is blending onto black: 200 at alpha 128 gives 200 * 128 /
        // 255 = 100, and alpha 0 gives 0.
        for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<JSAMPLE>(src[x * 4 + k] * a / 255);
      }
      JSAMPROW rows[1] = {row.data()};
      // Advances next_scanline, which moves src on and ends the loop.
      jpeg_write_scanlines(&c.cinfo, rows, 1);
    }
    jpeg_finish_compress(&c.cinfo);
  }
  std::string error;
  if (!assets::replaceFile(tmp, path, error)) {
    std::fprintf(stderr, "png-to-jpeg: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: kestro-png-to-jpeg IN.png OUT.jpg [QUALITY]\n");
    return 2;
  }
  // Text that is not a number becomes 0 and is turned away by the range test.
  const int quality = argc == 4 ? std::atoi(argv[3]) : 88;
  if (quality < 1 || quality > 100) {
    std::fprintf(stderr, "png-to-jpeg: quality must be 1 to 100\n");
    return 2;
  }
  assets::RgbaImage image;
  std::string error;
  if (!assets::readPng(argv[1], image, error)) {
    std::fprintf(stderr, "png-to-jpeg: %s\n", error.c_str());
    return 1;
  }
  return writeJpeg(image, argv[2], quality) ? 0 : 1;
}
