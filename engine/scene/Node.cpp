/*
 * Implements the scene tree: cached transforms, child ownership and order, entering and leaving a
 * running scene, and the node's side of actions and timers. A parent owns its children through
 * Ptr, while parent_ is a plain back pointer that is cleared when the link ends. Setters and tree
 * edits only mark the matrix or the child order as stale, and the next read brings it up to date.
 * Actions and timers are stored on the node but added and removed through the engine's
 * ActionManager and Scheduler.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {
namespace {

// Arrival order is global so that equal z-orders keep the order children were added or
// reordered in, wherever they came from.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

uint64_t currentTick() {
    Engine* e = Engine::currentOrNull();
    return e ? e->director().tickIndex() : 0;
}

}  // namespace

Ptr<Node> Node::create() {
    Ptr<Node> n(new Node());
    return n->init() ? n : nullptr;
}

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of their parent: unlink them first, so none keeps a
    // pointer back to a node that is going away.
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (Engine* e = Engine::currentOrNull()) {
        // A list index of 0 or more, or entries still held, means the scheduler may know this
        // node, so it must drop it before the memory goes. The same holds for actions below. A
        // node destroyed with no engine present skips both.
        if (timerListIndex_ >= 0 || !timers_.empty()) e->scheduler().forget(this);
        if (actionListIndex_ >= 0 || !actions_.empty()) e->actions().forget(this);
    }
}

// --- transform ---------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    size_ = s;
    // The size matters to the matrix because the anchor is a fraction of it.
    markTransformDirty();
}

void Node::setIgnoreAnchorForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

const Affine& Node::nodeToParentTransform() const {
    if (!transformDirty_) return toParent_;
    const Vec2 ap = anchorPointInPoints();
    // Read right to left, the matrix moves the anchor to the origin, scales, turns, then moves to
    // the position. For size 100x40, anchor (0.5, 0.5) and position (200, 100), the lower-left
    // corner lands at (150, 80). With ignoreAnchor_ the anchor point (50, 20) is added back, so
    // the corner lands at (200, 100) when unscaled and unturned.
    const Affine rs = Affine::rotationClockwise(rotation_) * Affine::scaling(scaleX_, scaleY_);
    Affine t = ignoreAnchor_ ? Affine::translation(position_.x + ap.x, position_.y + ap.y) * rs
                             : Affine::translation(position_.x, position_.y) * rs;
    toParent_ = t * Affine::translation(-ap.x, -ap.y);
    transformDirty_ = false;
    return toParent_;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor's matrix goes on the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect({0, 0, size_.width, size_.height});
}

// --- tree --------------------------------------------------------------------------------

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        VM_LOGE("scene", "addChild: no child given");
        return;
    }
    if (child->parent_) {
        VM_LOGE("scene", "addChild: the node already has a parent; ignored");
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A loop would make
    // the walks up parent_ endless and keep the nodes owning each other.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            VM_LOGE("scene", "addChild: a node cannot be its own ancestor; ignored");
            return;
        }
    }
    child->zOrder_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival();
    child->parent_ = this;
    children_.emplace_back(child);
    childrenUnsorted_ = true;
    // Entering comes last, so an onEnter handler finds the child fully linked, with its parent and
    // order set.
    if (running_) child->onEnter();
}

void Node::detachChild(size_t index, bool cleanupChild) {
    Ptr<Node> child = children_[index];  // keep it alive while it leaves
    // The child leaves while parent_ is still set, so its onExit handler can reach the parent.
    // Cleanup follows, and also stops what that handler may have started.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    // onExit may have changed the list (a handler removing siblings): find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    // The index is only good until the list is next sorted or changed; detachChild() turns it into
    // an owning pointer before it calls any handler.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end())
        detachChild(static_cast<size_t>(it - children_.begin()), cleanupChild);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* c = childByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChild) {
    // Emptiness is tested again after each removal, so handlers may remove siblings meanwhile, and
    // a child they add is removed as well.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanupChild);
}

void Node::removeFromParent(bool cleanupSelf) {
    // The parent may hold the last reference, so this node can be gone when the call returns;
    // nothing here touches it afterwards.
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = z;
    // With A, B and C all at z 0, reordering A to z 0 again makes it draw after C.
    child->arrival_ = nextArrival();
    childrenUnsorted_ = true;
}

void Node::setZOrder(int z) {
    // Without a parent there is no order to refresh; the stored value is used later by the
    // addChild() form that takes no z.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

void Node::sortChildrenIfNeeded() const {
    // Sorting waits for a read, so a run of additions costs one sort. Removing a child leaves the
    // rest in order and needs no mark.
    if (!childrenUnsorted_) return;
    std::stable_sort(
        children_.begin(), children_.end(), [](const Ptr<Node>& a, const Ptr<Node>& b) {
            return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
        });
    childrenUnsorted_ = false;
}

const std::vector<Ptr<Node>>& Node::children() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::childByTag(int tag) const {
    // If several children share the tag, the first in draw order wins. Searching for kNoTag finds
    // the first untagged child.
    for (const auto& c : children()) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::childByName(std::string_view name) const {
    for (const auto& c : children()) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

// --- life in a running scene ----------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so a child added by a handler is entered by addChild()
    // itself; the test in the loop then keeps the walk from entering a child twice or entering one
    // that has left.
    running_ = true;
    // Copy: an onEnter override may add or remove children while we walk them.
    std::vector<Ptr<Node>> kids = children();
    for (auto& c : kids) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
}

void Node::onExit() {
    // Cleared first, so that a child added by a handler during the exit is not entered.
    running_ = false;
    std::vector<Ptr<Node>> kids = children();
    for (auto& c : kids) {
        if (c->parent_ == this && c->running_) c->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllTimers();
    // The raw list will do because the order does not matter here. The walk reaches the whole
    // subtree, whether or not it is running.
    std::vector<Ptr<Node>> kids = children_;
    for (auto& c : kids)
        c->cleanup();
}

// --- actions -----------------------------------------------------------------------------

Action* Node::runAction(Ptr<Action> action) {
    if (!action) return nullptr;
    return Engine::current().actions().add(this, std::move(action), currentTick());
}

void Node::stopAction(Action* action) {
    // The empty check also means that a node with no actions can be told to stop them when there
    // is no engine.
    if (action && !actions_.empty()) Engine::current().actions().remove(this, action);
}

void Node::stopActionByTag(int tag) {
    if (!actions_.empty()) Engine::current().actions().removeByTag(this, tag);
}

void Node::stopAllActions() {
    if (!actions_.empty()) Engine::current().actions().removeAll(this);
}

Action* Node::actionByTag(int tag) const {
    for (const ActionSlot& s : actions_) {
        // A stopped action can still sit in its slot, so it is skipped here and left out of the
        // count below.
        if (!s.stopped && s.action->tag() == tag) return s.action.get();
    }
    return nullptr;
}

size_t Node::numberOfRunningActions() const {
    return static_cast<size_t>(std::count_if(actions_.begin(), actions_.end(),
                                             [](const ActionSlot& s) { return !s.stopped; }));
}

// --- timers ------------------------------------------------------------------------------

void Node::schedule(std::string key, float interval, unsigned repeat, float delay,
                    TimerCallback fn) {
    NodeTimer t;
    t.key = std::move(key);
    t.callback = std::move(fn);
    // Negative, NaN and infinite values all become 0, which for the interval means a call on every
    // tick.
    t.interval = std::isfinite(interval) ? std::max(0.0f, interval) : 0.0;
    t.delay = std::isfinite(delay) ? std::max(0.0f, delay) : 0.0;
    // With no delay the timer goes straight to counting its interval, so the first call comes one
    // interval from now.
    t.waitingForDelay = t.delay > 0;
    t.repeatsLeft = repeat;
    t.bornTick = currentTick();
    Engine::current().scheduler().add(this, std::move(t));
}

void Node::scheduleOnce(std::string key, float delay, TimerCallback fn) {
    // A one-shot is a timer whose first call comes after the delay, with no repeats.
    NodeTimer t;
    t.key = std::move(key);
    t.callback = std::move(fn);
    t.interval = 0;
    t.delay = std::isfinite(delay) ? std::max(0.0f, delay) : 0.0;
    // Set even for a delay of 0, unlike in schedule(), so that the single call is governed by the
    // delay and not by the interval.
    t.waitingForDelay = true;
    t.repeatsLeft = 0;
    t.bornTick = currentTick();
    Engine::current().scheduler().add(this, std::move(t));
}

void Node::unschedule(std::string_view key) {
    if (!timers_.empty()) Engine::current().scheduler().remove(this, key);
}

void Node::unscheduleAllTimers() {
    if (!timers_.empty()) Engine::current().scheduler().removeAll(this);
}

bool Node::isScheduled(std::string_view key) const {
    for (const auto& t : timers_) {
        // A cancelled timer may still be in the list, and its key already counts as free.
        if (!t->cancelled && t->key == key) return true;
    }
    return false;
}

void Node::scheduleUpdate() {
    // Capturing the bare this is enough because the timer is kept on the node and dies with it.
    // The fixed key means a second call replaces the first, so update() is not run twice per tick.
    schedule(std::string(Scheduler::kUpdateKey), 0.0f, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    unschedule(Scheduler::kUpdateKey);
}

}  // namespace eng
