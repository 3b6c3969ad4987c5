#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace eng {

// The easing curves (Robert Penner's set, in the forms games commonly ship).
enum class EaseCurve : uint8_t {
    In,     // t^rate
    Out,    // t^(1/rate)
    InOut,  // t^rate mirrored about the middle
    SineIn,
    SineOut,
    SineInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
};

// Curves on normalised time. t = 0 and t = 1 map to themselves, except exponentialIn(1),
// which is 0.999 as the common form has it; back, elastic and bounce leave [0, 1] in
// between by design.
namespace easing {

inline constexpr double kBackOvershoot = 1.70158;
inline constexpr double kBackInOutOvershoot = kBackOvershoot * 1.525;
inline constexpr double kElasticPeriod = 0.3;
inline constexpr double kElasticInOutPeriod = 0.45;  // what an in-out period of 0 means

// rate > 0. Below 0 the polynomials are mirrored (−f(−t)) rather than undefined, so
// an easing nested in an overshooting one stays finite.
double polynomialIn(double t, double rate);
double polynomialOut(double t, double rate);
double polynomialInOut(double t, double rate);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double exponentialIn(double t);
double exponentialOut(double t);
double exponentialInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);
// A period that is not positive means the default (kElasticPeriod; kElasticInOutPeriod
// for in-out).
double elasticIn(double t, double period = kElasticPeriod);
double elasticOut(double t, double period = kElasticPeriod);
double elasticInOut(double t, double period = 0);

// The curve at t; param is the rate of the polynomials and the period of the elastics,
// unused by the others.
double apply(EaseCurve curve, double t, double param);
// The curve an easing's reverse uses: the named families swap In and Out and keep InOut;
// the polynomials keep their curve (their reverse inverts the rate instead).
EaseCurve reversed(EaseCurve curve);

}  // namespace easing

// Plays an action with its normalised time remapped by a curve; the duration is the
// action's. Build one through the named classes below (or create() with a curve).
class EaseAction : public ActionInterval {
  public:
    // The named easing for a curve. Nothing for a null action, or a polynomial rate that is
    // not finite and positive.
    static Ptr<EaseAction> create(EaseCurve curve, Ptr<FiniteTimeAction> action, double param);

    Ptr<Action> clone() const override;
    // The reversed action under the reversed curve (a polynomial rate r becomes 1/r for In
    // and Out); nothing if the action has no reverse.
    Ptr<Action> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    EaseCurve curve() const { return curve_; }
    double param() const { return param_; }
    FiniteTimeAction* innerAction() const { return inner_.get(); }

  protected:
    EaseAction() = default;

    template <class E>
    static Ptr<E> build(E* raw, EaseCurve curve, Ptr<FiniteTimeAction> action, double param) {
        Ptr<E> e(raw);
        return e->init(curve, std::move(action), param) ? e : nullptr;
    }

  private:
    bool init(EaseCurve curve, Ptr<FiniteTimeAction> action, double param);

    Ptr<FiniteTimeAction> inner_;
    EaseCurve curve_ = EaseCurve::In;
    double param_ = 0;
};

class EaseIn : public EaseAction {
  public:
    static Ptr<EaseIn> create(Ptr<FiniteTimeAction> action, double rate);

  protected:
    EaseIn() = default;
};

class EaseOut : public EaseAction {
  public:
    static Ptr<EaseOut> create(Ptr<FiniteTimeAction> action, double rate);

  protected:
    EaseOut() = default;
};

class EaseInOut : public EaseAction {
  public:
    static Ptr<EaseInOut> create(Ptr<FiniteTimeAction> action, double rate);

  protected:
    EaseInOut() = default;
};

class EaseSineIn : public EaseAction {
  public:
    static Ptr<EaseSineIn> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseSineIn() = default;
};

class EaseSineOut : public EaseAction {
  public:
    static Ptr<EaseSineOut> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseSineOut() = default;
};

class EaseSineInOut : public EaseAction {
  public:
    static Ptr<EaseSineInOut> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseSineInOut() = default;
};

class EaseExponentialIn : public EaseAction {
  public:
    static Ptr<EaseExponentialIn> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseExponentialIn() = default;
};

class EaseExponentialOut : public EaseAction {
  public:
    static Ptr<EaseExponentialOut> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseExponentialOut() = default;
};

class EaseExponentialInOut : public EaseAction {
  public:
    static Ptr<EaseExponentialInOut> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseExponentialInOut() = default;
};

class EaseBackIn : public EaseAction {
  public:
    static Ptr<EaseBackIn> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseBackIn() = default;
};

class EaseBackOut : public EaseAction {
  public:
    static Ptr<EaseBackOut> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseBackOut() = default;
};

class EaseBackInOut : public EaseAction {
  public:
    static Ptr<EaseBackInOut> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseBackInOut() = default;
};

class EaseBounceIn : public EaseAction {
  public:
    static Ptr<EaseBounceIn> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseBounceIn() = default;
};

class EaseBounceOut : public EaseAction {
  public:
    static Ptr<EaseBounceOut> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseBounceOut() = default;
};

class EaseBounceInOut : public EaseAction {
  public:
    static Ptr<EaseBounceInOut> create(Ptr<FiniteTimeAction> action);

  protected:
    EaseBounceInOut() = default;
};

// A period that is not positive means the default.
class EaseElasticIn : public EaseAction {
  public:
    static Ptr<EaseElasticIn> create(Ptr<FiniteTimeAction> action,
                                     double period = easing::kElasticPeriod);

  protected:
    EaseElasticIn() = default;
};

class EaseElasticOut : public EaseAction {
  public:
    static Ptr<EaseElasticOut> create(Ptr<FiniteTimeAction> action,
                                      double period = easing::kElasticPeriod);

  protected:
    EaseElasticOut() = default;
};

// A period of 0 (or any that is not positive) means easing::kElasticInOutPeriod.
class EaseElasticInOut : public EaseAction {
  public:
    static Ptr<EaseElasticInOut> create(Ptr<FiniteTimeAction> action,
                                        double period = easing::kElasticPeriod);

  protected:
    EaseElasticInOut() = default;
};

}  // namespace eng
