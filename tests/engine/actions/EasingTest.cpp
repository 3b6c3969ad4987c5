/*
 * Checks the easing curves as plain functions first, then the actions that use them to bend the
 * time of an inner action. The curve tests compare single points and both ends with fixed values.
 * The action tests cover curves that leave the range 0 to 1, where the inner action must follow
 * past its target, yet make each callback once and settle in the right place. The last groups
 * check how an easing is reversed and which parameters are replaced or refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/engine/actions/ActionTestSupport.h"

namespace eng {
namespace {

using test::ActionTest;

// Expected values below come from the textbook formulas evaluated in Python, not from
// this code.

struct Point {
    double t;
    double expected;
};

TEST(ActionEasing, ElasticOutWithPeriodOneMatchesTheDefinition) {
    // With period 1 the curve is 1 + 2^(-10t) · sin(2π(t - 0.25)). At t = 0.5 the sine is 1, which
    // gives 1 + 1/32 = 1.03125, and at 0.25 and 0.75 it is 0, which gives 1.
    const Point points[] = {{0.05, 0.3275014880360426},
                            {0.1, 0.5954915028125263},
                            {0.25, 1.0},
                            {0.4, 1.0505635621484342},
                            {0.5, 1.03125},
                            {0.75, 1.0},
                            {0.9, 0.9984198886828615}};
    for (const Point& p : points) {
        EXPECT_NEAR(easing::elasticOut(p.t, 1.0), p.expected, 1e-12) << "t = " << p.t;
    }
}

TEST(ActionEasing, BackInOutMatchesTheDefinition) {
    // The curve is symmetric about its middle: the values at t and 1 - t add up to 1, for example
    // -0.0375 at 0.1 and 1.0375 at 0.9.
    const Point points[] = {
        {0.1, -0.037518552000000004}, {0.25, -0.09968184375}, {0.4, 0.0899257920000001}, {0.5, 0.5},
        {0.6, 0.9100742079999999},    {0.75, 1.09968184375},  {0.9, 1.0375185519999999}};
    for (const Point& p : points)
        EXPECT_NEAR(easing::backInOut(p.t), p.expected, 1e-12) << "t = " << p.t;
}

struct CurveCase {
    EaseCurve curve;
    // An exponent for In, Out and InOut and a period for the elastic curves. The other cases pass
    // 0.
    double param;
    double t;
    double expected;
};

// Prints the curve as its number in EaseCurve, followed by the time, which is enough to find the
// failing row.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << "curve " << static_cast<int>(c.curve) << " at t = " << c.t;
}

class ActionEasingCurves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(ActionEasingCurves, MatchesTheDefinition) {
    const CurveCase& c = GetParam();
    // The function takes the time before the parameter, while CurveCase lists the parameter first.
    // Both are doubles, so the compiler would not notice a swap.
    EXPECT_NEAR(easing::apply(c.curve, c.t, c.param), c.expected, 1e-12);
}

// In raises the time to the rate and Out to one over the rate: 0.2^2.5 = 0.0179 and 0.2^(1/2.5) =
// 0.5253. InOut uses the doubled time in each half, so 0.2 with rate 3 gives 0.5 · 0.4^3 = 0.032.
// ExponentialIn is 2^(10(t - 1)) - 0.001, which gives 0.00390625 - 0.001 at 0.2.
INSTANTIATE_TEST_SUITE_P(
    Points, ActionEasingCurves,
    ::testing::Values(CurveCase{EaseCurve::In, 2.5, 0.2, 0.01788854381999832},
                      CurveCase{EaseCurve::In, 2.5, 0.7, 0.409963413001697},
                      CurveCase{EaseCurve::Out, 2.5, 0.2, 0.5253055608807534},
                      CurveCase{EaseCurve::Out, 2.5, 0.7, 0.8670401643811234},
                      CurveCase{EaseCurve::InOut, 3, 0.2, 0.03200000000000001},
                      CurveCase{EaseCurve::InOut, 3, 0.7, 0.8919999999999999},
                      CurveCase{EaseCurve::SineIn, 0, 0.2, 0.04894348370484647},
                      CurveCase{EaseCurve::SineIn, 0, 0.7, 0.5460095002604533},
                      CurveCase{EaseCurve::SineOut, 0, 0.2, 0.3090169943749474},
                      CurveCase{EaseCurve::SineOut, 0, 0.7, 0.8910065241883678},
                      CurveCase{EaseCurve::SineInOut, 0, 0.2, 0.09549150281252627},
                      CurveCase{EaseCurve::SineInOut, 0, 0.7, 0.7938926261462365},
                      CurveCase{EaseCurve::ExponentialIn, 0, 0.2, 0.00290625},
                      CurveCase{EaseCurve::ExponentialIn, 0, 0.7, 0.12399999999999996},
                      CurveCase{EaseCurve::ExponentialOut, 0, 0.2, 0.75},
                      CurveCase{EaseCurve::ExponentialOut, 0, 0.7, 0.9921875},
                      CurveCase{EaseCurve::ExponentialInOut, 0, 0.2, 0.0078125},
                      CurveCase{EaseCurve::ExponentialInOut, 0, 0.7, 0.96875},
                      CurveCase{EaseCurve::BackIn, 0, 0.2, -0.04645056000000001},
                      CurveCase{EaseCurve::BackIn, 0, 0.7, 0.09286773999999981},
                      CurveCase{EaseCurve::BackOut, 0, 0.2, 0.7058022399999999},
                      CurveCase{EaseCurve::BackOut, 0, 0.7, 1.08019954},
                      CurveCase{EaseCurve::BounceIn, 0, 0.2, 0.06000000000000005},
                      CurveCase{EaseCurve::BounceIn, 0, 0.7, 0.31937499999999985},
                      CurveCase{EaseCurve::BounceOut, 0, 0.2, 0.30250000000000005},
                      CurveCase{EaseCurve::BounceOut, 0, 0.7, 0.930625},
                      CurveCase{EaseCurve::BounceInOut, 0, 0.2, 0.11375000000000002},
                      CurveCase{EaseCurve::BounceInOut, 0, 0.7, 0.9550000000000001},
                      CurveCase{EaseCurve::ElasticIn, 0.3, 0.2, -0.0019531250000000004},
                      CurveCase{EaseCurve::ElasticIn, 0.3, 0.7, 0.12499999999999996},
                      CurveCase{EaseCurve::ElasticOut, 0.3, 0.2, 1.125},
                      CurveCase{EaseCurve::ElasticOut, 0.3, 0.7, 1.00390625},
                      // A period of 0 is the in-out default, 0.45.
                      CurveCase{EaseCurve::ElasticInOut, 0, 0.2, -0.003906250000000005},
                      CurveCase{EaseCurve::ElasticInOut, 0, 0.7, 0.9760611111525319}));

TEST(ActionEasing, EndsMapToThemselvesButExponentialInStopsShort) {
    // Relies on the enumerators running from 0 without gaps and on ElasticInOut being the last. A
    // curve added after it would not be tested here.
    for (int c = 0; c <= static_cast<int>(EaseCurve::ElasticInOut); ++c) {
        const auto curve = static_cast<EaseCurve>(c);
        // The curves up to InOut take an exponent; 0.3 serves as the period for the elastic ones.
        const double param = curve <= EaseCurve::InOut ? 2.0 : 0.3;
        // The ends are compared exactly. Some formulas miss them and need a special case: 2^-10 -
        // 0.001 is not 0 for ExponentialIn, and 1 - 2^-10 is not 1 for ExponentialOut.
        EXPECT_EQ(easing::apply(curve, 0.0, param), 0.0) << "curve " << c;
        if (curve != EaseCurve::ExponentialIn) {
            EXPECT_EQ(easing::apply(curve, 1.0, param), 1.0) << "curve " << c;
        }
    }
    // At the end the formula gives 1 - 0.001, and that shortfall is kept on purpose by this
    // expectation.
    EXPECT_DOUBLE_EQ(easing::exponentialIn(1.0), 0.999);
}

TEST(ActionEasing, PolynomialsStayFiniteOutsideTheUnitRange) {
    // An overshooting outer easing feeds an inner one times below 0 and above 1.
    for (double t : {-0.2, 1.3}) {
        // A negative base with a fractional exponent makes std::pow return NaN. The time -0.2 does
        // this for In and Out, and 1.3 can do it in the second half of InOut, where 2 - 2 · 1.3 =
        // -0.6 is raised to the rate. A NaN here would go straight into the node's position.
        EXPECT_TRUE(std::isfinite(easing::polynomialIn(t, 2.5))) << t;
        EXPECT_TRUE(std::isfinite(easing::polynomialOut(t, 2.5))) << t;
        EXPECT_TRUE(std::isfinite(easing::polynomialInOut(t, 2.5))) << t;
    }
}

using EaseActions = ActionTest;

TEST_F(EaseActions, RemapTheInnerActionsTime) {
    node->runAction(EaseIn::create(MoveBy::create(1.0, {100, 0}), 2));
    ticks(30);
    EXPECT_FLOAT_EQ(node->positionX(), 25);  // 100 · 0.5²
    runToEnd();
    EXPECT_EQ(node->positionX(), 100);
}

struct OvershootCase {
    const char* name;
    std::function<Ptr<FiniteTimeAction>()> make;  // takes the node from x = 0 to x = 100
};

void PrintTo(const OvershootCase& c, std::ostream* os) {
    *os << c.name;
}

class EaseActionOvershoot : public ActionTest,
                            public ::testing::WithParamInterface<OvershootCase> {};

// The part that ends the action (a sequence's last child, a repeat's last round, a
// spawn's longest child) follows the curve past its end and back, not just up to it.
TEST_P(EaseActionOvershoot, GoesPastTheTargetAndSettlesOnIt) {
    // Back-out is at about 1.08 when t = 0.7, which takes the plain move to about 108. In the
    // sequence the last child then has time (1.08 - 0.2) / 0.8 = 1.1, and in the repeat the last
    // round has (1.08 - 0.75) / 0.25 = 1.32. If a container cut its child's time off at 1, the
    // highest x would stay at 100 and the test would fail.
    node->runAction(EaseBackOut::create(GetParam().make()));
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        ticks(1);
        highest = std::max(highest, node->positionX());
    }
    EXPECT_GT(highest, 105);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->positionX(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Inner, EaseActionOvershoot,
    ::testing::Values(
        OvershootCase{"Move",
                      [] {
                          return MoveTo::create(1.0, {100, 0});
                      }},
        OvershootCase{
            "Sequence",
            [] {
                return Sequence::create(DelayTime::create(0.2), MoveTo::create(0.8, {100, 0}));
            }},
        OvershootCase{"Repeat",
                      [] {
                          return Repeat::create(MoveBy::create(0.25, {25, 0}), 4);
                      }},
        OvershootCase{
            "Spawn",
            [] {
                // The delay is the shorter child and ends at half time. It must not hold back the
                // move, which lasts as long as the spawn.
                return Spawn::create(MoveBy::create(1.0, {100, 0}), DelayTime::create(0.5));
            }}),
    test::CaseName());

TEST_F(EaseActions, ExponentialInEndsJustShortOfTheTarget) {
    // The curve ends at 0.999, so a move of 1000 points stops at 999. The long distance makes the
    // gap easy to tell from rounding.
    node->runAction(EaseExponentialIn::create(MoveBy::create(0.5, {1000, 0})));
    runToEnd();
    EXPECT_NEAR(node->positionX(), 999, 1e-3);
}

// Elastic-out crosses 0.9 several times and back-out passes 1 and comes back; the calls
// must still run once each, and the sequence end where it would without easing.
TEST_F(EaseActions, OscillatingEasingOverASequencePassesEachChildOnce) {
    int middle = 0, last = 0;
    // The callback sits at 0.9 of the sequence. With the default period of 0.3 the curve is
    // already at 1.125 when t = 0.2, then back at 1 - 2^-3 = 0.875 when t = 0.3, which is before
    // the callback again. Going back must not arm it for a second call.
    node->runAction(EaseElasticOut::create(Sequence::create(MoveBy::create(0.9, {90, 0}),
                                                            CallFunc::create([&] { ++middle; }),
                                                            MoveBy::create(0.1, {0, 10}))));
    runToEnd();
    EXPECT_EQ(middle, 1);
    EXPECT_FLOAT_EQ(node->positionX(), 90);
    EXPECT_FLOAT_EQ(node->positionY(), 10);

    // This callback is at the very end, which back-out passes early and then approaches from
    // above. The move starts from the 90 left by the first part, so it ends at 100.
    node->runAction(EaseBackOut::create(
        Sequence::create(MoveBy::create(1.0, {10, 0}), CallFunc::create([&] { ++last; }))));
    runToEnd();
    EXPECT_EQ(last, 1);
    EXPECT_FLOAT_EQ(node->positionX(), 100);
}

struct ReverseCase {
    const char* name;
    // A plain function pointer, so the factories must be functions or lambdas without captures.
    Ptr<EaseAction> (*make)(Ptr<FiniteTimeAction>);
    EaseCurve reversedCurve;
    double reversedParam;
    float endX = 0;  // where a 10-point move and its reverse leave the node
};

void PrintTo(const ReverseCase& c, std::ostream* os) {
    *os << c.name;
}

class EaseActionReverse : public ActionTest, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(EaseActionReverse, PairsTheCurveAndReversesTheInnerAction) {
    const ReverseCase& c = GetParam();
    Ptr<EaseAction> ease = c.make(MoveBy::create(0.2, {10, 0}));
    ASSERT_TRUE(ease);
    // Reversed before the forward action has run, so the reverse cannot depend on anything learned
    // while running.
    Ptr<Action> back = ease->reverse();
    auto* reversed = dynamic_cast<EaseAction*>(back.get());
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->curve(), c.reversedCurve);
    EXPECT_DOUBLE_EQ(reversed->param(), c.reversedParam);
    // The reverse is the named easing for its curve, not just a generic one.
    const Ptr<EaseAction> named =
        EaseAction::create(c.reversedCurve, MoveBy::create(1, {}), c.reversedParam);
    ASSERT_TRUE(named);
    // Applied to a reference to a polymorphic type, typeid gives the class of the object itself. A
    // reverse built as the bare base class would have the right curve and parameter but fail here.
    const EaseAction& namedRef = *named;
    EXPECT_EQ(typeid(*reversed), typeid(namedRef));
    node->runAction(ease);
    runToEnd();
    node->runAction(back);
    runToEnd();
    EXPECT_NEAR(node->positionX(), c.endX, 1e-4);
}

// Gives the create functions of different easing classes one common signature, with the result
// converted to Ptr<EaseAction>, so that they fit ReverseCase::make.
template <class E>
Ptr<EaseAction> plain(Ptr<FiniteTimeAction> a) {
    return E::create(std::move(a));
}

// In and Out keep their curve and invert the rate: 4 becomes 0.25 and 0.5 becomes 2. The sine,
// exponential, back, bounce and elastic families swap their in and out curves instead, and in-out
// curves stay as they are. ExponentialOut moves the full 10 points out but only 10 · 0.999 back,
// which leaves 0.01.
INSTANTIATE_TEST_SUITE_P(
    Families, EaseActionReverse,
    ::testing::Values(
        ReverseCase{"In",
                    [](Ptr<FiniteTimeAction> a) -> Ptr<EaseAction> { return EaseIn::create(a, 4); },
                    EaseCurve::In, 0.25},
        ReverseCase{
            "Out",
            [](Ptr<FiniteTimeAction> a) -> Ptr<EaseAction> { return EaseOut::create(a, 0.5); },
            EaseCurve::Out, 2},
        ReverseCase{
            "InOut",
            [](Ptr<FiniteTimeAction> a) -> Ptr<EaseAction> { return EaseInOut::create(a, 3); },
            EaseCurve::InOut, 3},
        ReverseCase{"SineIn", plain<EaseSineIn>, EaseCurve::SineOut, 0},
        ReverseCase{"SineInOut", plain<EaseSineInOut>, EaseCurve::SineInOut, 0},
        // Exponential-in stops 0.1% short, so the way back does too.
        ReverseCase{"ExponentialOut", plain<EaseExponentialOut>, EaseCurve::ExponentialIn, 0,
                    0.01f},
        ReverseCase{"BackIn", plain<EaseBackIn>, EaseCurve::BackOut, 0},
        ReverseCase{"BounceOut", plain<EaseBounceOut>, EaseCurve::BounceIn, 0},
        ReverseCase{"BounceInOut", plain<EaseBounceInOut>, EaseCurve::BounceInOut, 0},
        ReverseCase{"ElasticIn",
                    [](Ptr<FiniteTimeAction> a) -> Ptr<EaseAction> {
                        return EaseElasticIn::create(a, 0.6);
                    },
                    EaseCurve::ElasticOut, 0.6},
        ReverseCase{"ElasticInOutDefault", plain<EaseElasticInOut>, EaseCurve::ElasticInOut, 0.3}),
    test::CaseName());

TEST(EaseActionParams, ElasticPeriodsDefaultAndBadRatesAreRefused) {
    // There is no ActionTest fixture here, so the test makes its own Engine and keeps it alive
    // until the end.
    Engine engine;
    Ptr<FiniteTimeAction> move = MoveBy::create(1, {1, 0});
    EXPECT_DOUBLE_EQ(EaseElasticOut::create(move)->param(), 0.3);
    // A period of 0, below 0 or NaN selects the default of the curve, 0.45 for in-out and 0.3 for
    // the others. Leaving the argument out is different for in-out: the ElasticInOutDefault case
    // above expects 0.3 then.
    EXPECT_DOUBLE_EQ(EaseElasticInOut::create(move, 0)->param(), 0.45);
    EXPECT_DOUBLE_EQ(EaseElasticIn::create(move, -1)->param(), 0.3);
    EXPECT_DOUBLE_EQ(EaseElasticInOut::create(move, std::nan(""))->param(), 0.45);
    // Starts after the period checks, so the four lines counted below belong to the four refused
    // calls. Unlike a bad period, a rate that is zero, negative or infinite has no fallback, and
    // create returns null.
    test::LogCapture log;
    EXPECT_FALSE(EaseIn::create(move, 0));
    EXPECT_FALSE(EaseOut::create(move, -2));
    EXPECT_FALSE(EaseInOut::create(move, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(EaseSineIn::create(nullptr));
    EXPECT_EQ(log.lines.size(), 4u);
}

}  // namespace
}  // namespace eng
