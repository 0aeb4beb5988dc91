/*
 * Keeps textures alive in a map from key to counted reference. addImage stores under the resolved
 * path that keyFor gives, while addTexture stores the key as given, so lookup and removal by name
 * try the name itself first and the resolved path second. A texture removed here lives on while
 * something else holds it.
 */
#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
  static TextureCache instance;
  return instance;
}

std::string TextureCache::keyFor(const std::string& filename) const {
  std::string full = FileUtils::getInstance().fullPathForFilename(filename);
  return full.empty() ? filename : full;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
  if (filename.empty()) {
    logError("TextureCache: empty picture name");
    return nullptr;
  }
  const std::string key = keyFor(filename);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();

  // Only the header now: the pixels are decoded when something first draws them.
  int width = 0, height = 0;
  // A failure returns before anything is cached, so the next request for the file tries again.
  if (!Image::readFileSize(key, width, height)) return nullptr;
  Texture2D* texture = Texture2D::createWithFile(key, width, height, Director::getInstance().getContentScaleFactor());
  if (!texture) return nullptr;
  if (decodesAhead_) texture->prefetchPixels();
  textures_.emplace(key, texture);
  return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
  if (!texture) return;
  textures_[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& filename) const {
  if (auto it = textures_.find(filename); it != textures_.end()) return it->second.get();
  if (auto it = textures_.find(keyFor(filename)); it != textures_.end()) return it->second.get();
  return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
  // The whole map is walked because addTexture can put one texture under several keys.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.get() == texture)
      it = textures_.erase(it);
    else
      ++it;
  }
}

void TextureCache::removeTextureForKey(const std::string& filename) {
  if (textures_.erase(filename) == 0) textures_.erase(keyFor(filename));
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the map's own reference. erase returns the next iterator, so the walk goes
    // on after a removal.
    if (it->second->getReferenceCount() == 1)
      it = textures_.erase(it);
    else
      ++it;
  }
}

}  // namespace engine
