#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// One texture per picture file, kept until it is removed; the file's pixels are decoded when
// first drawn.
class TextureCache final {
public:
  static TextureCache& getInstance();

  // The texture of a resource file (cached under its full path), or null with a log line.
  Texture2D* addImage(const std::string& filename);
  // Registers a texture made in memory under a key of the caller's choosing.
  void addTexture(const std::string& key, Texture2D* texture);
  Texture2D* getTextureForKey(const std::string& filename) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& filename);
  // Drops textures nothing else holds.
  void removeUnusedTextures();
  void removeAllTextures() { textures_.clear(); }
  std::size_t getTextureCount() const { return textures_.size(); }
  // When something will draw (a GPU backend), new pictures start decoding on worker threads as
  // they are added, while the game goes on loading; off, they wait until first drawn.
  void setDecodesAhead(bool ahead) { decodesAhead_ = ahead; }
  bool getDecodesAhead() const { return decodesAhead_; }

private:
  TextureCache() = default;
  std::string keyFor(const std::string& filename) const;
  std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
  bool decodesAhead_ = false;
};

}  // namespace engine
