// The look capture: leaving the makeup table bakes each painted part and writes it as a
// picture into the writable folder, for the next visit and the dress-up to read back.
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/render/TextureCache.h"
#include "makeup/makeup.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace vm {
namespace {

using namespace makeup_table;

constexpr const char* kTag = "makeup";

int pixels(float designUnits, float factor) {
    return static_cast<int>(designUnits * factor);
}

}  // namespace

void makeup::saveLook() {
    for (int part : {1, 2, 3, 4})
        saveImages(part);
}

void makeup::saveImages(int part) {
    VM_LOGD(kTag, "saveImages %d", part);
    // A later load of a file name must read the new file, not a cached picture.
    eng::Engine::current().textures().removeAll();
    const float W = My_ScreenSize.width, H = My_ScreenSize.height;
    const eng::Vec2 centre{W / 2, H / 2};
    switch (part) {
        case 1: {
            // Nothing new to save and a file already written.
            if (!EyeBraw_okok && EyeBraw_okok12) return;
            bake(Part::Eyebrow);
            if (capture(*state(Part::Eyebrow).cover, {190 * POSX(), -92 * POSY()},
                        pixels(374, POSX()), pixels(59, POSY()), "imageMackUpEyebarw.png"))
                EyeBraw_okok12 = true;
            return;
        }
        case 2: {
            if (!EyeShadow_okok && EyeShadow_okok12) return;
            PaintState& s = state(Part::EyeShadow);
            // The part as it shows, flattened, then baked over the bare lids.
            auto flat = fullScreenCanvas();
            drawShown(*flat, *s.base);
            drawShown(*flat, *s.copy);
            flat->drawNode(*s.cover);
            scratch_->clear({0, 0, 0, 0});
            scratch_->drawNode(*flat);
            s.base->setTexture(partSpec(Part::EyeShadow).basePicture);
            s.base->setPosition(385 * POSX(), 568 * POSY());
            s.base->setScale(POSX(), POSY());
            s.cover->clear({0, 0, 0, 0});
            drawShown(*s.cover, *s.base);
            drawShown(*s.cover, *s.copy);
            drawShown(*s.cover, *scratch_);
            if (capture(*s.cover, {195 * POSX(), 82 * POSY()}, pixels(399, POSX()),
                        pixels(220, POSY()), "imageMackUpEyeShadow.png"))
                EyeShadow_okok12 = true;
            return;
        }
        case 3: {
            PaintState& s = state(Part::Lips);
            auto flat = fullScreenCanvas();
            flat->drawNode(*s.copy);
            flat->drawNode(*s.cover);
            scratch_->clear({0, 0, 0, 0});
            scratch_->drawNode(*flat);
            s.copy->setTexture(partSpec(Part::Lips).removerPicture);
            s.copy->setPosition(386 * POSX(), 398 * POSY());
            s.copy->setScale(POSX(), POSY());
            s.cover->clear({0, 0, 0, 0});
            s.cover->drawNode(*s.copy);
            drawShown(*s.cover, *scratch_);
            if (capture(*s.cover, {75 * POSX(), 150 * POSY()}, pixels(156, POSX()),
                        pixels(68, POSY()), "imageMackUpLipstic.png"))
                saveLips = true;
            return;
        }
        case 4: {
            if (!Blush_okok && Blush_okok12) return;
            bake(Part::Blush);
            if (capture(*state(Part::Blush).cover, centre, pixels(768, POSX()), pixels(871, POSY()),
                        "imageBlushSet1.png"))
                Blush_okok12 = true;
            return;
        }
        default:
            return;
    }
}

// Draws the canvas, moved to `at`, into a picture of the given size and writes it. The
// file is replaced only by a whole new one (the codec writes a temporary file and renames
// it), so a failed write keeps the earlier picture; true only when it was written.
bool makeup::capture(eng::RenderTexture& canvas, eng::Vec2 at, int width, int height,
                     const char* fileName) {
    auto picture = eng::RenderTexture::create(width, height);
    const std::optional<std::string> path = eng::Engine::current().files().writablePath(fileName);
    if (!picture || !path) {
        VM_LOGE(kTag, "Image Capture failed: no picture or no place for %s", fileName);
        return false;
    }
    picture->clear({0, 0, 0, 0});
    const eng::Vec2 home = canvas.position();
    canvas.setPosition(at);
    picture->drawNode(canvas);
    canvas.setPosition(home);
    if (!picture->saveToFile(*path)) {
        VM_LOGE(kTag, "Image Capture failed %s; the earlier picture is kept", path->c_str());
        return false;
    }
    VM_LOGD(kTag, "Image Captured Successfully %s", path->c_str());
    return true;
}

}  // namespace vm
