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
        g_.kind = pickKind();
        switch (g_.kind) {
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
            case GestureKind::Press:
                press();
                break;
            case GestureKind::Stroke:
                stroke();
                break;
            case GestureKind::Carry:
                carry();
                break;
            case GestureKind::Hold:
                hold();
                break;
        }
        return std::move(g_);
    }

  private:
    struct Share {
        GestureKind kind;
        int weight;
    };

    GestureKind pickKind() {
        // A worked page is turned at once.
        if (c_.focused && c_.pageTurner && r_.chance(0.9)) return GestureKind::Press;
        static constexpr Share kMix[] = {
            {GestureKind::Tap, 30},       {GestureKind::Drag, 28},
            {GestureKind::MultiTouch, 7}, {GestureKind::CrossScreen, 3},
            {GestureKind::Back, 4},       {GestureKind::Wait, 18},
            {GestureKind::Host, 6},       {GestureKind::StrayTouch, 4},
            {GestureKind::Away, 2},       {GestureKind::Scrub, 1},
        };
        // A player at work: most of it strokes with tools taken or picked up, buttons
        // pressed again and again, and now and then a hold or a pause to watch.
        static constexpr Share kFocusMix[] = {
            {GestureKind::Tap, 12},   {GestureKind::Press, 18}, {GestureKind::Stroke, 20},
            {GestureKind::Carry, 20}, {GestureKind::Hold, 14},  {GestureKind::Wait, 8},
            {GestureKind::Drag, 8},
        };
        return c_.focused ? pick(kFocusMix) : pick(kMix);
    }

    template <size_t N>
    GestureKind pick(const Share (&mix)[N]) {
        int total = 0;
        for (const Share& s : mix)
            total += s.weight;
        int left = static_cast<int>(r_.below(static_cast<uint64_t>(total)));
        for (const Share& s : mix) {
            if (left < s.weight) return s.kind;
            left -= s.weight;
        }
        return GestureKind::Wait;
    }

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
    eng::Vec2 aimed() {
        const double share = c_.focused ? 0.9 : 0.5;
        return !c_.targets.empty() && r_.chance(share) ? target() : anywhere();
    }

    // While focused, the controls: a kind of thing with a node near the frame's rim, where
    // buttons, arrows and tools lie around the character, then one of its kind there. A
    // finger on the character's eyes or lips does nothing until a tool is in hand.
    eng::Vec2 control() {
        if (!c_.focused || c_.targets.empty() || !r_.chance(0.8)) return aimed();
        const auto& groups = c_.targetGroups;
        const bool grouped =
            !groups.empty() && groups.front() == 0 && groups.back() < c_.targets.size();
        const size_t count = grouped ? groups.size() : c_.targets.size();
        const bool weighed = c_.targetWeights.size() == c_.targets.size();
        const auto weightOf = [&](size_t i) { return weighed ? c_.targetWeights[i] : 1.0f; };
        // Each kind with a node on the rim, worth its best one there.
        struct Kind {
            size_t first, end;
            float weight;
        };
        std::vector<Kind> kinds;
        double total = 0;
        for (size_t g = 0; g < count; ++g) {
            const size_t first = grouped ? groups[g] : g;
            const size_t end =
                grouped ? (g + 1 < count ? groups[g + 1] : c_.targets.size()) : g + 1;
            float best = 0;
            for (size_t i = first; i < end; ++i) {
                if (onRim(c_.targets[i])) best = std::max(best, weightOf(i));
            }
            if (best > 0) {
                kinds.push_back({first, end, best});
                total += best;
            }
        }
        if (kinds.empty()) return aimed();
        double left = r_.between(0, total);
        const Kind* kind = &kinds.back();
        for (const Kind& k : kinds) {
            if (left < k.weight) {
                kind = &k;
                break;
            }
            left -= k.weight;
        }
        std::vector<size_t> rim;
        double sum = 0;
        for (size_t i = kind->first; i < kind->end; ++i) {
            if (!onRim(c_.targets[i])) continue;
            rim.push_back(i);
            sum += weightOf(i);
        }
        left = r_.between(0, sum);
        for (size_t i : rim) {
            if (left < weightOf(i)) return c_.targets[i];
            left -= weightOf(i);
        }
        return c_.targets[rim.back()];
    }

    bool onRim(eng::Vec2 p) const {
        const float w = c_.frame.width, h = c_.frame.height;
        return p.x < kRimSide * w || p.x > (1 - kRimSide) * w || p.y < kRimEnd * h ||
               p.y > (1 - kRimEnd) * h;
    }

    // Where the character of a makeover screen stands, with a margin for tools whose
    // working point is off the finger.
    eng::Vec2 middle() {
        const float w = c_.frame.width, h = c_.frame.height;
        return {static_cast<float>(r_.between(kMiddleLeft * w, kMiddleRight * w)),
                static_cast<float>(r_.between(kMiddleLow * h, kMiddleHigh * h))};
    }

    // One of the things shown in the middle (a spot on the face, a strand, a lip), if any.
    std::optional<eng::Vec2> thingInMiddle() {
        std::vector<size_t> inside;
        for (size_t i = 0; i < c_.targets.size(); ++i) {
            if (!onRim(c_.targets[i])) inside.push_back(i);
        }
        if (inside.empty()) return std::nullopt;
        return c_.targets[inside[r_.below(inside.size())]];
    }

    // Where a tool goes to work when nothing is known of it: half the time anywhere in the
    // middle, half the time by a thing shown there, the finger on it or where a tool drawn
    // off the finger needs it (below it, or below and to the right, as tools are held so
    // that the finger hides nothing).
    eng::Vec2 spot() {
        const std::optional<eng::Vec2> thing = thingInMiddle();
        if (!thing || !r_.chance(0.5)) return middle();
        const eng::Vec2 t = *thing;
        const double u = r_.between(0, 1);
        const eng::Vec2 off = u < 0.4   ? eng::Vec2{0, 0}
                              : u < 0.7 ? eng::Vec2{static_cast<float>(r_.between(-30, 30)),
                                                    static_cast<float>(r_.between(120, 200))}
                                        : eng::Vec2{static_cast<float>(r_.between(100, 180)),
                                                    static_cast<float>(r_.between(100, 160))};
        return {t.x + off.x + static_cast<float>(r_.between(-8, 8)),
                t.y + off.y + static_cast<float>(r_.between(-8, 8))};
    }

    // What a touch beginning at `from` is known to carry.
    const KnownCarry* carriedFrom(eng::Vec2 from) const {
        for (const KnownCarry& k : c_.carries) {
            if ((k.at - from).length() < 0.5f) return &k;
        }
        return nullptr;
    }

    // Where the finger goes for a carried tool: where it was seen to work, put on a thing
    // of a kind it took away (or another thing in the middle) most of the time; else by
    // its picture's offset, as for a tool not yet seen at work.
    eng::Vec2 workOnto(const KnownCarry& carried) {
        if (!carried.reach || !r_.chance(0.75)) return tipOnto(carried.offset);
        std::optional<eng::Vec2> thing;
        if (!carried.aims.empty() && r_.chance(0.8))
            thing = carried.aims[r_.below(carried.aims.size())];
        else
            thing = thingInMiddle();
        if (!thing) return middle();
        return fingerFor(*thing, *carried.reach);
    }

    // The finger, within a few points, where a tool working `reach` from it works on `thing`.
    eng::Vec2 fingerFor(eng::Vec2 thing, eng::Vec2 reach) {
        const float dx = static_cast<float>(r_.between(-6, 6));
        const float dy = static_cast<float>(r_.between(-6, 6));
        return inFrame({thing.x - reach.x + dx, thing.y - reach.y + dy});
    }

    eng::Vec2 inFrame(eng::Vec2 p) const {
        return {std::clamp(p.x, 0.0f, c_.frame.width - 1),
                std::clamp(p.y, 0.0f, c_.frame.height - 1)};
    }

    // Where the finger goes for a carried thing whose centre is `offset` from the finger, to
    // put its working end on a thing shown in the middle. A tool is held by one end, so
    // its other end lies about twice the offset away; mostly that, sometimes a little
    // farther (a long tip), its centre, or the finger itself.
    eng::Vec2 tipOnto(eng::Vec2 offset) {
        const std::optional<eng::Vec2> thing = thingInMiddle();
        if (!thing) return middle();
        const double u = r_.between(0, 1);
        const float k = u < 0.2 ? 3.0f : u < 0.6 ? 2.0f : u < 0.85 ? 1.0f : 0.0f;
        return fingerFor(*thing, {k * offset.x, k * offset.y});
    }

    // Short moves about one place, as a tool is worked over a spot.
    eng::Vec2 rubAbout(eng::Vec2 centre, int moves) {
        eng::Vec2 at = centre;
        for (int i = 0; i < moves; ++i) {
            const float dx = static_cast<float>(r_.between(-25, 25));
            const float dy = static_cast<float>(r_.between(-25, 25));
            at = inFrame({centre.x + dx, centre.y + dy});
            add("move " + point(at));
            if (r_.chance(0.2)) add("wait " + seconds(r_.between(0.05, 0.3)));
        }
        return at;
    }

    static eng::Vec2 intoMiddle(eng::Vec2 p, eng::Size frame) {
        return {std::clamp(p.x, kMiddleLeft * frame.width, kMiddleRight * frame.width),
                std::clamp(p.y, kMiddleLow * frame.height, kMiddleHigh * frame.height)};
    }

    // A finger that travels from `from` in a handful of moves, one tick each.
    eng::Vec2 travel(eng::Vec2 from, eng::Vec2 to, int moves) {
        for (int i = 1; i <= moves; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            add("move " + point({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
        }
        return to;
    }

    // A wandering path over the middle: steps of a finger's length in a heading that turns
    // a little each time and turns back at the middle's edges, with short pauses, so that
    // a tool passes over most of the face in a few seconds.
    eng::Vec2 wander(eng::Vec2 at, int moves) {
        double heading = r_.between(0, 2 * M_PI);
        for (int i = 0; i < moves; ++i) {
            heading += r_.between(-0.9, 0.9);
            const double length = r_.between(30, 110);
            eng::Vec2 next{at.x + static_cast<float>(length * std::cos(heading)),
                           at.y + static_cast<float>(length * std::sin(heading))};
            const eng::Vec2 inside = intoMiddle(next, c_.frame);
            if (inside.x != next.x || inside.y != next.y) heading += M_PI;
            at = inside;
            add("move " + point(at));
            if (r_.chance(0.12)) add("wait " + seconds(r_.between(0.05, 0.3)));
        }
        return at;
    }

    // A button, an arrow or a page tab tapped again and again, slowly enough for a pressed
    // button's bounce to end between taps; a page turner or a button that answered, once.
    void press() {
        if (c_.pageTurner) {
            // Once: the page it brings is worked before the next press. The wait lets a
            // sliding page come to rest, so that what it brought is seen.
            add("tap " + point(*c_.pageTurner));
            add("wait " + seconds(r_.between(1.2, 1.6)));
            return;
        }
        if (c_.answered && r_.chance(0.6)) {
            add("tap " + point(*c_.answered));
            add("wait " + seconds(r_.between(0.5, 1.0)));
            return;
        }
        const eng::Vec2 at = control();
        const int taps = 2 + static_cast<int>(r_.below(3));
        for (int i = 0; i < taps; ++i) {
            if (i) add("wait " + seconds(r_.between(0.35, 0.9)));
            add("tap " + point(at));
        }
    }

    // A tool picked up with a tap and worked over the middle in one long stroke, or rubbed
    // about one spot.
    void stroke() {
        add("tap " + point(control()));
        if (r_.chance(0.5)) add("wait " + seconds(r_.between(0.05, 0.5)));
        const bool rub = r_.chance(0.4);
        const eng::Vec2 from = rub ? spot() : middle();
        add("down " + point(from));
        const int moves = 5 + static_cast<int>(r_.below(16));
        const eng::Vec2 end = rub ? rubAbout(from, moves) : wander(from, moves);
        add("up " + point(end));
    }

    // A tool taken where it lies and carried over the middle without lifting, or to a spot
    // and rubbed there; a tool whose carried offset is known is put with its tip on a thing.
    void carry() {
        const eng::Vec2 from = control();
        add("down " + point(from));
        const KnownCarry* carried = carriedFrom(from);
        const bool rub = carried ? r_.chance(0.7) : r_.chance(0.4);
        const eng::Vec2 to = carried && rub ? workOnto(*carried) : rub ? spot() : middle();
        eng::Vec2 at = travel(from, to, 2 + static_cast<int>(r_.below(5)));
        const int moves = 5 + static_cast<int>(r_.below(16));
        at = rub ? rubAbout(at, moves) : wander(at, moves);
        add("up " + point(at));
    }

    // A tool taken and held over the middle for seconds: still but for a tremble, or
    // drifting slowly across it. The shower, the steamer and the cleaners work while held.
    void hold() {
        const eng::Vec2 from = control();
        add("down " + point(from));
        const KnownCarry* carried = carriedFrom(from);
        eng::Vec2 at = travel(from, carried && r_.chance(0.7) ? workOnto(*carried) : spot(),
                              2 + static_cast<int>(r_.below(5)));
        const double total = r_.between(3, 24);
        if (r_.chance(0.35)) {
            add("up " + point(sweep(at, total, sweepArea(carried))));
            return;
        }
        const float reach = r_.chance(0.35) ? 12.0f : 45.0f;
        for (double held = 0; held < total;) {
            const double pause = r_.between(0.3, 1.5);
            add("wait " + seconds(pause));
            held += pause;
            at = intoMiddle({at.x + static_cast<float>(r_.between(-reach, reach)),
                             at.y + static_cast<float>(r_.between(-reach, reach))},
                            c_.frame);
            add("move " + point(at));
        }
        add("up " + point(at));
    }

    // A slow pass over the whole middle for `total` seconds: a finger's step at a time in a
    // heading that turns a little, with a pause after each, so that a tool that works only
    // after a second or more in one place, or must pass over most of the face in one
    // pickup, does so wherever beside the finger its working end lies.
    eng::Vec2 sweep(eng::Vec2 at, double total, eng::Rect area) {
        double heading = r_.between(0, 2 * M_PI);
        for (double held = 0; held < total;) {
            const double pause = r_.between(0.4, 1.2);
            add("wait " + seconds(pause));
            held += pause;
            heading += r_.between(-0.7, 0.7);
            const double length = r_.between(40, 90);
            const eng::Vec2 next{at.x + static_cast<float>(length * std::cos(heading)),
                                 at.y + static_cast<float>(length * std::sin(heading))};
            const eng::Vec2 inside{std::clamp(next.x, area.minX(), area.maxX()),
                                   std::clamp(next.y, area.minY(), area.maxY())};
            if (inside.x != next.x || inside.y != next.y) heading += M_PI;
            at = inside;
            add("move " + point(at));
        }
        return at;
    }

    // Where a sweep goes: over the things shown in the middle (the face), with the finger
    // or, for a tool whose picture in hand is known, with that picture; the whole middle
    // when nothing is known of the tool or nothing is shown there.
    eng::Rect sweepArea(const KnownCarry* carried) {
        const float w = c_.frame.width, h = c_.frame.height;
        const eng::Rect whole{kMiddleLeft * w, kMiddleLow * h, (kMiddleRight - kMiddleLeft) * w,
                              (kMiddleHigh - kMiddleLow) * h};
        if (!carried || r_.chance(0.3)) return whole;
        float left = w, right = 0, bottom = h, top = 0;
        for (eng::Vec2 t : c_.targets) {
            if (onRim(t)) continue;
            left = std::min(left, t.x);
            right = std::max(right, t.x);
            bottom = std::min(bottom, t.y);
            top = std::max(top, t.y);
        }
        if (left > right) return whole;
        const eng::Vec2 by = r_.chance(0.5) ? carried->offset : eng::Vec2{};
        constexpr float kMargin = 40;
        const float x0 = std::clamp(left - kMargin - by.x, whole.minX(), whole.maxX());
        const float x1 = std::clamp(right + kMargin - by.x, whole.minX(), whole.maxX());
        const float y0 = std::clamp(bottom - kMargin - by.y, whole.minY(), whole.maxY());
        const float y1 = std::clamp(top + kMargin - by.y, whole.minY(), whole.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // Wide enough below the face for tools that work well above the finger (a lipstick
    // painted 180 points up, a pimple remover's tip).
    static constexpr float kMiddleLeft = 0.08f, kMiddleRight = 0.92f;
    static constexpr float kMiddleLow = 0.12f, kMiddleHigh = 0.85f;
    static constexpr float kRimSide = 0.15f, kRimEnd = 0.22f;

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

    void tap() { add(withFinger("tap " + point(control()), finger())); }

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
        case GestureKind::Press:
            return "press";
        case GestureKind::Stroke:
            return "stroke";
        case GestureKind::Carry:
            return "carry";
        case GestureKind::Hold:
            return "hold";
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
