/*
 * Loads sprite sheets described by property lists and keeps their frames by name. The one-argument
 * loader works out the texture path, the two-argument one loads the texture, and
 * addSpriteFramesWithDictionary reads each entry as a RawFrame in pixels, converts it to points
 * and registers it through addSpriteFrame. While a file loads, loadingNames_ makes addSpriteFrame
 * record the names, which lets removeSpriteFramesFromFile take out that file's frames later.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/platform/PlistReader.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

// Reads exactly `count` numbers from texts such as "{{1,2},{3,4}}" or "{5,6}".
bool parseNumbers(const std::string& text, float* out, int count) {
  // Braces, commas and blanks are plain separators and nesting is not checked, so "{{1,2},{3,4}}"
  // simply yields 1, 2, 3, 4. Empty text yields no numbers and fails for a positive count.
  int found = 0;
  const char* p = text.c_str();
  while (*p) {
    // strchr also finds the terminating zero, so the loop condition must rule it out first or p
    // would run past the end.
    if (std::strchr("{}, \t\n", *p)) {
      ++p;
      continue;
    }
    char* end = nullptr;
    const float value = std::strtof(p, &end);
    // Fails on text that is no number and on a surplus number, before anything is written beyond
    // out[count - 1]. Earlier entries may already be filled by then.
    if (end == p || found == count) return false;
    out[found++] = value;
    p = end;
  }
  return found == count;
}

// Keeps the slash so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and
// "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One entry in the file's pixel units, before the division by the content scale.
struct RawFrame {
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
  std::vector<std::string> aliases;
};

// Parses into a local array, so out is untouched unless all four numbers were read.
bool readRect(const Dictionary* d, const char* key, Rect& out) {
  float n[4];
  if (!parseNumbers(PlistReader::stringFor(d, key), n, 4)) return false;
  out = Rect(n[0], n[1], n[2], n[3]);
  return true;
}

bool readPair(const Dictionary* d, const char* key, float& a, float& b) {
  float n[2];
  if (!parseNumbers(PlistReader::stringFor(d, key), n, 2)) return false;
  a = n[0];
  b = n[1];
  return true;
}

// The frame in pixels, as the file states it; false names the first unusable key.
bool readFrame(const Dictionary* d, int format, RawFrame& out, const char*& badKey) {
  switch (format) {
    // Format 0 keeps each number under its own key, has no rotation and cannot fail here.
    case 0: {
      out.rect =
          Rect(static_cast<float>(PlistReader::numberFor(d, "x")), static_cast<float>(PlistReader::numberFor(d, "y")),
               static_cast<float>(PlistReader::numberFor(d, "width")),
               static_cast<float>(PlistReader::numberFor(d, "height")));
      out.offset = {static_cast<float>(PlistReader::numberFor(d, "offsetX")),
                    static_cast<float>(PlistReader::numberFor(d, "offsetY"))};
      const float ow = static_cast<float>(PlistReader::numberFor(d, "originalWidth"));
      const float oh = static_cast<float>(PlistReader::numberFor(d, "originalHeight"));
      // Only the magnitude of the original size counts: -64 is taken as 64.
      out.originalSize = {std::abs(ow), std::abs(oh)};
      return true;
    }
    case 1:
    case 2: {
      // Each call sets badKey to the key it is about to read, so a failure here reports this one.
      // Only the rectangle is required: a missing offset becomes zero and a missing source size
      // becomes the rectangle's size.
      if (!readRect(d, badKey = "frame", out.rect)) return false;
      // Format 1 shares this branch but ignores any rotation flag.
      out.rotated = format == 2 && PlistReader::boolFor(d, "rotated");
      if (!readPair(d, badKey = "offset", out.offset.x, out.offset.y)) out.offset = {};
      if (!readPair(d, badKey = "sourceSize", out.originalSize.width, out.originalSize.height))
        out.originalSize = out.rect.size;
      return true;
    }
    // Format 3 follows the same rules under other key names and adds aliases, further names for
    // the same frame; entries that are not strings are ignored.
    case 3: {
      if (!readRect(d, badKey = "textureRect", out.rect)) return false;
      out.rotated = PlistReader::boolFor(d, "textureRotated");
      if (!readPair(d, badKey = "spriteOffset", out.offset.x, out.offset.y)) out.offset = {};
      if (!readPair(d, badKey = "spriteSourceSize", out.originalSize.width, out.originalSize.height))
        out.originalSize = out.rect.size;
      if (const auto* aliases = d->objectForKeyAs<Array>("aliases")) {
        for (const auto& alias : *aliases)
          if (const auto* name = dynamic_cast<const String*>(alias.get())) out.aliases.push_back(name->getString());
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache instance;
  return instance;
}

// Reads the list only to find its texture; the other overload then reads it again. For
// "ui/menu.plist", a texture name "a.png" in the metadata gives "ui/a.png", and no name gives
// "ui/menu.png".
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  Dictionary* dict = PlistReader::dictionaryWithContentsOfFile(plist);
  if (!dict) return false;
  std::string texturePath;
  if (const auto* metadata = dict->objectForKeyAs<Dictionary>("metadata")) {
    texturePath = PlistReader::stringFor(metadata, "textureFileName");
    if (texturePath.empty()) texturePath = PlistReader::stringFor(metadata, "realTextureFileName");
  }
  if (texturePath.empty()) {
    const auto dot = plist.find_last_of('.');
    texturePath = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
  } else {
    texturePath = directoryOf(plist) + texturePath;
  }
  return addSpriteFramesWithFile(plist, texturePath);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
  // The list's path alone decides this, so a different texture passed for a loaded list is
  // ignored.
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  Dictionary* dict = PlistReader::dictionaryWithContentsOfFile(plist);
  if (!dict) return false;
  Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
  if (!texture) {
    logError("SpriteFrameCache: %s: texture %s could not be loaded", plist.c_str(), textureFile.c_str());
    return false;
  }
  std::vector<std::string> names;
  // The pointer refers to a local vector and must be reset before that vector is moved or
  // destroyed; otherwise a later addSpriteFrame would write through it.
  loadingNames_ = &names;
  const bool ok = addSpriteFramesWithDictionary(dict, texture, plist);
  loadingNames_ = nullptr;
  // Recorded only on success. A failed call has registered no frames, since both failing returns
  // come before the loop that adds them.
  if (ok) files_[plist] = LoadedFile{texture, std::move(names)};
  return ok;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const Dictionary* dict, Texture2D* texture,
                                                     const std::string& sourceName) {
  const auto* frames = dict ? dict->objectForKeyAs<Dictionary>("frames") : nullptr;
  if (!frames) {
    logError("SpriteFrameCache: %s has no \"frames\" dictionary", sourceName.c_str());
    return false;
  }
  double formatNumber = 0;
  if (const auto* metadata = dict->objectForKeyAs<Dictionary>("metadata"))
    formatNumber = PlistReader::numberFor(metadata, "format", 0);
  // Compared as a double before the cast, so 2.5 is rejected instead of being cut to 2. A list
  // without metadata counts as format 0.
  if (formatNumber != 0 && formatNumber != 1 && formatNumber != 2 && formatNumber != 3) {
    logError("SpriteFrameCache: %s has unsupported format %g", sourceName.c_str(), formatNumber);
    return false;
  }
  const int format = static_cast<int>(formatNumber);

  // Files give pixels; frames are in points.
  const float scale = texture->getContentScale();
  for (const auto& [name, object] : *frames) {
    const auto* frameDict = dynamic_cast<const Dictionary*>(object.get());
    RawFrame raw;
    // This initial value is what gets logged when the entry is not a dictionary at all.
    const char* badKey = "frame";
    if (!frameDict || !readFrame(frameDict, format, raw, badKey)) {
      logError("SpriteFrameCache: %s: frame %s has an unusable \"%s\", skipped", sourceName.c_str(), name.c_str(),
               badKey);
      // One bad entry costs only that frame; the rest still load and the result stays true.
      continue;
    }
    // At a content scale of 2, a picture of 64x32 pixels becomes a frame of 32x16 points.
    const Rect rect(raw.rect.origin / scale, raw.rect.size / scale);
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, rect, raw.rotated, raw.offset / scale, raw.originalSize / scale);
    if (!frame) continue;
    addSpriteFrame(frame, name);
    // Aliases point to the same frame object as the main name.
    for (const std::string& alias : raw.aliases) addSpriteFrame(frame, alias);
  }
  return true;
}

// A name already in use is taken over by the new frame. Outside a file load the name goes on no
// file's list, so removeSpriteFramesFromFile does not look for it.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  frames_[name] = frame;
  if (loadingNames_) loadingNames_->push_back(name);
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

// Warns when the name is unknown, whereas findSpriteFrame returns null silently.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  SpriteFrame* frame = findSpriteFrame(name);
  if (!frame) logWarning("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
  return frame;
}

// A file's list may still hold the name afterwards, which is why removeSpriteFramesFromFile looks
// each one up before erasing.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto file = files_.find(plist);
  if (file == files_.end()) return;
  for (const std::string& name : file->second.names) {
    auto it = frames_.find(name);
    // A frame re-registered by another sheet since is not this file's to remove.
    if (it != frames_.end() && it->second->getTexture() == file->second.texture) frames_.erase(it);
  }
  // The entry goes last because the loop reads its names and texture.
  files_.erase(file);
}

void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
  files_.clear();
}

}  // namespace engine
