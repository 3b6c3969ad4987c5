// The look capture: leaving the makeup table bakes each painted part and writes it as a
// picture into the writable folder, for the next visit and the dress-up to read back.
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/render/PngCodec.h"
#include "engine/render/PngSaveBatch.h"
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

// The four parts are baked and captured in turn, and each picture is written while the next
// is being drawn: every write waits for its file to reach the disk, and four such waits one
// after the other would hold up the panel's button for longer than the drawing. Every write
// has finished, and each outcome is logged in part order, before this returns.
void makeup::saveLook() {
    eng::PngSaveBatch saves;
    {
        // Even when a part throws, no later save may be handed to the batch that is gone.
        struct Handing {
            eng::PngSaveBatch*& to;
            ~Handing() { to = nullptr; }
        } handing{saves_};
        saves_ = &saves;
        savesWritten_.clear();
        for (int part : {1, 2, 3, 4})
            saveImages(part);
    }
    const std::vector<eng::PngSaveBatch::Result> results = saves.finish();
    for (size_t i = 0; i < results.size(); ++i)
        reportSave(results[i], *savesWritten_[i]);
    savesWritten_.clear();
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
            capture(*state(Part::Eyebrow).cover, {190 * POSX(), -92 * POSY()}, pixels(374, POSX()),
                    pixels(59, POSY()), "imageMackUpEyebarw.png", EyeBraw_okok12);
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
            capture(*s.cover, {195 * POSX(), 82 * POSY()}, pixels(399, POSX()), pixels(220, POSY()),
                    "imageMackUpEyeShadow.png", EyeShadow_okok12);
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
            capture(*s.cover, {75 * POSX(), 150 * POSY()}, pixels(156, POSX()), pixels(68, POSY()),
                    "imageMackUpLipstic.png", saveLips);
            return;
        }
        case 4: {
            if (!Blush_okok && Blush_okok12) return;
            bake(Part::Blush);
            capture(*state(Part::Blush).cover, centre, pixels(768, POSX()), pixels(871, POSY()),
                    "imageBlushSet1.png", Blush_okok12);
            return;
        }
        default:
            return;
    }
}

// Draws the canvas, moved to `at`, into a picture of the given size and writes it. The
// file is replaced only by a whole new one (the codec writes a temporary file and renames
// it), so a failed write keeps the earlier picture; `written` is set only once the new one
// is in place. While the look is being saved the write goes on beside the next part's
// drawing, and saveLook reports it.
void makeup::capture(eng::RenderTexture& canvas, eng::Vec2 at, int width, int height,
                     const char* fileName, bool& written) {
    auto picture = eng::RenderTexture::create(width, height);
    std::optional<std::string> path = eng::Engine::current().files().writablePath(fileName);
    if (!picture || !path) {
        VM_LOGE(kTag, "Image Capture failed: no picture or no place for %s", fileName);
        return;
    }
    picture->clear({0, 0, 0, 0});
    const eng::Vec2 home = canvas.position();
    canvas.setPosition(at);
    picture->drawNode(canvas);
    canvas.setPosition(home);
    // The picture is thrown away after this, so its pixels are handed over, not copied.
    eng::Image image = std::move(picture->texture()->mutableImage());
    if (saves_) {
        saves_->add(std::move(image), std::move(*path));
        savesWritten_.push_back(&written);
        return;
    }
    eng::PngSaveBatch::Result result;
    result.path = std::move(*path);
    result.saved = eng::savePngFileQuietly(image, result.path, result.why);
    reportSave(result, written);
}

void makeup::reportSave(const eng::PngSaveBatch::Result& result, bool& written) {
    if (!result.saved) {
        VM_LOGE(kTag, "Image Capture failed %s: %s; the earlier picture is kept",
                result.path.c_str(), result.why.c_str());
        return;
    }
    written = true;
    VM_LOGD(kTag, "Image Captured Successfully %s", result.path.c_str());
}

}  // namespace vm
