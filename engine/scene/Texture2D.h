#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Size.h"

namespace engine {

class Image;

// Decoded RGBA pixels (straight alpha, top row first) and their size in points.
// The GPU copy belongs to the backend: it uploads on first use and hangs its handle here,
// so headless runs never touch a GPU.
class Texture2D final : public Ref {
public:
  struct BackendData {
    virtual ~BackendData() = default;
  };

  // contentScale: pixels per point (the display's content scale factor at load).
  static Texture2D* createWithImage(const Image& image, float contentScale = 1.0f);
  static Texture2D* createWithRGBA(std::vector<std::uint8_t> pixels, int width, int height, float contentScale = 1.0f);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  float getContentScale() const { return contentScale_; }
  // Pixels divided by the content scale.
  Size getContentSize() const { return {width_ / contentScale_, height_ / contentScale_}; }
  const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
  // The file it came from, when it came from one.
  const std::string& getPath() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  // The backend's uploaded copy; it re-uploads when getVersion() moves on.
  void setBackendData(std::unique_ptr<BackendData> data) const { backendData_ = std::move(data); }
  BackendData* getBackendData() const { return backendData_.get(); }
  // Bumped when the pixels change, so the backend uploads again.
  std::uint64_t getVersion() const { return version_; }
  void replacePixels(std::vector<std::uint8_t> pixels);

private:
  Texture2D() = default;
  bool init(std::vector<std::uint8_t> pixels, int width, int height, float contentScale);

  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  float contentScale_ = 1.0f;
  std::string path_;
  std::uint64_t version_ = 1;
  mutable std::unique_ptr<BackendData> backendData_;
};

}  // namespace engine
