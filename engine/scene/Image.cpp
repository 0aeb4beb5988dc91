/*
 * Turns PNG and JPEG bytes into 8-bit RGBA pixels, reads a picture's size alone, and encodes RGBA
 * back to PNG. Files and buffers alike end in readPicture, which picks a reader by signature; its
 * `out` pointer decides between full decoding and the header only. The readers report failure
 * through an error string, which the public methods log or, in decode, hand back. libpng is driven
 * through its simplified API, libjpeg through setjmp and longjmp, because its error handler must
 * not return.
 */
#include "engine/scene/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/OutputFile.h"

namespace engine {
namespace {

// Larger pictures are refused before anything is allocated: a header alone must not be able to
// ask for gigabytes, and GLES2 devices do not take textures beyond this anyway.
constexpr std::uint32_t kMaxDimension = 8192;

// Owns libpng's image struct. The version must be set before a read begins, and the destructor's
// png_image_free releases the reader on each early return of readPng. Copying is barred because
// two structs would free the same state.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

// "Image: <source> <what>", with the detail in brackets when there is one.
std::string describe(const std::string& source, const std::string& what, const std::string& detail = "") {
  return "Image: " + source + " " + what + (detail.empty() ? "" : " (" + detail + ")");
}

// Both sides must lie in 1 to 8192: 8192x1 passes, while 8193x1 and 0x5 fail with the size named
// in `error`.
bool sizeSupported(std::uint32_t width, std::uint32_t height, const std::string& source, std::string& error) {
  if (width != 0 && height != 0 && width <= kMaxDimension && height <= kMaxDimension) return true;
  error = describe(source, "has unsupported size " + std::to_string(width) + "x" + std::to_string(height));
  return false;
}

// The header only, or the pixels too when `out` is given.
bool readPng(const std::uint8_t* data, std::size_t size, const std::string& source, std::vector<std::uint8_t>* out,
             int& width, int& height, std::string& error) {
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, data, size)) {
    error = describe(source, "is not a readable PNG", png.image.message);
    return false;
  }
  if (!sizeSupported(png.image.width, png.image.height, source, error)) return false;
  if (!out) {
    // Without decoding, a file cut short is at least caught by its missing last chunk.
    static constexpr std::uint8_t kEnd[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // The length test comes first, as data + size - 8 would point before the buffer for very short
    // input. Only the last eight bytes are compared, so damage further in shows up only when
    // decoding.
    if (size < 20 || std::memcmp(data + size - 8, kEnd, 8) != 0) {
      error = describe(source, "is a damaged PNG", "it ends early");
      return false;
    }
  } else {
    // The format must be set before PNG_IMAGE_SIZE, which derives the byte count from it: 100x50
    // in RGBA gives 20000. png_image_finish_read then converts greyscale or palette input to that
    // same layout.
    png.image.format = PNG_FORMAT_RGBA;
    out->resize(PNG_IMAGE_SIZE(png.image));
    if (!png_image_finish_read(&png.image, nullptr, out->data(), 0, nullptr)) {
      error = describe(source, "is a damaged PNG", png.image.message);
      out->clear();
      return false;
    }
  }
  width = static_cast<int>(png.image.width);
  height = static_cast<int>(png.image.height);
  return true;
}

// `manager` must stay the first member: libjpeg hands back only a pointer to it, which
// jpegErrorExit casts to the whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. The text is formatted before
// the jump, while the decoder it describes still exists.
void jpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// Only plain C objects live in this frame, so the longjmp back to setjmp skips no destructor.
// The header only when `out` is null.
bool decodeJpegInto(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* out, int& width, int& height,
                    JpegError& error, std::vector<std::uint8_t>& row) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  error.message[0] = '\0';
  // The jump target has to be set before the first libjpeg call that can fail. An error further
  // down comes back here with a nonzero value.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxDimension ||
      info.image_height > kMaxDimension) {
    std::snprintf(error.message, sizeof error.message, "unsupported size %ux%u", info.image_width, info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (!out) {
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    // A file cut short is at least caught by its missing end marker.
    if (size < 4 || data[size - 2] != 0xFF || data[size - 1] != 0xD9) {
      std::snprintf(error.message, sizeof error.message, "it ends early");
      return false;
    }
    return true;
  }
  // Output settings take effect only between jpeg_read_header and jpeg_start_decompress. Greyscale
  // is expanded to RGB; a colour space libjpeg cannot convert, such as CMYK, ends in
  // jpegErrorExit.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const std::size_t w = info.output_width;
  out->resize(w * info.output_height * 4);
  row.resize(w * 3);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, which advances output_scanline. The row holds 3 bytes per pixel and
    // is widened to 4 with full alpha, so pixel 2 goes from offset 6 to offset 8.
    const std::size_t y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    std::uint8_t* dst = out->data() + y * w * 4;
    for (std::size_t x = 0; x < w; ++x) {
      dst[x * 4 + 0] = row[x * 3 + 0];
      dst[x * 4 + 1] = row[x * 3 + 1];
      dst[x * 4 + 2] = row[x * 3 + 2];
      dst[x * 4 + 3] = 255;
    }
  }
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool readJpeg(const std::uint8_t* data, std::size_t size, const std::string& source, std::vector<std::uint8_t>* out,
              int& width, int& height, std::string& error) {
  auto jpegError = std::make_unique<JpegError>();
  // The row buffer lives here, outside the frame that longjmp abandons, so its destructor runs on
  // failure too.
  std::vector<std::uint8_t> row;
  if (!decodeJpegInto(data, size, out, width, height, *jpegError, row)) {
    error = describe(source, "is not a readable JPEG", jpegError->message);
    // An error partway leaves some rows decoded, so the buffer is emptied rather than returned
    // half filled.
    if (out) out->clear();
    return false;
  }
  return true;
}

bool readPicture(const std::uint8_t* data, std::size_t size, const std::string& source, std::vector<std::uint8_t>* out,
                 int& width, int& height, std::string& error) {
  static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length is tested before each comparison, so empty or very short input reaches the last
  // error without a byte being read.
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
    return readPng(data, size, source, out, width, height, error);
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return readJpeg(data, size, source, out, width, height, error);
  error = describe(source, "is neither PNG nor JPEG");
  return false;
}

}  // namespace

bool Image::initWithFile(const std::string& filename) {
  const std::vector<std::uint8_t> data = FileUtils::getInstance().getDataFromFile(filename);
  // An empty file ends here too, since emptiness is the only sign of failure checked.
  if (data.empty()) {
    logError("Image: cannot read %s", filename.c_str());
    return false;
  }
  return initWithData(data.data(), data.size(), filename);
}

bool Image::initWithData(const std::uint8_t* data, std::size_t size, const std::string& sourceName) {
  std::string error;
  if (decode(data, size, sourceName, error)) return true;
  logError("%s", error.c_str());
  return false;
}

bool Image::decode(const std::uint8_t* data, std::size_t size, const std::string& sourceName, std::string& error) {
  // The old picture is dropped first, so a failed decode leaves the image empty instead of holding
  // its former pixels.
  pixels_.clear();
  width_ = height_ = 0;
  if (readPicture(data, size, sourceName, &pixels_, width_, height_, error)) return true;
  // A JPEG can still fail in jpeg_finish_decompress after its size was stored, so the size is
  // reset to match the cleared pixels.
  width_ = height_ = 0;
  return false;
}

// The whole file is loaded although no pixel is decoded, since its end is checked as well. Use
// width and height only after true: a JPEG that ends early has already written them.
bool Image::readFileSize(const std::string& filename, int& width, int& height) {
  const std::vector<std::uint8_t> data = FileUtils::getInstance().getDataFromFile(filename);
  if (data.empty()) {
    logError("Image: cannot read %s", filename.c_str());
    return false;
  }
  std::string error;
  if (readPicture(data.data(), data.size(), filename, nullptr, width, height, error)) return true;
  logError("%s", error.c_str());
  return false;
}

bool Image::initWithRGBA(std::vector<std::uint8_t> pixels, int width, int height) {
  // Widening to size_t first keeps the product from being computed in int. A 2x3 picture needs
  // exactly 24 bytes; on a mismatch the former picture stays, unlike in decode.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * 4) {
    logError("Image: %dx%d RGBA does not match %zu bytes", width, height, pixels.size());
    return false;
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  return true;
}

// `rgba` must hold width x height x 4 bytes without row padding, as the stride of 0 passed below
// means tightly packed rows.
bool Image::writePng(const std::string& path, const std::uint8_t* rgba, int width, int height) {
  PngImage png;
  png.image.width = static_cast<png_uint_32>(width);
  png.image.height = static_cast<png_uint_32>(height);
  png.image.format = PNG_FORMAT_RGBA;
  // Encoded in memory, then written as any output is, so a bad path never gets a half picture.
  png_alloc_size_t size = 0;
  std::string bytes;
  // The first call, with a null buffer, only works out the length; the second fills the buffer. A
  // failure of either leaves size at 0, so one check below covers both.
  if (png_image_write_to_memory(&png.image, nullptr, &size, 0, rgba, 0, nullptr)) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&png.image, bytes.data(), &size, 0, rgba, 0, nullptr)) size = 0;
  }
  if (size == 0) {
    logError("Image: cannot encode %s (%s)", path.c_str(), png.image.message);
    return false;
  }
  bytes.resize(size);
  std::string error;
  if (!OutputFile::writeWhole(path, bytes, error)) {
    logError("%s", error.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
