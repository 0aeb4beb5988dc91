#include "engine/scene/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/scene/Image.h"

namespace engine {

Texture2D* Texture2D::createWithImage(const Image& image, float contentScale) {
  return createWithRGBA(image.getData(), image.getWidth(), image.getHeight(), contentScale);
}

Texture2D* Texture2D::createWithRGBA(std::vector<std::uint8_t> pixels, int width, int height, float contentScale) {
  auto* texture = new Texture2D();
  return autoreleaseIfInitialised(texture, texture->init(std::move(pixels), width, height, contentScale));
}

bool Texture2D::init(std::vector<std::uint8_t> pixels, int width, int height, float contentScale) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * 4) {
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

void Texture2D::replacePixels(std::vector<std::uint8_t> pixels) {
  if (pixels.size() != pixels_.size()) {
    logError("Texture2D: replacement pixels have %zu bytes, expected %zu", pixels.size(), pixels_.size());
    return;
  }
  pixels_ = std::move(pixels);
  ++version_;
}

}  // namespace engine
