#include "host/runner/MonkeyGestures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {
namespace {

// A number as the script language reads it back exactly enough: at most one decimal.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s(buf);
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

// Times in whole steps of 0.05 s (three ticks), which the runner turns back into the same
// number of ticks.
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(s / 0.05) * 0.05);
    return buf;
}

std::string point(eng::Vec2 p) {
    return num(p.x) + " " + num(p.y);
}

std::string withFinger(std::string line, int finger) {
    return finger == 1 ? line : line + " " + std::to_string(finger);
}

class Maker {
  public:
    Maker(MonkeyRandom& r, const GestureContext& c) : r_(r), c_(c) {}

    Gesture make() {
        struct Share {
            GestureKind kind;
            int weight;
        };
        static constexpr Share kMix[] = {
            {GestureKind::Tap, 30},       {GestureKind::Drag, 28},
            {GestureKind::MultiTouch, 7}, {GestureKind::CrossScreen, 3},
            {GestureKind::Back, 4},       {GestureKind::Wait, 18},
            {GestureKind::Host, 6},       {GestureKind::StrayTouch, 4},
            {GestureKind::Away, 2},       {GestureKind::Scrub, 1},
        };
        int total = 0;
        for (const Share& s : kMix)
            total += s.weight;
        int pick = static_cast<int>(r_.below(static_cast<uint64_t>(total)));
        GestureKind kind = GestureKind::Wait;
        for (const Share& s : kMix) {
            if (pick < s.weight) {
                kind = s.kind;
                break;
            }
            pick -= s.weight;
        }
        g_.kind = kind;
        switch (kind) {
            case GestureKind::Tap:
                tap();
                break;
            case GestureKind::Drag:
                drag();
                break;
            case GestureKind::MultiTouch:
                multiTouch();
                break;
            case GestureKind::CrossScreen:
                crossScreen();
                break;
            case GestureKind::Back:
                add("back");
                break;
            case GestureKind::Wait:
                add("wait " + waitTime());
                break;
            case GestureKind::Host:
                host();
                break;
            case GestureKind::StrayTouch:
                strayTouch();
                break;
            case GestureKind::Away:
                away();
                break;
            case GestureKind::Scrub:
                scrub();
                break;
        }
        return std::move(g_);
    }

  private:
    void add(std::string line) { g_.lines.push_back(std::move(line)); }

    // Anywhere in the frame, and now and then a little outside it.
    eng::Vec2 anywhere() {
        const float w = c_.frame.width, h = c_.frame.height;
        if (r_.chance(0.05))
            return {static_cast<float>(r_.between(-40, w + 40)),
                    static_cast<float>(r_.between(-40, h + 40))};
        return {static_cast<float>(r_.between(0, w - 1)), static_cast<float>(r_.between(0, h - 1))};
    }

    // A kind of thing first, then one of its kind.
    eng::Vec2 target() {
        const auto& groups = c_.targetGroups;
        if (groups.empty() || groups.front() != 0 || groups.back() >= c_.targets.size())
            return c_.targets[r_.below(c_.targets.size())];
        const size_t g = r_.below(groups.size());
        const size_t end = g + 1 < groups.size() ? groups[g + 1] : c_.targets.size();
        return c_.targets[groups[g] + r_.below(end - groups[g])];
    }

    // Half the time a node's centre, so buttons and tools are hit as often as empty space.
    eng::Vec2 aimed() { return !c_.targets.empty() && r_.chance(0.5) ? target() : anywhere(); }

    eng::Vec2 dragEnd(eng::Vec2 from) {
        if (!c_.targets.empty() && r_.chance(0.35)) return target();  // a tool onto the face
        if (r_.chance(0.5)) return anywhere();
        const double length = r_.between(5, 600);
        const double angle = r_.between(0, 2 * M_PI);
        return {from.x + static_cast<float>(length * std::cos(angle)),
                from.y + static_cast<float>(length * std::sin(angle))};
    }

    int finger() { return r_.chance(0.9) ? 1 : static_cast<int>(r_.below(10)); }

    std::string dragTime() {
        const double u = r_.between(0, 1);
        if (u < 0.05) return "0.00";  // a flick: down, then up at once far away
        if (u < 0.80) return seconds(r_.between(0.05, 0.25));
        if (u < 0.97) return seconds(r_.between(0.25, 0.8));
        return seconds(r_.between(0.8, 2.0));
    }

    // Mostly a few ticks; sometimes long enough for the timers that switch touches back on
    // and for transitions to finish. Every tick costs, and every 30th draws a frame.
    std::string waitTime() {
        const double u = r_.between(0, 1);
        if (u < 0.76) return seconds(r_.between(0.05, 0.2));
        if (u < 0.96) return seconds(r_.between(0.2, 1.5));
        return seconds(r_.between(1.5, 5.0));
    }

    void tap() { add(withFinger("tap " + point(aimed()), finger())); }

    void drag() {
        const eng::Vec2 from = aimed();
        const eng::Vec2 to = dragEnd(from);
        add(withFinger("drag " + point(from) + " " + point(to) + " " + dragTime(), finger()));
    }

    // A tool taken and rubbed to and fro over the middle of the screen, where the girl is,
    // for up to twelve seconds without lifting: the washing, painting and drying that a
    // short drag never finishes. About forty events; rare, so the other gestures keep
    // their share of a run.
    void scrub() {
        const eng::Vec2 from = aimed();
        add("down " + point(from));
        const int strokes = 8 + static_cast<int>(r_.below(33));
        eng::Vec2 at = from;
        for (int i = 0; i < strokes; ++i) {
            if (!c_.targets.empty() && r_.chance(0.3)) {
                at = target();
            } else {
                const float w = c_.frame.width, h = c_.frame.height;
                at = {static_cast<float>(r_.between(0.2 * w, 0.8 * w)),
                      static_cast<float>(r_.between(0.3 * h, 0.85 * h))};
            }
            add("move " + point(at));
            add("wait " + seconds(r_.between(0.05, 0.3)));
        }
        add("up " + point(at));
    }

    void multiTouch() {
        const int fingers = r_.chance(0.6) ? 2 : 3;
        std::vector<eng::Vec2> at, step;
        const int steps = 1 + static_cast<int>(r_.below(8));
        for (int f = 0; f < fingers; ++f) {
            at.push_back(aimed());
            const eng::Vec2 end = dragEnd(at.back());
            step.push_back({(end.x - at.back().x) / static_cast<float>(steps),
                            (end.y - at.back().y) / static_cast<float>(steps)});
            add(withFinger("down " + point(at.back()), f + 1));
        }
        for (int s = 0; s < steps; ++s) {
            for (int f = 0; f < fingers; ++f) {
                at[f] = {at[f].x + step[f].x, at[f].y + step[f].y};
                add(withFinger("move " + point(at[f]), f + 1));
            }
        }
        // Fingers lift in any order.
        const int first = static_cast<int>(r_.below(static_cast<uint64_t>(fingers)));
        for (int i = 0; i < fingers; ++i) {
            const int f = (first + i) % fingers;
            add(withFinger("up " + point(at[f]), f + 1));
        }
    }

    // A finger held while another presses what is likely a button, so the touch can end
    // on the screen that the button brings in.
    void crossScreen() {
        const eng::Vec2 held = aimed();
        add(withFinger("down " + point(held), 5));
        add("tap " + point(c_.targets.empty() ? anywhere() : target()));
        add("wait " + seconds(r_.between(0.3, 1.5)));
        const eng::Vec2 end = dragEnd(held);
        add(withFinger("move " + point(end), 5));
        add(withFinger("up " + point(end), 5));
    }

    void host() {
        std::string name = "NoSuchCallback";
        if (!c_.hostCallbacks.empty() && r_.chance(0.9)) {
            const auto& names = c_.hostCallbacks;
            const bool scale = std::find(names.begin(), names.end(), "ScaleMyView") != names.end();
            // The view squeeze is the one that takes a number: it gets half of the calls.
            name = scale && r_.chance(0.5) ? "ScaleMyView" : names[r_.below(names.size())];
        }
        const auto& args = hostArguments();
        std::string arg =
            r_.chance(0.3) ? std::to_string(r_.below(151)) : args[r_.below(args.size())];
        add(arg.empty() ? "host " + name : "host " + name + " " + arg);
    }

    // The app sent to the background and brought back, the way a child presses home and
    // opens the game again; now and then a touch arrives meanwhile, which must go nowhere.
    void away() {
        add("background");
        add("wait " + waitTime());
        if (r_.chance(0.3)) add("tap " + point(aimed()));
        add("foreground");
    }

    void strayTouch() {
        const eng::Vec2 p = aimed();
        switch (r_.below(3)) {
            case 0:  // the end of a touch that never began
                add(withFinger("up " + point(p), 7));
                break;
            case 1:  // a move of a finger that is not down
                add(withFinger("move " + point(p), 7));
                break;
            default:  // the same finger put down twice, then lifted
                add(withFinger("down " + point(p), 6));
                add(withFinger("down " + point(aimed()), 6));
                add(withFinger("up " + point(p), 6));
                break;
        }
    }

    MonkeyRandom& r_;
    const GestureContext& c_;
    Gesture g_;
};

}  // namespace

uint64_t MonkeyRandom::next() {
    const uint64_t high = random_.next();
    return high << 32 | random_.next();
}

uint64_t MonkeyRandom::below(uint64_t n) {
    return n == 0 ? 0 : next() % n;
}

double MonkeyRandom::between(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(next() >> 11) * 0x1.0p-53);
}

bool MonkeyRandom::chance(double p) {
    return between(0, 1) < p;
}

const char* gestureName(GestureKind kind) {
    switch (kind) {
        case GestureKind::Tap:
            return "tap";
        case GestureKind::Drag:
            return "drag";
        case GestureKind::MultiTouch:
            return "multi-touch";
        case GestureKind::CrossScreen:
            return "cross-screen touch";
        case GestureKind::Back:
            return "back key";
        case GestureKind::Wait:
            return "wait";
        case GestureKind::Host:
            return "host callback";
        case GestureKind::StrayTouch:
            return "stray touch";
        case GestureKind::Away:
            return "background and back";
        case GestureKind::Scrub:
            return "scrub";
    }
    return "?";
}

const std::vector<std::string>& hostArguments() {
    // Good values, and what a careless host or a hostile intent could send instead.
    static const std::vector<std::string> kArguments = {"89",
                                                        "",
                                                        "abc",
                                                        "-5",
                                                        "99999999999",
                                                        "0",
                                                        "100",
                                                        "150",
                                                        "89.5",
                                                        "1e3",
                                                        "nan",
                                                        "inf",
                                                        "-0",
                                                        "0x10",
                                                        "89abc",
                                                        "+7",
                                                        "18446744073709551616",
                                                        "-99999999999",
                                                        "\xEF\xBC\x99",
                                                        "89 90",
                                                        "%s%n",
                                                        "\xFF\xFE"};
    return kArguments;
}

Gesture makeGesture(MonkeyRandom& random, const GestureContext& context) {
    return Maker(random, context).make();
}

}  // namespace host
