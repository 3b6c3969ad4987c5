/*
 * Bends the time an action sees: an EaseAction wraps one inner action and hands it a curved t in
 * place of the even one. The curves are plain functions of t, and apply picks one by its EaseCurve
 * value at each update. EaseAction::create passes on to the class named for the curve, so clones
 * and reversed copies get the right class as well as the right curve. init settles the one
 * parameter before it is stored: a rate for the polynomials, a period for the elastic curves, 0
 * for the rest. Some curves leave the range 0 to 1, so an inner action must cope with such times.
 */
#include "engine/actions/Easing.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace eng {
namespace easing {
namespace {

constexpr double kPi = std::numbers::pi;

// Exact comparison is enough, because the composites hand over a literal 1.0 at an end. The curves
// return such a t unchanged, as their formulas may only come close: cos(pi / 2) in double is about
// 6e-17, not 0.
bool isEnd(double t) {
    return t == 0.0 || t == 1.0;
}

// x^r, mirrored for negative x so that overshooting input gives a finite answer.
double mirroredPow(double x, double r) {
    // std::pow gives NaN for a negative base with a fractional exponent. Here x = -0.25 with r =
    // 0.5 gives -0.5, and an even exponent keeps the sign too: -0.5 with r = 2 gives -0.25.
    return x < 0 ? -std::pow(-x, r) : std::pow(x, r);
}

// The elastic curves divide by the period, so 0 must not get through.
double validPeriod(double period, double fallback) {
    return std::isfinite(period) && period > 0 ? period : fallback;
}

// Four pieces of parabola share the factor 7.5625, which is 2.75 squared, so the first reaches 1
// exactly where t = 1 / 2.75. Each later piece starts and ends at 1 and dips less than the one
// before.
double bounceTime(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        // Centres t on the middle of the piece. At its edge t is 0.5 / 2.75 away, which gives 0.25
        // + 0.75 = 1, so the pieces join without a jump.
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    // At t = 1 the distance is 0.125 / 2.75, giving 0.015625 + 0.984375 = 1. Past 1 the curve
    // keeps rising.
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

}  // namespace

double polynomialIn(double t, double rate) {
    return mirroredPow(t, rate);
}

double polynomialOut(double t, double rate) {
    // The inverse function of polynomialIn at the same rate: with rate 2, In takes 0.5 to 0.25 and
    // Out takes 0.25 back to 0.5. The rate must not be 0.
    return mirroredPow(t, 1.0 / rate);
}

// Each half is a power curve of its own, meeting at 0.5. With rate 2, t = 0.25 gives 0.125 and t =
// 0.75 gives 0.875. For t = 1.25 the base 2 - t is -0.5, and the mirrored power gives 1.125.
double polynomialInOut(double t, double rate) {
    t *= 2;
    if (t < 1) return 0.5 * mirroredPow(t, rate);
    return 1.0 - 0.5 * mirroredPow(2 - t, rate);
}

double sineIn(double t) {
    return isEnd(t) ? t : 1.0 - std::cos(t * kPi / 2);
}

double sineOut(double t) {
    return isEnd(t) ? t : std::sin(t * kPi / 2);
}

double sineInOut(double t) {
    return isEnd(t) ? t : -0.5 * (std::cos(kPi * t) - 1.0);
}

// The shipped form keeps the 0.001 offset, so that it meets exponentialOut's shape; it
// ends at 0.999, not 1.
double exponentialIn(double t) {
    // Without the case for 0 the start would be 2^-10 - 0.001, about -0.00002. Just above 0 the
    // result is still slightly negative, until t is about 0.0034.
    return t == 0 ? 0.0 : std::pow(2.0, 10 * (t - 1)) - 0.001;
}

double exponentialOut(double t) {
    // The formula alone would end at 1 - 2^-10, about 0.999; at t = 0 it gives exactly 0 and needs
    // no case.
    return t == 1 ? 1.0 : 1.0 - std::pow(2.0, -10 * t);
}

double exponentialInOut(double t) {
    if (isEnd(t)) return t;
    // Both halves give 0.5 at t = 0.5, where the exponent is 0.
    if (t < 0.5) return 0.5 * std::pow(2.0, 10 * (t * 2 - 1));
    return 0.5 * (2.0 - std::pow(2.0, -10 * (t * 2 - 1)));
}

double backIn(double t) {
    if (isEnd(t)) return t;
    const double s = kBackOvershoot;
    // With a positive s this is below 0 until t reaches s / (s + 1), so the inner action is first
    // driven backwards past its start.
    return t * t * ((s + 1) * t - s);
}

double backOut(double t) {
    if (isEnd(t)) return t;
    const double s = kBackOvershoot;
    // Shifting t makes this 1 - backIn(1 - t): the dip at the start becomes an overshoot above 1
    // near the end.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

double backInOut(double t) {
    if (isEnd(t)) return t;
    const double s = kBackInOutOvershoot;
    t *= 2;
    // At the middle the doubled t is 1 and the terms in s cancel, so both halves give 0.5 for any
    // overshoot.
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

double bounceIn(double t) {
    // The falling bounce turned round in both time and value, so the small bounces come first.
    return isEnd(t) ? t : 1.0 - bounceTime(1.0 - t);
}

double bounceOut(double t) {
    return isEnd(t) ? t : bounceTime(t);
}

double bounceInOut(double t) {
    if (isEnd(t)) return t;
    if (t < 0.5) return (1.0 - bounceTime(1.0 - t * 2)) * 0.5;
    return bounceTime(t * 2 - 1) * 0.5 + 0.5;
}

double elasticIn(double t, double period) {
    if (isEnd(t)) return t;
    const double p = validPeriod(period, kElasticPeriod);
    // A quarter period of shift puts the sine at -1 when the shifted t is 0, so the curve runs
    // into exactly 1 at its end for any period.
    const double s = p / 4;
    t -= 1;
    return -std::pow(2.0, 10 * t) * std::sin((t - s) * 2 * kPi / p);
}

double elasticOut(double t, double period) {
    if (isEnd(t)) return t;
    const double p = validPeriod(period, kElasticPeriod);
    const double s = p / 4;
    // Here the quarter shift works at the start: at t = 0 the sine is -1, and -1 + 1 gives 0. The
    // swings then shrink around 1.
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

double elasticInOut(double t, double period) {
    if (isEnd(t)) return t;
    const double p = validPeriod(period, kElasticInOutPeriod);
    const double s = p / 4;
    // The shifted t runs from -1 to 1, and both halves give 0.5 where it is 0.
    t = t * 2 - 1;
    if (t < 0) return -0.5 * std::pow(2.0, 10 * t) * std::sin((t - s) * 2 * kPi / p);
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / p) * 0.5 + 1;
}

// The meaning of param depends on the curve: a rate, a period, or nothing at all.
double apply(EaseCurve curve, double t, double param) {
    switch (curve) {
        case EaseCurve::In:
            return polynomialIn(t, param);
        case EaseCurve::Out:
            return polynomialOut(t, param);
        case EaseCurve::InOut:
            return polynomialInOut(t, param);
        case EaseCurve::SineIn:
            return sineIn(t);
        case EaseCurve::SineOut:
            return sineOut(t);
        case EaseCurve::SineInOut:
            return sineInOut(t);
        case EaseCurve::ExponentialIn:
            return exponentialIn(t);
        case EaseCurve::ExponentialOut:
            return exponentialOut(t);
        case EaseCurve::ExponentialInOut:
            return exponentialInOut(t);
        case EaseCurve::BackIn:
            return backIn(t);
        case EaseCurve::BackOut:
            return backOut(t);
        case EaseCurve::BackInOut:
            return backInOut(t);
        case EaseCurve::BounceIn:
            return bounceIn(t);
        case EaseCurve::BounceOut:
            return bounceOut(t);
        case EaseCurve::BounceInOut:
            return bounceInOut(t);
        case EaseCurve::ElasticIn:
            return elasticIn(t, param);
        case EaseCurve::ElasticOut:
            return elasticOut(t, param);
        case EaseCurve::ElasticInOut:
            return elasticInOut(t, param);
    }
    // Reached only for a value outside the enum, which then behaves as no easing.
    return t;
}

// A backwards run retraces the forward one when its curve is 1 - f(1 - t). For the sine, back,
// bounce and elastic curves that turns In into Out and Out into In; for the exponential pair it
// does so up to the 0.001 offset. An in-out is its own match.
EaseCurve reversed(EaseCurve curve) {
    switch (curve) {
        case EaseCurve::SineIn:
            return EaseCurve::SineOut;
        case EaseCurve::SineOut:
            return EaseCurve::SineIn;
        case EaseCurve::ExponentialIn:
            return EaseCurve::ExponentialOut;
        case EaseCurve::ExponentialOut:
            return EaseCurve::ExponentialIn;
        case EaseCurve::BackIn:
            return EaseCurve::BackOut;
        case EaseCurve::BackOut:
            return EaseCurve::BackIn;
        case EaseCurve::BounceIn:
            return EaseCurve::BounceOut;
        case EaseCurve::BounceOut:
            return EaseCurve::BounceIn;
        case EaseCurve::ElasticIn:
            return EaseCurve::ElasticOut;
        case EaseCurve::ElasticOut:
            return EaseCurve::ElasticIn;
        default:
            return curve;  // the polynomials invert their rate instead; in-outs stay
    }
}

}  // namespace easing

namespace {

bool isPolynomial(EaseCurve c) {
    return c == EaseCurve::In || c == EaseCurve::Out || c == EaseCurve::InOut;
}

Ptr<FiniteTimeAction> asFinite(const Ptr<Action>& a) {
    return Ptr<FiniteTimeAction>(dynamic_cast<FiniteTimeAction*>(a.get()));
}

}  // namespace

bool EaseAction::init(EaseCurve curve, Ptr<FiniteTimeAction> action, double param) {
    if (!action) {
        VM_LOGE("actions", "easing: no action given");
        return false;
    }
    // The rate serves as an exponent, and polynomialOut and reverse also divide by it. Nothing has
    // been stored yet when this refuses.
    if (isPolynomial(curve) && !(std::isfinite(param) && param > 0)) {
        VM_LOGE("actions", "easing: the rate must be finite and positive, not %g", param);
        return false;
    }
    // A bad period is replaced rather than refused. The settled value is stored, so clone and
    // reverse pass on the period really in use.
    if (curve == EaseCurve::ElasticIn || curve == EaseCurve::ElasticOut)
        param = easing::validPeriod(param, easing::kElasticPeriod);
    else if (curve == EaseCurve::ElasticInOut)
        param = easing::validPeriod(param, easing::kElasticInOutPeriod);
    else if (!isPolynomial(curve))
        param = 0;
    curve_ = curve;
    param_ = param;
    // Read before the move on the next line, which hands the action over to inner_.
    initWithDuration(action->duration());
    inner_ = std::move(action);
    return true;
}

// Curves without a parameter drop param here. A new curve needs a case here as well as in
// easing::apply and, if it has an opposite, in easing::reversed.
Ptr<EaseAction> EaseAction::create(EaseCurve curve, Ptr<FiniteTimeAction> action, double param) {
    switch (curve) {
        case EaseCurve::In:
            return EaseIn::create(std::move(action), param);
        case EaseCurve::Out:
            return EaseOut::create(std::move(action), param);
        case EaseCurve::InOut:
            return EaseInOut::create(std::move(action), param);
        case EaseCurve::SineIn:
            return EaseSineIn::create(std::move(action));
        case EaseCurve::SineOut:
            return EaseSineOut::create(std::move(action));
        case EaseCurve::SineInOut:
            return EaseSineInOut::create(std::move(action));
        case EaseCurve::ExponentialIn:
            return EaseExponentialIn::create(std::move(action));
        case EaseCurve::ExponentialOut:
            return EaseExponentialOut::create(std::move(action));
        case EaseCurve::ExponentialInOut:
            return EaseExponentialInOut::create(std::move(action));
        case EaseCurve::BackIn:
            return EaseBackIn::create(std::move(action));
        case EaseCurve::BackOut:
            return EaseBackOut::create(std::move(action));
        case EaseCurve::BackInOut:
            return EaseBackInOut::create(std::move(action));
        case EaseCurve::BounceIn:
            return EaseBounceIn::create(std::move(action));
        case EaseCurve::BounceOut:
            return EaseBounceOut::create(std::move(action));
        case EaseCurve::BounceInOut:
            return EaseBounceInOut::create(std::move(action));
        case EaseCurve::ElasticIn:
            return EaseElasticIn::create(std::move(action), param);
        case EaseCurve::ElasticOut:
            return EaseElasticOut::create(std::move(action), param);
        case EaseCurve::ElasticInOut:
            return EaseElasticInOut::create(std::move(action), param);
    }
    return nullptr;
}

Ptr<Action> EaseAction::clone() const {
    Ptr<FiniteTimeAction> inner = asFinite(inner_->clone());
    return inner ? EaseAction::create(curve_, std::move(inner), param_) : nullptr;
}

Ptr<Action> EaseAction::reverse() const {
    Ptr<FiniteTimeAction> inner = asFinite(inner_->reverse());
    if (!inner) return nullptr;
    // A polynomial keeps its curve and inverts its rate: In with rate 2 becomes In with rate 0.5,
    // which takes 0.25 to 0.5. InOut is symmetric and keeps its rate.
    const bool invertRate = curve_ == EaseCurve::In || curve_ == EaseCurve::Out;
    return EaseAction::create(easing::reversed(curve_), std::move(inner),
                              invertRate ? 1.0 / param_ : param_);
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseAction::update(double t) {
    // The curved value is passed on unclamped. A Sequence inside gives a value above 1 to its last
    // child, if that one takes time.
    inner_->update(easing::apply(curve_, t, param_));
}

// --- the named easings -------------------------------------------------------------------

Ptr<EaseIn> EaseIn::create(Ptr<FiniteTimeAction> action, double rate) {
    // The class and the curve value given here must match the case in EaseAction::create, or a
    // clone would come out as another class.
    return build(new EaseIn(), EaseCurve::In, std::move(action), rate);
}
Ptr<EaseOut> EaseOut::create(Ptr<FiniteTimeAction> action, double rate) {
    return build(new EaseOut(), EaseCurve::Out, std::move(action), rate);
}
Ptr<EaseInOut> EaseInOut::create(Ptr<FiniteTimeAction> action, double rate) {
    return build(new EaseInOut(), EaseCurve::InOut, std::move(action), rate);
}
Ptr<EaseSineIn> EaseSineIn::create(Ptr<FiniteTimeAction> action) {
    // The 0 fills the parameter slot, which the sine, exponential, back and bounce curves do not
    // read.
    return build(new EaseSineIn(), EaseCurve::SineIn, std::move(action), 0);
}
Ptr<EaseSineOut> EaseSineOut::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseSineOut(), EaseCurve::SineOut, std::move(action), 0);
}
Ptr<EaseSineInOut> EaseSineInOut::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseSineInOut(), EaseCurve::SineInOut, std::move(action), 0);
}
Ptr<EaseExponentialIn> EaseExponentialIn::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseExponentialIn(), EaseCurve::ExponentialIn, std::move(action), 0);
}
Ptr<EaseExponentialOut> EaseExponentialOut::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseExponentialOut(), EaseCurve::ExponentialOut, std::move(action), 0);
}
Ptr<EaseExponentialInOut> EaseExponentialInOut::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseExponentialInOut(), EaseCurve::ExponentialInOut, std::move(action), 0);
}
Ptr<EaseBackIn> EaseBackIn::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseBackIn(), EaseCurve::BackIn, std::move(action), 0);
}
Ptr<EaseBackOut> EaseBackOut::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseBackOut(), EaseCurve::BackOut, std::move(action), 0);
}
Ptr<EaseBackInOut> EaseBackInOut::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseBackInOut(), EaseCurve::BackInOut, std::move(action), 0);
}
Ptr<EaseBounceIn> EaseBounceIn::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseBounceIn(), EaseCurve::BounceIn, std::move(action), 0);
}
Ptr<EaseBounceOut> EaseBounceOut::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseBounceOut(), EaseCurve::BounceOut, std::move(action), 0);
}
Ptr<EaseBounceInOut> EaseBounceInOut::create(Ptr<FiniteTimeAction> action) {
    return build(new EaseBounceInOut(), EaseCurve::BounceInOut, std::move(action), 0);
}
Ptr<EaseElasticIn> EaseElasticIn::create(Ptr<FiniteTimeAction> action, double period) {
    // Unlike a bad rate, a period that is not finite and positive does not make init fail; it
    // falls back to the default.
    return build(new EaseElasticIn(), EaseCurve::ElasticIn, std::move(action), period);
}
Ptr<EaseElasticOut> EaseElasticOut::create(Ptr<FiniteTimeAction> action, double period) {
    return build(new EaseElasticOut(), EaseCurve::ElasticOut, std::move(action), period);
}
Ptr<EaseElasticInOut> EaseElasticInOut::create(Ptr<FiniteTimeAction> action, double period) {
    // Falls back to a default period of its own, separate from the one ElasticIn and ElasticOut
    // share.
    return build(new EaseElasticInOut(), EaseCurve::ElasticInOut, std::move(action), period);
}

}  // namespace eng
