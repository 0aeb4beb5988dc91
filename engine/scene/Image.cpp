#include "engine/scene/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Larger pictures are refused before anything is allocated: a header alone must not be able to
// ask for gigabytes, and GLES2 devices do not take textures beyond this anyway.
constexpr std::uint32_t kMaxDimension = 8192;

struct PngImage {
  png_image image{};
  PngImage() {
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

bool decodePng(const std::uint8_t* data, std::size_t size, const std::string& source, std::vector<std::uint8_t>& out,
               int& width, int& height) {
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, data, size)) {
    logError("Image: %s is not a readable PNG (%s)", source.c_str(), png.image.message);
    return false;
  }
  if (png.image.width == 0 || png.image.height == 0 || png.image.width > kMaxDimension ||
      png.image.height > kMaxDimension) {
    logError("Image: %s has unsupported size %ux%u", source.c_str(), png.image.width, png.image.height);
    return false;
  }
  png.image.format = PNG_FORMAT_RGBA;
  out.resize(PNG_IMAGE_SIZE(png.image));
  if (!png_image_finish_read(&png.image, nullptr, out.data(), 0, nullptr)) {
    logError("Image: %s is a damaged PNG (%s)", source.c_str(), png.image.message);
    out.clear();
    return false;
  }
  width = static_cast<int>(png.image.width);
  height = static_cast<int>(png.image.height);
  return true;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// Only plain C objects live in this frame, so the longjmp back to setjmp skips no destructor.
bool decodeJpegInto(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, int& width,
                    int& height, JpegError& error, std::vector<std::uint8_t>& row) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  error.message[0] = '\0';
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxDimension ||
      info.image_height > kMaxDimension) {
    std::snprintf(error.message, sizeof error.message, "unsupported size %ux%u", info.image_width,
                  info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const std::size_t w = info.output_width;
  out.resize(w * info.output_height * 4);
  row.resize(w * 3);
  while (info.output_scanline < info.output_height) {
    const std::size_t y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    std::uint8_t* dst = out.data() + y * w * 4;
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

bool decodeJpeg(const std::uint8_t* data, std::size_t size, const std::string& source, std::vector<std::uint8_t>& out,
                int& width, int& height) {
  auto error = std::make_unique<JpegError>();
  std::vector<std::uint8_t> row;
  if (!decodeJpegInto(data, size, out, width, height, *error, row)) {
    logError("Image: %s is not a readable JPEG (%s)", source.c_str(), error->message);
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

bool Image::initWithFile(const std::string& filename) {
  const std::vector<std::uint8_t> data = FileUtils::getInstance().getDataFromFile(filename);
  if (data.empty()) {
    logError("Image: cannot read %s", filename.c_str());
    return false;
  }
  return initWithData(data.data(), data.size(), filename);
}

bool Image::initWithData(const std::uint8_t* data, std::size_t size, const std::string& sourceName) {
  static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  pixels_.clear();
  width_ = height_ = 0;
  bool ok = false;
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
    ok = decodePng(data, size, sourceName, pixels_, width_, height_);
  } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    ok = decodeJpeg(data, size, sourceName, pixels_, width_, height_);
  } else {
    logError("Image: %s is neither PNG nor JPEG", sourceName.c_str());
  }
  if (!ok) width_ = height_ = 0;
  return ok;
}

bool Image::initWithRGBA(std::vector<std::uint8_t> pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * 4) {
    logError("Image: %dx%d RGBA does not match %zu bytes", width, height, pixels.size());
    return false;
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  return true;
}

bool Image::writePng(const std::string& path, const std::uint8_t* rgba, int width, int height) {
  PngImage png;
  png.image.width = static_cast<png_uint_32>(width);
  png.image.height = static_cast<png_uint_32>(height);
  png.image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png.image, path.c_str(), 0, rgba, 0, nullptr)) {
    logError("Image: cannot write %s (%s)", path.c_str(), png.image.message);
    return false;
  }
  return true;
}

}  // namespace engine
