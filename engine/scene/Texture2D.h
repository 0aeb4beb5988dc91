#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Size.h"

namespace engine {

class Image;

// RGBA pixels (straight alpha, top row first) and their size in points.
// The GPU copy belongs to the backend: it uploads on first use and hangs its handle here,
// so headless runs never touch a GPU. A texture from a file knows its size from the header and
// decodes its pixels only when they are first asked for (headless runs never ask), and may drop
// them again once the GPU has its copy: the file gives them back.
class Texture2D final : public Ref {
public:
  struct BackendData {
    virtual ~BackendData() = default;
  };

  // contentScale: pixels per point (the display's content scale factor at load).
  static Texture2D* createWithImage(const Image& image, float contentScale = 1.0f);
  static Texture2D* createWithRGBA(std::vector<std::uint8_t> pixels, int width, int height, float contentScale = 1.0f);
  // A picture file of the given pixel size (read from its header), decoded on demand.
  static Texture2D* createWithFile(const std::string& path, int width, int height, float contentScale = 1.0f);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  float getContentScale() const { return contentScale_; }
  // Pixels divided by the content scale.
  Size getContentSize() const { return {width_ / contentScale_, height_ / contentScale_}; }
  // The pixels, decoded from the file first when they are not in memory. A file that no longer
  // decodes to its size gives transparent pixels and one log line.
  const std::vector<std::uint8_t>& getPixels() const;
  bool hasPixelsInMemory() const { return !pixels_.empty(); }
  // Starts decoding on a worker thread, so that the getPixels() that follows waits less.
  void prefetchPixels() const;
  // Drops the pixels from memory when the file can give them again.
  void releasePixels() const;
  bool canReloadPixels() const { return !sourceFile_.empty(); }
  // The file it came from, when it came from one.
  const std::string& getPath() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  // The backend's uploaded copy; it re-uploads when getVersion() moves on.
  void setBackendData(std::unique_ptr<BackendData> data) const { backendData_ = std::move(data); }
  BackendData* getBackendData() const { return backendData_.get(); }
  // Bumped when the pixels change, so the backend uploads again.
  std::uint64_t getVersion() const { return version_; }
  // The texture keeps these pixels from now on instead of its file's.
  void replacePixels(std::vector<std::uint8_t> pixels);

  ~Texture2D() override;

private:
  struct PendingDecode;
  Texture2D() = default;
  bool init(std::vector<std::uint8_t> pixels, int width, int height, float contentScale);
  // Keeps the decoded pixels, or transparent ones after logging `error`.
  void takeDecoded(Image& image, std::string error) const;

  mutable std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  float contentScale_ = 1.0f;
  std::string path_;
  // Where the pixels come from when they are not in memory; empty for pixels made in memory.
  mutable std::string sourceFile_;
  mutable std::unique_ptr<PendingDecode> pending_;
  std::uint64_t version_ = 1;
  mutable std::unique_ptr<BackendData> backendData_;
};

}  // namespace engine
