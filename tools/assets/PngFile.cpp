/*
 * Reads and writes RGBA images through libpng's simplified API, reporting failure by a false
 * result and a message that names the path. Writing goes to a temporary file first, which
 * replaceFile() then moves over the target.
 */
#include "tools/assets/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace assets {
namespace {

// Frees libpng's state on each way out of a function. Copying is disabled because two copies would
// free the same state.
struct PngImage {
  png_image image;
  PngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

bool readPng(const std::string& path, RgbaImage& out, std::string& error) {
  PngImage png;
  if (!png_image_begin_read_from_file(&png.image, path.c_str())) {
    error = path + ": " + png.image.message;
    return false;
  }
  // Must be set between the two read calls: it makes libpng convert any input to four bytes per
  // pixel, the size RgbaImage allocates.
  png.image.format = PNG_FORMAT_RGBA;
  RgbaImage image(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
  if (!png_image_finish_read(&png.image, nullptr, image.pixels.data(), 0, nullptr)) {
    error = path + ": " + png.image.message;
    return false;
  }
  // out changes only after a complete read, so a failure leaves the caller's image as it was.
  out = std::move(image);
  return true;
}

// tmp is gone afterwards on success, and removed on failure.
bool replaceFile(const std::string& tmp, const std::string& path, std::string& error) {
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot replace: " + std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
  PngImage png;
  png.image.width = static_cast<png_uint_32>(image.width);
  png.image.height = static_cast<png_uint_32>(image.height);
  png.image.format = PNG_FORMAT_RGBA;
  const std::string tmp = path + ".tmp";
  if (!png_image_write_to_file(&png.image, tmp.c_str(), 0, image.pixels.data(), 0, nullptr)) {
    error = path + ": " + png.image.message;
    std::remove(tmp.c_str());
    return false;
  }
  return replaceFile(tmp, path, error);
}

}  // namespace assets
