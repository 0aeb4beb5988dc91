/*
 * Flattens the running scene's node tree into a list of named pixel rectangles, and carries that
 * list to JSON and back. The window size and scale go into the layout first, because the Collector
 * works out its visible area from them. Its walk then numbers each visible node and hands it to
 * note(), which decides whether the node is a piece and measures it. Until finish() runs,
 * drawOrder holds only these walk numbers; finish() adds the truck and turns the numbers into
 * ranks.
 */
#include "app/ScreenLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "app/DesktopKeysHint.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "game/KestroGameManager.h"
#include "game/KestroUserInput.h"
#include "hud/HUDFeedback.h"
#include "hud/MinimapOutlineLayer.h"
#include "menus/FinishLineStats.h"
#include "menus/KestroMenu.h"
#include "menus/MenuGarage.h"
#include "menus/MenuSelectLevel.h"
#include "menus/MenuSelectLocation.h"
#include "menus/MenuStartScene.h"
#include "menus/OptionsNode.h"
#include "menus/SliderControl.h"
#include "menus/SoundMenuItem.h"
#include "vehicle/VehicleTruckPhysics.h"
#include "vehicle/VehicleTruckSprite.h"
#include "world/KestroGround.h"

namespace {

// Both pointers are to string literals, so entries can be copied freely and need no owner.
struct Known {
  const char* name;
  const char* kind;
};

// The pieces with a meaning of their own, found through the game's objects.
std::unordered_map<const engine::Node*, Known> knownPieces(const KestroGameManager& manager) {
  std::unordered_map<const engine::Node*, Known> known;
  // Null nodes are skipped, so callers pass on whatever a getter returns. A node added twice keeps
  // the later name and kind.
  auto add = [&](const engine::Node* node, const char* name, const char* kind) {
    if (node) known[node] = {name, kind};
  };
  // The start light is the race's signal: nothing may hide it while the lights run.
  if (KestroGround* ground = const_cast<KestroGameManager&>(manager).getKestroGround())
    add(ground->getStartLightAssembly(), "startLight", "signal");
  // Only direct children of the scene are searched for the hint, and its panel is listed rather
  // than the hint node itself.
  if (const engine::Scene* scene = engine::Director::getInstance().getRunningScene())
    for (const auto& child : scene->getChildren())
      if (const auto* hint = dynamic_cast<const DesktopKeysHint*>(child.get()))
        add(hint->getPanel(), "keysHint", "panel");
  KestroUserInput* input = const_cast<KestroGameManager&>(manager).getKestroUserInput();
  // Without the input object the start light and the keys hint are still reported.
  if (!input) return known;
  if (HUDFeedback* hud = input->getHudFeedback()) {
    add(hud->getGpsMap(), "minimap", "panel");
    if (hud->getGpsMap()) add(hud->getGpsMap()->getOutlineLayer(), "mapOutline", "panel");
    add(hud->getVehicleRaceStatsDisplay(), "raceStats", "panel");
    add(hud->getVehicleSelectionStatsDisplay(), "truckPanel", "panel");
    add(hud->getBankSprite(), "bank", "panel");
    add(hud->getCheerleaderSprite(), "cheerleader", "figure");
    add(hud->getGasPadSprite(), "gasPad", "pad");
    add(hud->getBrakePadSprite(), "brakePad", "pad");
    add(hud->getRotateLeftPadSprite(), "rotateLeftPad", "pad");
    add(hud->getRotateRightPadSprite(), "rotateRightPad", "pad");
    add(hud->getTiltSprite(), "tiltHint", "panel");
    if (hud->getRaceTimer()) add(hud->getRaceTimer()->getRaceTimerAtlas(), "raceTimer", "label");
    if (hud->getGpsMap()) add(hud->getGpsMap()->getSpeedLabel(), "speed", "label");
  }
  add(input->getTitleSprite(), "title", "panel");
  add(input->getTipPanel(), "tipPanel", "panel");
  if (OptionsNode* options = input->getOptionsNode()) {
    add(options->getPanel(), "optionsPanel", "panel");
    add(options->getVolumeSlider(), "volumeSlider", "slider");
    add(options->getSensitivitySlider(), "sensitivitySlider", "slider");
  }
  if (KestroMenu* menu = input->getKestroMenu()) {
    // Only on their own screen: the chosen picture then stays as the levels' backdrop, far larger
    // than the window, its frame out of sight.
    const bool levelsShown = menu->getSelectLevelMenu() && menu->getSelectLevelMenu()->getIsActive();
    // The frame is a tagged child of the location's button, so note() meets it while inside a
    // button and lists it through its known entry.
    if (MenuSelectLocation* locations = menu->getSelectLocationMenu(); locations && !levelsShown)
      for (const char* name : {"m1", "m2", "m3"})
        if (engine::Node* button = SoundMenuItem::getNode(name, locations->getButtons()))
          add(button->getChildByTag(MenuSelectLocation::kFrameTag), "locationFrame", "panel");
    add(menu->getFinishLineStats(), "resultsPanel", "panel");
    if (MenuStartScene* start = menu->getStartScene())
      if (MenuLocalRecords* records = start->getLocalRecords()) add(records->getPanel(), "recordsPanel", "panel");
    if (MenuGarage* garage = menu->getGarageMenu())
      add(SoundMenuItem::getNode("upgradeRequirementPanelKey", garage->getButtons()), "lockPanel", "panel");
  }
  return known;
}

// Keeps an item's name on one line, and lets note() test a label for blankness by looking for
// spaces alone.
std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

class Collector {
public:
  // The visible area is in pixels, so 800x600 points at scale 2 give 1600x1200. The layout is held
  // by reference and must outlive the collector.
  Collector(const KestroGameManager& manager, ScreenLayout& layout)
      : known_(knownPieces(manager)),
        layout_(layout),
        window_(0, 0, layout.window.width * layout.scale, layout.window.height * layout.scale) {
    if (VehicleTruckPhysics* truck = const_cast<KestroGameManager&>(manager).getPlayersCharacter())
      if (VehicleTruckSprite* sprites = truck->getVehicleSprites())
        truckParts_ = {sprites->getVehicleSprite(), sprites->getFrontWheelSprite(), sprites->getRearWheelSprite()};
  }

  // Walks in drawing order: children below zero, the node, then the rest.
  void visit(const engine::Node* node, float batchZ, bool inBatch, bool inButton) {
    // A hidden node hides its whole subtree: neither it nor its children get a walk number.
    if (!node || !node->isVisible()) return;
    const bool batch = dynamic_cast<const engine::SpriteBatchNode*>(node) != nullptr;
    // Children of a sprite batch are drawn with the batch, so they are sorted by the batch's
    // global z and their own is ignored. With the batch at 5 and a child at 0, the child counts as
    // 5.
    const float z = inBatch ? batchZ : node->getGlobalZOrder();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Stops at the first child that isn't below zero, so the children must already be sorted by
    // local z.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
      visit(children[i].get(), batch ? node->getGlobalZOrder() : batchZ, inBatch || batch, inButton);
    // The node gets its number after its children below zero and before the others, which places
    // it above the first and below the second when their global z is equal.
    const bool button = note(node, z, inButton);
    for (; i < children.size(); ++i)
      visit(children[i].get(), batch ? node->getGlobalZOrder() : batchZ, inBatch || batch, inButton || button);
  }

  void finish() {
    // The truck goes in before the ranks are handed out, so its walk number is translated with the
    // others.
    if (truckSeen_) layout_.items.push_back(truck_);
    // The drawing order: the global z first, then the order of the walk.
    std::stable_sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Turns the sorted list round into a table from walk number to rank. If walks 0, 1 and 2 have
    // z 0, 5 and 0, the sorted walks are 0, 2, 1, so the item with walk 1 gets drawOrder 2 and the
    // one with walk 2 gets 1. Nodes that are no pieces take ranks too, so the items' numbers may
    // have gaps.
    std::vector<int> rank(order_.size());
    for (std::size_t r = 0; r < order_.size(); ++r)
      rank[static_cast<std::size_t>(order_[r].second)] = static_cast<int>(r);
    for (ScreenLayoutItem& item : layout_.items)
      if (item.drawOrder >= 0 && static_cast<std::size_t>(item.drawOrder) < rank.size())
        item.drawOrder = rank[static_cast<std::size_t>(item.drawOrder)];
  }

private:
  // All four corners are transformed, because under a rotation or a mirroring any of them may be
  // the outermost. The result is the upright box around the turned node.
  engine::Rect pixelRect(const engine::Node* node) const {
    const engine::Size size = node->getContentSize();
    const engine::AffineTransform world = node->getNodeToWorldTransform();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{size.width, 0}, engine::Vec2{0, size.height},
                                      engine::Vec2{size.width, size.height}}) {
      const engine::Vec2 p = world.apply(corner);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return toPixels(minX, minY, maxX, maxY);
  }

  // The label must have at least one glyph; without any the limits would stay infinite. Both
  // callers test for that first.
  engine::Rect inkRect(const engine::Label& label) const {
    const engine::AffineTransform world = label.getNodeToWorldTransform();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const engine::Label::GlyphQuad& glyph : label.getGlyphQuads()) {
      for (const engine::QuadVertex* v : {&glyph.quad.bl, &glyph.quad.br, &glyph.quad.tl, &glyph.quad.tr}) {
        const engine::Vec2 p = world.apply(v->position);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
    }
    return toPixels(minX, minY, maxX, maxY);
  }
  // One rectangle per line of a text of several lines, from the top.
  std::vector<engine::Rect> lineRects(const engine::Label& label) const {
    std::vector<engine::Rect> lines;
    // For a single line the item's own rectangle already says everything, so the list stays empty.
    if (label.getLineCount() < 2) return lines;
    const engine::AffineTransform world = label.getNodeToWorldTransform();
    // Each line's box is minX, minY, maxX, maxY and starts inside out, so its first glyph sets all
    // four. A line without glyphs stays inside out and is dropped below, which means the result
    // can be shorter than the line count.
    std::vector<std::array<float, 4>> box(label.getLineCount(), {INFINITY, INFINITY, -INFINITY, -INFINITY});
    for (const engine::Label::GlyphQuad& glyph : label.getGlyphQuads()) {
      auto& b = box[static_cast<std::size_t>(glyph.line)];
      for (const engine::QuadVertex* v : {&glyph.quad.bl, &glyph.quad.br, &glyph.quad.tl, &glyph.quad.tr}) {
        const engine::Vec2 p = world.apply(v->position);
        b[0] = std::min(b[0], p.x), b[1] = std::min(b[1], p.y), b[2] = std::max(b[2], p.x), b[3] = std::max(b[3], p.y);
      }
    }
    for (const auto& b : box)
      if (b[0] <= b[2]) lines.push_back(toPixels(b[0], b[1], b[2], b[3]));
    return lines;
  }
  // Measures the outline by its points, since what is drawn follows them and not the node's
  // content size.
  engine::Rect linesRect(const MinimapOutlineLayer& lines) const {
    const engine::AffineTransform world = lines.getNodeToWorldTransform();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < lines.getCount(); ++i) {
      const engine::Vec2 p = world.apply({lines.getVertices()[i].x, lines.getVertices()[i].y});
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return lines.getCount() ? toPixels(minX, minY, maxX, maxY) : engine::Rect{};
  }
  // The scene's y grows upwards and the layout's downwards, so the top edge comes from maxY. In a
  // window 600 points high at scale 2, x 10 to 110 and y 500 to 580 become left 20, top 40, width
  // 200 and height 160.
  engine::Rect toPixels(float minX, float minY, float maxX, float maxY) const {
    const float s = layout_.scale, h = layout_.window.height;
    return {minX * s, (h - maxY) * s, (maxX - minX) * s, (maxY - minY) * s};
  }

  // A piece partly inside the window counts and keeps its full rectangle; one without width or
  // height does not.
  bool onScreen(const engine::Rect& r) const {
    return r.size.width > 0 && r.size.height > 0 && r.intersectsRect(window_);
  }

  // Adds the node when it is a piece; true when it is a button (its own pictures and title are
  // part of it, not pieces of their own).
  bool note(const engine::Node* node, float z, bool inButton) {
    // The walk number equals the entry's index in order_, which finish() relies on. It is taken
    // before any test, so nodes that turn out to be no piece are numbered as well.
    const int walk = static_cast<int>(order_.size());
    order_.emplace_back(z, walk);
    if (inButton) {
      // A button's own texts are part of it, but must not run into each other; a frame drawn
      // round it is a piece of its own.
      if (const auto* label = dynamic_cast<const engine::Label*>(node);
          label && !label->getGlyphQuads().empty() &&
          label->getString().find_first_not_of(" \n") != std::string::npos) {
        const engine::Rect r = inkRect(*label);
        if (onScreen(r))
          layout_.items.push_back({oneLine(label->getString()), "buttonText", r, walk, false, lineRects(*label)});
      } else if (auto found = known_.find(node); found != known_.end()) {
        const engine::Rect r = pixelRect(node);
        if (onScreen(r)) layout_.items.push_back({found->second.name, found->second.kind, r, walk, true, {}});
      }
      // False here doesn't end the button: visit() combines it with its own inButton, so deeper
      // nodes still count as inside.
      return false;
    }
    // Body and wheels become one item. Parts off the screen add nothing to its box.
    if (std::find(truckParts_.begin(), truckParts_.end(), node) != truckParts_.end()) {
      const engine::Rect r = pixelRect(node);
      if (!onScreen(r)) return false;
      truck_.rect = truckSeen_ ? truck_.rect.unionWithRect(r) : r;
      // The topmost part stands for the whole truck: parts with walks 12, 14 and 15 give 15.
      truck_.drawOrder = truckSeen_ ? std::max(truck_.drawOrder, walk) : walk;
      truckSeen_ = true;
      return false;
    }
    ScreenLayoutItem item;
    bool button = false;
    // The known pieces come before the type tests, so a known node that is also a label or a
    // button keeps its given name and kind. It then doesn't count as a button, and its children
    // are looked at for themselves.
    if (auto found = known_.find(node); found != known_.end()) {
      item.name = found->second.name;
      item.kind = found->second.kind;
    } else if (const auto* b = dynamic_cast<const SoundMenuItem*>(node)) {
      item.name = b->getButtonName();
      item.kind = "button";
      item.enabled = b->isEnabled() && b->getTouchEnabled();
      button = true;
    } else if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
      item.name = oneLine(label->getString());
      item.kind = "label";
    } else if (const auto* atlas = dynamic_cast<const engine::LabelAtlas*>(node)) {
      item.name = oneLine(atlas->getString());
      item.kind = "label";
    } else {
      // The node itself is not listed, but visit() still goes on to its children.
      return false;
    }
    if (item.kind == "label" && item.name.find_first_not_of(' ') == std::string::npos) return button;
    item.rect = pixelRect(node);
    // Replaces the box just taken from the content size, which says nothing about where the lines
    // run.
    if (const auto* lines = dynamic_cast<const MinimapOutlineLayer*>(node)) item.rect = linesRect(*lines);
    // A text's ink, not its line boxes: two lines of a title may share a line box's padding.
    if (const auto* label = dynamic_cast<const engine::Label*>(node); label && !label->getGlyphQuads().empty()) {
      item.rect = inkRect(*label);
      item.lines = lineRects(*label);
    }
    // A button outside the window is not listed but is still reported as one, so that its texts
    // aren't taken for free-standing labels.
    if (!onScreen(item.rect)) return button;
    item.drawOrder = walk;
    layout_.items.push_back(std::move(item));
    return button;
  }

  std::unordered_map<const engine::Node*, Known> known_;
  ScreenLayout& layout_;
  engine::Rect window_;
  // Stays empty when there is no truck; then no node matches and no truck item is made.
  std::vector<const engine::Node*> truckParts_;
  ScreenLayoutItem truck_{"player", "truck", {}, 0, false, {}};
  bool truckSeen_ = false;
  // Global z and walk number of each visited visible node, in walk order until finish() sorts it.
  std::vector<std::pair<float, int>> order_;
};

}  // namespace

ScreenLayout collectScreenLayout(const KestroGameManager& manager, const std::string& name) {
  ScreenLayout layout;
  layout.name = name;
  engine::Director& director = engine::Director::getInstance();
  layout.window = director.getWinSize();
  layout.scale = director.getContentScaleFactor();
  Collector collector(manager, layout);
  // With no running scene the walk ends at once and the layout has no items.
  collector.visit(director.getRunningScene(), 0.0f, false, false);
  collector.finish();
  return layout;
}

nlohmann::json screenLayoutToJson(const ScreenLayout& layout) {
  nlohmann::json items = nlohmann::json::array();
  // Rectangles are kept to a tenth of a pixel, so 12.34 is written as 12.3. A layout read back can
  // differ from the collected one by that much.
  auto rounded = [](float v) { return std::round(v * 10.0f) / 10.0f; };
  for (const ScreenLayoutItem& item : layout.items) {
    nlohmann::json entry = {{"name", item.name},
                            {"kind", item.kind},
                            {"rect",
                             {rounded(item.rect.origin.x), rounded(item.rect.origin.y), rounded(item.rect.size.width),
                              rounded(item.rect.size.height)}},
                            {"drawOrder", item.drawOrder}};
    // Written for buttons alone. Other kinds read back as enabled, which changes nothing for
    // interactive(), as it looks at the flag only for buttons.
    if (item.kind == "button") entry["enabled"] = item.enabled;
    if (!item.lines.empty()) {
      nlohmann::json lines = nlohmann::json::array();
      for (const engine::Rect& r : item.lines)
        lines.push_back({rounded(r.origin.x), rounded(r.origin.y), rounded(r.size.width), rounded(r.size.height)});
      entry["lines"] = std::move(lines);
    }
    items.push_back(std::move(entry));
  }
  return {{"name", layout.name},
          {"window", {layout.window.width, layout.window.height}},
          {"scale", layout.scale},
          {"items", items}};
}

// The at() calls throw when a field is absent, so name, window, scale, items and each item's name,
// kind and rect are required. An item's drawOrder, enabled and lines may be left out.
ScreenLayout screenLayoutFromJson(const nlohmann::json& json) {
  ScreenLayout layout;
  layout.name = json.at("name").get<std::string>();
  layout.window = {json.at("window").at(0).get<float>(), json.at("window").at(1).get<float>()};
  layout.scale = json.at("scale").get<float>();
  const auto rect = [](const nlohmann::json& r) {
    return engine::Rect{r.at(0).get<float>(), r.at(1).get<float>(), r.at(2).get<float>(), r.at(3).get<float>()};
  };
  for (const nlohmann::json& item : json.at("items")) {
    std::vector<engine::Rect> lines;
    if (item.contains("lines"))
      for (const nlohmann::json& r : item.at("lines")) lines.push_back(rect(r));
    layout.items.push_back({item.at("name").get<std::string>(), item.at("kind").get<std::string>(),
                            rect(item.at("rect")), item.value("drawOrder", 0), item.value("enabled", true),
                            std::move(lines)});
  }
  return layout;
}
