/*
 * Builds a screen of bouncing sprites from a picture drawn in memory. The scene function puts the
 * texture in the cache before it creates the layer, whose sprites ask for it by name. Touches and
 * host callbacks meet in hop(), which takes ball numbers counted from 1.
 */
#include "host/demo/DemoScene.h"

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace host {

using namespace eng;

Ptr<DemoLayer> DemoLayer::create() {
    Ptr<DemoLayer> l(new DemoLayer());
    return l->init() ? l : nullptr;
}

bool DemoLayer::init() {
    if (!Layer::init()) return false;
    for (int i = 0; i < kBalls; ++i) {
        auto s = Sprite::create("demo_ball.png");
        s->setPosition(134.0f + 125.0f * static_cast<float>(i), 512.0f);
        s->setScale(2.0f);
        // With i up to 4 both channels fit in a byte: red ends at 80 + 35 * 4 = 220 and blue at
        // 255 - 40 * 4 = 95. A seventh ball would take red to 290, which wraps.
        s->setColor({static_cast<uint8_t>(80 + 35 * i), 120, static_cast<uint8_t>(255 - 40 * i)});
        addChild(s, i);
        // The two moves cancel out, so a ball does not drift. The delay is inside the loop: the
        // first ball repeats every 1.2 s, the fifth every 2.0 s.
        s->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.2 * i), EaseSineInOut::create(MoveBy::create(0.6, {0, 120})),
            EaseBounceOut::create(MoveBy::create(0.6, {0, -120})))));
        // These raw pointers do not keep a sprite alive, so a ball taken off the layer must leave
        // this list too.
        balls_.push_back(s.get());
    }
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    return true;
}

bool DemoLayer::hop(int ball) {
    if (ball < 1 || ball > static_cast<int>(balls_.size())) return false;
    balls_[static_cast<size_t>(ball - 1)]->runAction(JumpBy::create(0.5, {0, 0}, 60, 1));
    VM_LOGI("demo", "ball %d hops", ball);
    return true;
}

bool DemoLayer::onTouchBegan(const Touch& touch) {
    const Vec2 p = convertToNodeSpace(touch.location);
    for (size_t i = 0; i < balls_.size(); ++i) {
        if (balls_[i]->boundingBox().containsPoint(p)) return hop(static_cast<int>(i) + 1);
    }
    return false;
}

void DemoLayer::onBackKey() {
    for (Sprite* b : balls_)
        b->runAction(RotateBy::create(0.5, 360));
    VM_LOGI("demo", "back key");
}

Ptr<Scene> makeDemoScene() {
    auto& textures = Engine::current().textures();
    if (!textures.find("demo_ball.png")) {
        Image img(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
                // 15.5 is the middle of the indexes 0 to 31. A pixel inside is opaque white, so
                // that the layer's colours can tint it.
                const bool inside = dx * dx + dy * dy <= 15.5f * 15.5f;
                uint8_t* p = img.pixel(x, y);
                p[0] = p[1] = p[2] = p[3] = inside ? 255 : 0;
            }
        }
        textures.add("demo_ball.png", Texture::create(std::move(img), "demo_ball.png"));
    }
    auto scene = Scene::create();
    if (auto layer = DemoLayer::create()) scene->addChild(layer);
    return scene;
}

}  // namespace host
