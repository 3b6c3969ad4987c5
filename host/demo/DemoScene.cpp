#include "host/demo/DemoScene.h"

#include "engine/Engine.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace host {
namespace {

using namespace eng;

// Taps make the touched sprite hop; the back key spins everything once.
class DemoLayer : public Layer {
  public:
    static Ptr<DemoLayer> create() {
        Ptr<DemoLayer> l(new DemoLayer());
        return l->init() ? l : nullptr;
    }

    bool init() override {
        if (!Layer::init()) return false;
        for (int i = 0; i < 5; ++i) {
            auto s = Sprite::create("demo_ball.png");
            s->setPosition(134.0f + 125.0f * static_cast<float>(i), 512.0f);
            s->setScale(2.0f);
            s->setColor(
                {static_cast<uint8_t>(80 + 35 * i), 120, static_cast<uint8_t>(255 - 40 * i)});
            addChild(s, i);
            s->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(0.2 * i), EaseSineInOut::create(MoveBy::create(0.6, {0, 120})),
                EaseBounceOut::create(MoveBy::create(0.6, {0, -120})))));
            balls_.push_back(s.get());
        }
        setTouchEnabled(true);
        setBackKeyEnabled(true);
        return true;
    }

    bool onTouchBegan(const Touch& touch) override {
        const Vec2 p = convertToNodeSpace(touch.location);
        for (Sprite* b : balls_) {
            if (b->boundingBox().containsPoint(p)) {
                b->runAction(JumpBy::create(0.5, {0, 0}, 60, 1));
                VM_LOGI("demo", "hop at %.0f %.0f", p.x, p.y);
                return true;
            }
        }
        return false;
    }

    void onBackKey() override {
        for (Sprite* b : balls_)
            b->runAction(RotateBy::create(0.5, 360));
        VM_LOGI("demo", "back key");
    }

  private:
    std::vector<Sprite*> balls_;
};

}  // namespace

Ptr<Scene> makeDemoScene() {
    // The demo draws its one picture in code, so it runs with no asset folder at all.
    auto& textures = Engine::current().textures();
    if (!textures.find("demo_ball.png")) {
        Image img(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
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
