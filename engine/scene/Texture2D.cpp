/*
 * Holds a texture's RGBA pixels, or the name of a file to decode them from on demand. The create
 * functions go through init, which checks the sizes; a file texture starts with its expected size
 * and no pixels. prefetchPixels may start a decode whose result waits in pending_, and getPixels
 * collects it or decodes on the spot; both ways end in takeDecoded. A non-empty sourceFile_ means
 * the pixels can be dropped and fetched again.
 */
#include "engine/scene/Texture2D.h"

#include <future>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"

namespace engine {

namespace {
// A build without threads (the browser's, without pthreads) decodes when the pixels are first used.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kDecodeLaunch = std::launch::deferred;
#else
constexpr std::launch kDecodeLaunch = std::launch::async;
#endif

struct Decoded {
  Image image;
  std::string error;  // empty when the image decoded
};

// A failure comes back as text because this may run on a worker; takeDecoded logs it later. A
// failed decode that gave no message gets one here, since an empty error means success.
Decoded decodeBytes(const std::vector<std::uint8_t>& bytes, const std::string& source) {
  Decoded decoded;
  if (bytes.empty())
    decoded.error = "Image: cannot read " + source;
  else if (!decoded.image.decode(bytes.data(), bytes.size(), source, decoded.error) && decoded.error.empty())
    decoded.error = "Image: cannot decode " + source;
  return decoded;
}

}  // namespace

struct Texture2D::PendingDecode {
  std::future<Decoded> result;  // its destructor waits for a decode still running
};

Texture2D* Texture2D::createWithImage(const Image& image, float contentScale) {
  return createWithRGBA(image.getData(), image.getWidth(), image.getHeight(), contentScale);
}

Texture2D* Texture2D::createWithRGBA(std::vector<std::uint8_t> pixels, int width, int height, float contentScale) {
  auto* texture = new Texture2D();
  return autoreleaseIfInitialised(texture, texture->init(std::move(pixels), width, height, contentScale));
}

Texture2D* Texture2D::createWithFile(const std::string& path, int width, int height, float contentScale) {
  auto* texture = new Texture2D();
  const bool ok = !path.empty() && width > 0 && height > 0 && texture->init({}, width, height, contentScale);
  if (ok) {
    texture->sourceFile_ = path;
    texture->path_ = path;
  } else {
    logError("Texture2D: no picture file of %dx%d pixels named '%s'", width, height, path.c_str());
  }
  return autoreleaseIfInitialised(texture, ok);
}

// Defined here, where PendingDecode is complete, because the unique_ptr in the header cannot
// delete an incomplete type.
Texture2D::~Texture2D() = default;

bool Texture2D::init(std::vector<std::uint8_t> pixels, int width, int height, float contentScale) {
  const bool fromFile = pixels.empty();
  // The cast comes first so that the product is computed in size_t, not int; 2x3 pixels need 2 * 3
  // * 4 = 24 bytes. An empty vector skips the size check.
  if (width <= 0 || height <= 0 || (!fromFile && pixels.size() != static_cast<std::size_t>(width) * height * 4)) {
    logError("Texture2D: %dx%d RGBA does not match %zu bytes", width, height, pixels.size());
    return false;
  }
  if (!(contentScale > 0.0f)) {
    logWarning("Texture2D: content scale %g is not positive, using 1", contentScale);
    contentScale = 1.0f;
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  contentScale_ = contentScale;
  return true;
}

void Texture2D::prefetchPixels() const {
  if (!pixels_.empty() || sourceFile_.empty() || pending_) return;
  // The file is read here, on the calling thread; only the decoding moves to the worker.
  std::vector<std::uint8_t> bytes = FileUtils::getInstance().getDataFromFile(sourceFile_);
  pending_ = std::make_unique<PendingDecode>();
  // The lambda owns the bytes and a copy of the name, so the worker touches no member of the
  // texture.
  pending_->result = std::async(
      kDecodeLaunch, [bytes = std::move(bytes), source = sourceFile_] { return decodeBytes(bytes, source); });
}

const std::vector<std::uint8_t>& Texture2D::getPixels() const {
  if (!pixels_.empty()) return pixels_;
  if (pending_) {
    // get() waits for the worker, or runs a deferred decode now. It works only once per future,
    // hence the reset.
    Decoded decoded = pending_->result.get();
    pending_.reset();
    takeDecoded(decoded.image, std::move(decoded.error));
  } else if (!sourceFile_.empty()) {
    Decoded decoded = decodeBytes(FileUtils::getInstance().getDataFromFile(sourceFile_), sourceFile_);
    takeDecoded(decoded.image, std::move(decoded.error));
  }
  return pixels_;
}

void Texture2D::takeDecoded(Image& image, std::string error) const {
  if (error.empty() && (image.getWidth() != width_ || image.getHeight() != height_)) {
    error = "Texture2D: " + sourceFile_ + " now holds " + std::to_string(image.getWidth()) + "x" +
            std::to_string(image.getHeight()) + " pixels, not " + std::to_string(width_) + "x" +
            std::to_string(height_);
  }
  if (!error.empty()) {
    // Drawn as nothing from now on; the file is not tried again every frame.
    logError("%s", error.c_str());
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    // With no source file, releasePixels leaves these zeros in place and getPixels keeps returning
    // them.
    sourceFile_.clear();
    return;
  }
  pixels_ = std::move(image.getMutableData());
}

void Texture2D::releasePixels() const {
  if (sourceFile_.empty()) return;
  // clear() would keep the capacity; swapping with an empty temporary gives the memory back.
  std::vector<std::uint8_t>().swap(pixels_);
}

void Texture2D::replacePixels(std::vector<std::uint8_t> pixels) {
  if (pixels.size() != static_cast<std::size_t>(width_) * height_ * 4) {
    logError("Texture2D: replacement pixels have %zu bytes, expected %zu", pixels.size(),
             static_cast<std::size_t>(width_) * height_ * 4);
    return;
  }
  pending_.reset();
  pixels_ = std::move(pixels);
  // Otherwise releasePixels could drop the new pixels and getPixels would bring back the file's.
  sourceFile_.clear();
  ++version_;
}

}  // namespace engine
