#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace eng {

// The pixels of one picture file still to be decoded. Whoever comes first decodes them: a
// worker thread or a tick's spare time (run), or the first reader of the pixels (take), who
// otherwise waits for the decode under way. Safe to use from any thread.
class PendingPixels {
  public:
    PendingPixels(std::vector<uint8_t> bytes, int width, int height);
    PendingPixels(const PendingPixels&) = delete;
    PendingPixels& operator=(const PendingPixels&) = delete;

    // The size the file's header promises.
    int width() const { return width_; }
    int height() const { return height_; }

    // Decodes here unless someone already has begun; true when this call did the decode.
    bool run();
    // The decoded pixels (decoding them here, or waiting for the decode under way), or
    // nothing with the reason in why. Pixels of another size than the header promised are
    // refused too. Called once: the pixels are moved out.
    std::optional<Image> take(std::string& why);
    bool done() const;

  private:
    enum class State { Waiting, Decoding, Done };
    void decode();

    const int width_, height_;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    State state_ = State::Waiting;
    std::vector<uint8_t> bytes_;
    std::optional<Image> image_;
    std::string why_;
};

}  // namespace eng
