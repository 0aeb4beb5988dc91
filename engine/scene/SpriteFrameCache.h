#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Dictionary;

// Sprite frames by name, loaded from frame-list property lists ("frames" + "metadata", formats
// 0 to 3 of the usual texture-packer output) together with their texture.
class SpriteFrameCache final {
public:
  static SpriteFrameCache& getInstance();

  // Loads once per file; the texture is "metadata"/"textureFileName" beside the list, or the
  // list's own name with ".png". False with a log line when the list or texture is unusable.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
  bool addSpriteFramesWithDictionary(const Dictionary* dictionary, Texture2D* texture, const std::string& sourceName);
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const { return files_.count(plist) != 0; }

  // Null, with a log line, when no frame has the name.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  // Null without logging.
  SpriteFrame* findSpriteFrame(const std::string& name) const;

  void removeSpriteFrameByName(const std::string& name);
  // Removes the frames that file brought (those not replaced since).
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFrames();
  std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
  SpriteFrameCache() = default;
  std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
  struct LoadedFile {
    const Texture2D* texture = nullptr;
    std::vector<std::string> names;
  };
  std::unordered_map<std::string, LoadedFile> files_;
  std::vector<std::string>* loadingNames_ = nullptr;
};

}  // namespace engine
