#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

namespace detail {
// Actions interpolate in double and round to the node's float only when they set it, so
// that the last update lands exactly on the end value.
struct PointD {
    double x = 0;
    double y = 0;
};
}  // namespace detail

// Moves the target by delta. Stackable: every update first adds whatever moved the node
// since the previous update (another MoveBy, a jump, the game's own setPosition) to the
// start point, so concurrent moves add up instead of fighting.
class MoveBy : public ActionInterval {
  public:
    // Nothing for a non-finite delta.
    static Ptr<MoveBy> create(double duration, Vec2 delta);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    MoveBy() = default;

    Vec2 by_;               // as given; MoveTo leaves it unused
    detail::PointD delta_;  // the move this run makes
    detail::PointD start_;  // drifts with outside moves
    Vec2 previous_;         // what the last update set
};

// Moves the target to a point; the distance is taken when the action starts. Stackable
// like MoveBy, whose arithmetic it shares.
class MoveTo : public MoveBy {
  public:
    static Ptr<MoveTo> create(double duration, Vec2 position);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

  protected:
    MoveTo() = default;

    Vec2 to_;
};

// Jumps the target by delta along `jumps` parabolic hops of the given height. Stackable
// like MoveBy.
class JumpBy : public ActionInterval {
  public:
    // Nothing for a non-finite delta or height, or negative jumps.
    static Ptr<JumpBy> create(double duration, Vec2 delta, float height, int jumps);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    JumpBy() = default;
    bool initJump(double duration, float height, int jumps);

    Vec2 by_;
    float height_ = 0;
    int jumps_ = 0;
    detail::PointD delta_;
    detail::PointD start_;
    Vec2 previous_;
};

// Jumps the target to a point; the distance is taken when the action starts.
class JumpTo : public JumpBy {
  public:
    static Ptr<JumpTo> create(double duration, Vec2 position, float height, int jumps);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

  protected:
    JumpTo() = default;

    Vec2 to_;
};

// Scales the target to the given factors.
class ScaleTo : public ActionInterval {
  public:
    // Nothing for non-finite factors.
    static Ptr<ScaleTo> create(double duration, float scale) {
        return create(duration, scale, scale);
    }
    static Ptr<ScaleTo> create(double duration, float scaleX, float scaleY);
    Ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    ScaleTo() = default;
    bool initScale(double duration, float x, float y);

    float paramX_ = 1, paramY_ = 1;  // the end scale (ScaleTo) or the factor (ScaleBy)
    detail::PointD from_;
    detail::PointD to_;
};

// Multiplies the target's scale by the given factors over the duration.
class ScaleBy : public ScaleTo {
  public:
    static Ptr<ScaleBy> create(double duration, float factor) {
        return create(duration, factor, factor);
    }
    static Ptr<ScaleBy> create(double duration, float factorX, float factorY);
    Ptr<Action> clone() const override;
    // ScaleBy of the inverse factors; nothing for a zero factor, which cannot be undone.
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;

  protected:
    ScaleBy() = default;
};

// Turns the target to an angle (degrees, clockwise) the short way round, never more than
// half a turn, and ends on exactly the angle asked for.
class RotateTo : public ActionInterval {
  public:
    static Ptr<RotateTo> create(double duration, float degrees);
    Ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    RotateTo() = default;

    float to_ = 0;
    double turn_ = 0;
};

// Turns the target by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
  public:
    static Ptr<RotateBy> create(double duration, float degrees);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    RotateBy() = default;

    float by_ = 0;
    double from_ = 0;
};

// Fades the target's opacity from its current value to the given one (0-255).
class FadeTo : public ActionInterval {
  public:
    // Nothing for an opacity outside 0-255.
    static Ptr<FadeTo> create(double duration, int opacity);
    Ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    FadeTo() = default;

    int to_ = 255;
    int from_ = 255;
};

// Fades to full opacity from wherever the target is.
class FadeIn : public FadeTo {
  public:
    static Ptr<FadeIn> create(double duration);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override;

  protected:
    FadeIn() = default;
};

// Fades to transparent from wherever the target is.
class FadeOut : public FadeTo {
  public:
    static Ptr<FadeOut> create(double duration);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override;

  protected:
    FadeOut() = default;
};

// Blinks the target `times` times: each blink is hidden for its first half and shown for
// its second. The visibility the target had at the start comes back on stop, however the
// action ends.
class Blink : public ActionInterval {
  public:
    // Nothing for negative times; zero times only waits.
    static Ptr<Blink> create(double duration, int times);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

  protected:
    Blink() = default;

    int times_ = 0;
    bool originalVisible_ = true;
};

// Does nothing for a while; the spacer of sequences.
class DelayTime : public ActionInterval {
  public:
    static Ptr<DelayTime> create(double duration);
    Ptr<Action> clone() const override;
    Ptr<Action> reverse() const override { return clone(); }

  protected:
    DelayTime() = default;
};

}  // namespace eng
