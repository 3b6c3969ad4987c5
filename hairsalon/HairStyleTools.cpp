// Cutting and styling the hair: scissors, trimmer and razor with their falling pieces, the
// straightener and the two curlers, and the colour bottles with their puffs.
#include <cmath>

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "hairsalon/HairSalon.h"
#include "shell/Layout.h"

namespace vm {
namespace {

eng::Random& random() {
    return eng::Engine::current().random();
}

}  // namespace

// The trimmer and the razor also take a strand whose root lies under the touch probe: a
// strand cut short near its root shows only a few points of picture around the root, and
// the picture test alone leaves the crown's stubs out of reach.
void HairSalon::cut(Cutter cutter, eng::Vec2 point) {
    probe_->setPosition(point);
    const eng::Vec2 at = toHair(point);
    const float vs = ViewScale();
    const auto one = [&](eng::Sprite* s, bool front) {
        bool hit = false;
        if (cutter == Cutter::Razor && s->scaleX() < vs) {
            // A removed strand is a speck: the razor looks for it with a wider probe.
            probe_->setScale(3 * vs);
            probe_->setPosition(point);
            hit = probeTouchesStrand(s);
            probe_->setScale(vs);
        } else {
            hit = strandHit(s, point);
        }
        if (!hit && cutter != Cutter::Scissors) hit = probeHoldsRoot(s);
        if (!hit || !s->isVisible()) return;

        // The cut length: the strand ends at the touch.
        const float distance = std::floor((s->position() - at).length());
        const float length = distance / s->contentSize().height;
        if (s->scaleY() > 0.2f * POSY() && s->scaleY() > length * POSY()) {
            if (random().next() & 1u) ParticleGenerator(s, point, length);
            s->setScaleY(length * POSY());
            return;
        }
        if (cutter == Cutter::Trimmer) {
            const float speck = 0.04f * (front ? vs : POSY());
            s->setScale(speck, speck);
            ParticleGenerator(s, point, length);
        } else if (cutter == Cutter::Razor) {
            s->setVisible(false);
            ParticleGenerator(s, point, length);
        }
    };
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i)
        one(FrontHair[i], true);
    for (size_t i = 0; i < PositionsBackHair.size(); ++i)
        one(BackHair[i], false);
}

void HairSalon::SccisorMethod(eng::Vec2 point) {
    cut(Cutter::Scissors, point);
}

void HairSalon::TrimmerMethod(eng::Vec2 point) {
    cut(Cutter::Trimmer, point);
}

void HairSalon::RazorMethod(eng::Vec2 point) {
    cut(Cutter::Razor, point);
}

// The cut-off end falls and fades. After the trimmer has shrunk a strand its vertical scale
// is less than the cut length, so the piece is drawn upside down.
void HairSalon::ParticleGenerator(eng::Sprite* strand, eng::Vec2 point, float length) {
    auto piece = eng::Sprite::createWithTexture(eng::Ptr<eng::Texture>(strand->texture()));
    piece->setPosition(point);
    piece->setScale(strand->scaleX(), strand->scaleY() - length * ViewScale());
    piece->setColor(strand->color());
    addChild(piece, strand->zOrder());
    const float turn = static_cast<float>(random().next() % 360);
    piece->runAction(eng::Spawn::create(
        eng::FadeOut::create(0.5), eng::MoveTo::create(0.5, point - eng::Vec2{0, 100 * POSY()}),
        eng::RotateTo::create(0.5, turn)));
    eng::Node* node = piece.get();
    piece->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.5),
                              eng::CallFunc::create([this, node] { RemoveChildSeq(node); })));
}

void HairSalon::style(eng::Vec2 point, int code) {
    probe_->setPosition(point);
    const char* picture = styleImages(code).resting;
    const auto one = [&](eng::Sprite* s, int& styleCode) {
        if (!strandHit(s, point) || !s->isVisible() || !isPresent(s)) return;
        s->setTexture(picture);
        styleCode = code;
    };
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i)
        one(FrontHair[i], isFrontHairStraight[i]);
    for (size_t i = 0; i < PositionsBackHair.size(); ++i)
        one(BackHair[i], isBackHairStraight[i]);
}

void HairSalon::StraightMethod(eng::Vec2 point) {
    style(point, 1);
}

void HairSalon::CurlMethod(eng::Vec2 point) {
    style(point, 2);
}

void HairSalon::SoftCurlMethod(eng::Vec2 point) {
    style(point, 3);
}

void HairSalon::ColorMethod(eng::Vec2 point) {
    const auto one = [&](eng::Sprite* s) {
        if (!strandHit(s, point) || !s->isVisible() || !isPresent(s)) return;
        s->setColor(colour_);
        auto puff = eng::Sprite::create("HairParticleImage.png");
        puff->setPosition(point);
        puff->setScale(ViewScale());
        puff->setColor(s->color());
        addChild(puff, s->zOrder() + 1);
        puff->runAction(eng::FadeOut::create(0.15));
        eng::Node* node = puff.get();
        puff->runAction(
            eng::Sequence::create(eng::DelayTime::create(0.15),
                                  eng::CallFunc::create([this, node] { RemoveChildSeq(node); })));
    };
    for (size_t i = 0; i < PositionsFrontHair.size(); ++i)
        one(FrontHair[i]);
    for (size_t i = 0; i < PositionsBackHair.size(); ++i)
        one(BackHair[i]);
}

}  // namespace vm
