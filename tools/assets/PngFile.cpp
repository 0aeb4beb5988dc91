/*
 * Reads and writes 8-bit RGBA PNG files through libpng, with the simplified png_image interface
 * for reading and the row writer with its own error callbacks for writing. A write goes to a
 * ".tmp" file beside the target, which takes the target's name only after the rows and the close
 * have both succeeded. libpng and file failures come back as false with text in error.
 */
#include "tools/assets/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace assets {
namespace {

// Frees libpng's read state on every way out of readPng; a copy would free the same state twice,
// so copying is deleted.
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
  // Set between begin and finish, so libpng converts any source layout to four bytes a pixel and
  // the buffer allocated below has the right size.
  png.image.format = PNG_FORMAT_RGBA;
  RgbaImage image(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
  if (!png_image_finish_read(&png.image, nullptr, image.pixels.data(), 0, nullptr)) {
    error = path + ": " + png.image.message;
    return false;
  }
  // The caller's picture is replaced only here, so a failed read leaves it as it was.
  out = std::move(image);
  return true;
}

bool replaceFile(const std::string& tmp, const std::string& path, std::string& error) {
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot replace: " + std::strerror(errno);
    // Runs after errno has been turned into text, because remove may set errno itself.
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

namespace {

struct WriteError {
  char message[256] = {};
};

void onWriteError(png_structp png, png_const_charp message) {
  auto* error = static_cast<WriteError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  // libpng does not allow an error handler to return, so this jumps to the setjmp in writeRows.
  png_longjmp(png, 1);
}

void onWriteWarning(png_structp, png_const_charp) {}

// Rows unfiltered at the strongest compression: the flat-coloured drawings come out smaller than
// with libpng's adaptive filters, and decode in about half the time (which the game's start waits
// for).
bool writeRows(std::FILE* file, const RgbaImage& image, WriteError& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onWriteError, onWriteWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in any later call lands here with a nonzero value, and both structs are freed
  // on that path too.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    error = path + ": not a whole RGBA picture";
    return false;
  }
  const std::string tmp = path + ".tmp";
  std::FILE* file = std::fopen(tmp.c_str(), "wb");
  if (!file) {
    error = tmp + ": " + std::strerror(errno);
    return false;
  }
  WriteError failure;
  const bool written = writeRows(file, image, failure);
  // Closing flushes what stdio still buffers, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = path + ": " + (written ? std::string("cannot write: ") + std::strerror(errno) : failure.message);
    std::remove(tmp.c_str());
    return false;
  }
  return replaceFile(tmp, path, error);
}

}  // namespace assets
