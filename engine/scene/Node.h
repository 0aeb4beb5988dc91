#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class Action;
class Renderer;
class Sprite;

// The scene graph's element: a transform, a colour, children, actions and schedules.
// Rotation is in degrees clockwise; z-order is stable among equal values.
class Node : public Ref {
public:
  static Node* create();
  ~Node() override;

  virtual bool init() { return true; }

  // Transform.
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
  void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
  // Normalised: (0,0) lower left, (1,1) upper right of the content size.
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
  }
  // Layers and scenes place their origin, not their anchor, at the position.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  virtual void setScale(float scale);
  void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // The x scale; use getScaleX/getScaleY when they differ.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setRotation(float degreesClockwise);
  float getRotation() const { return rotation_; }
  virtual void setSkewX(float degrees);
  virtual void setSkewY(float degrees);
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }

  // Parent space <- node space.
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
  // The content rectangle in the parent's space.
  Rect getBoundingBox() const;

  // Appearance.
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(std::uint8_t opacity);
  std::uint8_t getOpacity() const { return realOpacity_; }
  std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return realColor_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  // When on, children show this node's displayed opacity/colour multiplied into their own.
  void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);

  // Identity.
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

  // Hierarchy.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // In drawing order once sorted; sortAllChildren() sorts now.
  const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // Cleanup stops the child's actions and schedules and removes its event listeners.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  virtual void reorderChild(Node* child, int localZOrder);
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  // Orders draw commands across the whole scene; 0 keeps scene order.
  void setGlobalZOrder(float z) { globalZOrder_ = z; }
  float getGlobalZOrder() const { return globalZOrder_; }
  virtual void sortAllChildren();

  // Life cycle: onEnter when the node joins a running scene, onExit when it leaves.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish() {}
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Stops actions and schedules and removes event listeners, here and below.
  virtual void cleanup();

  // Drawing: visit walks children in z order around this node's own draw().
  virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
  virtual void draw(Renderer& renderer, const AffineTransform& transform) {}
  // This node as a sprite, or null: batch nodes ask it of every node they draw, every frame.
  virtual Sprite* asSprite() { return nullptr; }
  // The transform used by the most recent visit (world space).
  const AffineTransform& getLastVisitTransform() const { return lastVisitTransform_; }
  // Bumped whenever this node's own transform changes; subclasses cache on it.
  std::uint32_t getTransformVersion() const { return transformVersion_; }

  // Actions (run through the director's action manager).
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // Schedules (through the director's scheduler). Keys name callbacks per node.
  using ScheduleCallback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt) {}
  void schedule(ScheduleCallback callback, const std::string& key) { schedule(std::move(callback), 0.0f, key); }
  void schedule(ScheduleCallback callback, float interval, const std::string& key);
  // Fires after delay, then every interval, repeat more times (kRepeatForever for ever).
  void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
  void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  // Pauses or resumes this node's schedules, actions and event listeners.
  virtual void pause();
  virtual void resume();

protected:
  Node();
  // Called when a child's z or arrival changes its place.
  void markChildrenUnsorted() { reorderChildDirty_ = true; }
  void markTransformDirty();
  // Detaches without touching the parent's list.
  void detachChild(Node* child, bool cleanup);
  void insertChild(Node* child, int localZOrder);

private:
  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
  float rotation_ = 0.0f;
  float skewX_ = 0.0f, skewY_ = 0.0f;
  bool ignoreAnchorPointForPosition_ = false;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;
  std::uint32_t transformVersion_ = 0;
  AffineTransform lastVisitTransform_;

  bool visible_ = true;
  std::uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
  Color3B realColor_, displayedColor_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;

  int tag_ = -1;
  std::string name_;
  void* userData_ = nullptr;

  Node* parent_ = nullptr;
  std::vector<RefPtr<Node>> children_;
  int localZOrder_ = 0;
  std::uint64_t orderOfArrival_ = 0;
  float globalZOrder_ = 0.0f;
  bool reorderChildDirty_ = false;
  bool running_ = false;
};

}  // namespace engine
