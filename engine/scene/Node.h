#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class RenderVisitor;
struct NodeTimer;
struct ActionSlot;

inline constexpr int kNoTag = -1;

// A scene-graph node: transform, tree, visibility, colour, and the node's own
// timers and actions, which die with it.
class Node : public RefCounted {
  public:
    static Ptr<Node> create();

    // Builds the node; false means the node could not be built and create() returns nothing.
    virtual bool init() { return true; }

    // --- transform -------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 position() const { return position_; }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }

    void setAnchorPoint(Vec2 a);
    Vec2 anchorPoint() const { return anchor_; }
    Vec2 anchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale; with unequal axes it is the horizontal one.
    float scale() const { return scaleX_; }

    // Degrees, clockwise.
    void setRotation(float degrees);
    float rotation() const { return rotation_; }

    virtual void setContentSize(Size s);
    Size contentSize() const { return size_; }

    // Frame-sized nodes (scenes, layers, menus) place their lower-left corner at the
    // position and turn and scale about the anchor.
    void setIgnoreAnchorForPosition(bool ignore);
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }

    // translate(position) · rotate · scale · translate(−anchor), or the frame-sized form.
    const Affine& nodeToParentTransform() const;
    Affine parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    // The content rectangle under the node-to-parent transform, in the parent's space.
    Rect boundingBox() const;
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

    // --- appearance ------------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // 0-255; not inherited by children.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    // Tint; not inherited by children.
    virtual void setColor(Color3 c) { color_ = c; }
    Color3 color() const { return color_; }

    // --- identity --------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    // The class name the runner and tests report for a node (screens override it).
    virtual std::string_view className() const { return "Node"; }

    // --- tree ------------------------------------------------------------------------
    void addChild(Node* child) {
        addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kNoTag);
    }
    void addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kNoTag); }
    void addChild(Node* child, int z, int tag);
    // cleanup stops the child's actions and timers (and its subtree's); without it they
    // only pause while the child is out of a running scene.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // A new z-order also gives the child a new arrival order.
    void reorderChild(Node* child, int z);
    void setZOrder(int z);
    int zOrder() const { return zOrder_; }
    uint64_t arrivalOrder() const { return arrival_; }

    Node* parent() const { return parent_; }
    // Children in draw order: z-order, then arrival order.
    const std::vector<Ptr<Node>>& children() const;
    size_t childCount() const { return children_.size(); }
    Node* childByTag(int tag) const;
    Node* childByName(std::string_view name) const;

    // --- drawing ---------------------------------------------------------------------
    // Appends what this node itself shows (nothing for a plain node); `world` maps its
    // content to target points. Children are drawn by the visitor.
    virtual void draw(RenderVisitor& /*visitor*/, const Affine& /*world*/) const {}
    // Called before the subtree is drawn; a clipping node pushes its scissor here (the
    // visitor pops it after the subtree).
    virtual void beginVisit(RenderVisitor& /*visitor*/, const Affine& /*world*/) const {}

    // --- life in a running scene ------------------------------------------------------
    bool isRunning() const { return running_; }
    // Called when the node joins / leaves a running scene; overrides call the base.
    virtual void onEnter();
    virtual void onExit();
    // Stops every action and timer of this node and its subtree.
    void cleanup();

    // --- actions ---------------------------------------------------------------------
    // Starts the action on this node at once; its first step comes on the next tick.
    Action* runAction(Ptr<Action> action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* actionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- timers ----------------------------------------------------------------------
    using TimerCallback = std::function<void(float dt)>;
    // Calls fn every `interval` seconds (0: every tick), `repeat` extra times after the
    // first (kRepeatForever for no end), the first call `delay` seconds from now (or one
    // interval from now when delay is 0). A key already scheduled is replaced.
    void schedule(std::string key, float interval, unsigned repeat, float delay, TimerCallback fn);
    void schedule(std::string key, float interval, TimerCallback fn) {
        schedule(std::move(key), interval, kRepeatForever, 0.0f, std::move(fn));
    }
    // Calls fn once, `delay` seconds from now; a delay of 0 fires on the next tick.
    void scheduleOnce(std::string key, float delay, TimerCallback fn);
    void unschedule(std::string_view key);
    void unscheduleAllTimers();
    bool isScheduled(std::string_view key) const;
    // Per-tick call of update(dt).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

  protected:
    Node();
    ~Node() override;

  private:
    friend class Scheduler;
    friend class ActionManager;

    void sortChildrenIfNeeded() const;
    void detachChild(size_t index, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255;
    Color3 color_;
    int tag_ = kNoTag;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    std::string name_;

    Node* parent_ = nullptr;
    mutable std::vector<Ptr<Node>> children_;
    mutable bool childrenUnsorted_ = false;

    mutable Affine toParent_;
    mutable bool transformDirty_ = true;

    // Owned by the Scheduler and the ActionManager, kept on the node so that they die with it.
    std::vector<std::unique_ptr<NodeTimer>> timers_;
    std::vector<ActionSlot> actions_;
    int timerListIndex_ = -1;
    int actionListIndex_ = -1;
    int timersLocked_ = 0;
    int actionsLocked_ = 0;
};

}  // namespace eng
