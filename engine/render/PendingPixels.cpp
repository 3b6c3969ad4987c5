/*
 * Decodes one PNG a single time, on whichever thread asks first. Under the mutex state_ goes from
 * Waiting to Decoding, which claims the work, then to Done, which publishes image_ and why_ to
 * readers.
 */
#include "engine/render/PendingPixels.h"

#include <cstdio>
#include <utility>

#include "engine/render/PngCodec.h"

namespace eng {

PendingPixels::PendingPixels(std::vector<uint8_t> bytes, int width, int height)
    : width_(width), height_(height), bytes_(std::move(bytes)) {}

void PendingPixels::decode() {
    std::string why;
    // Runs without the lock, so done() need not wait out a long decode; only the claiming thread
    // gets here.
    std::optional<Image> image = decodePngQuietly(bytes_, why);
    if (image && (image->width != width_ || image->height != height_)) {
        char text[96];
        std::snprintf(text, sizeof text, "its header said %dx%d, its data holds %dx%d", width_,
                      height_, image->width, image->height);
        why = text;
        image.reset();
    }
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
    why_ = std::move(why);
    // The file is not needed again, and a scene may hold the texture for long.
    std::vector<uint8_t>().swap(bytes_);
    state_ = State::Done;
    finished_.notify_all();
}

bool PendingPixels::run() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Waiting) return false;
        state_ = State::Decoding;
    }
    decode();
    return true;
}

std::optional<Image> PendingPixels::take(std::string& why) {
    run();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return state_ == State::Done; });
    why = why_;
    // A plain move would leave the optional engaged with an emptied Image; the exchange makes a
    // second take() return nothing.
    return std::exchange(image_, std::nullopt);
}

bool PendingPixels::done() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

}  // namespace eng
