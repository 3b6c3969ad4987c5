#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace eng {

class PendingPixels;

// Decodes loaded pictures after their load has returned, so that building a screen costs the
// reading of its files, not their decoding. A deferred texture has its size from the file's
// header at once; its pixels are decoded by worker threads, or, where there are none, in the
// spare time of ticks (decodeFor), and in any case by the first reader of them that comes
// before either. A texture dropped before its turn is never decoded: the queue holds its
// pixels weakly.
class PictureDecoder {
  public:
    using Clock = std::chrono::steady_clock;

    // workers < 0: as many as suit the machine (none on one core); 0: no threads of its own.
    // The threads start with the first deferred picture.
    explicit PictureDecoder(int workers = -1);
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;
    ~PictureDecoder();

    // A texture of the PNG in bytes with its pixels to come, or nothing (the bytes handed back
    // untouched) when its header does not read as one we would decode: the caller then decodes
    // it on the spot and says why it fails.
    Ptr<Texture> defer(std::vector<uint8_t>& bytes, std::string name);

    // How many threads of its own to start with the first deferred picture (as in the
    // constructor); no change once they have started.
    void setWorkers(int workers);

    // Off: defer() declines every picture, so each is decoded in its load (for comparing).
    void setDeferring(bool on) { deferring_ = on; }
    bool deferring() const { return deferring_; }

    // Decodes waiting pictures on this thread until `deadline`, beginning one only when it is
    // expected to end by then. Does nothing where worker threads do this. Returns how many
    // it decoded.
    int decodeFor(Clock::time_point deadline);

    // Pictures deferred and not yet decoded by anyone (a dropped one counts until its turn).
    size_t waiting() const;
    // Worker threads running (0 before the first deferred picture or without threads).
    int workerCount() const;

    struct Counts {
        uint64_t deferred = 0;  // textures made with pending pixels
        uint64_t decoded = 0;   // decoded by a worker or in spare time, before anyone asked
        uint64_t dropped = 0;   // skipped at their turn: nothing held them any more
    };
    Counts counts() const;

  private:
    struct Job {
        std::weak_ptr<PendingPixels> pixels;
        size_t pixelCount = 0;
    };
    void startWorkers();
    void work();
    // Runs a job's decode if its texture still lives; true when this call decoded it.
    bool runJob(const Job& job);

    int wantedWorkers_;
    bool deferring_ = true;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
    bool workersStarted_ = false;
    Counts counts_;
    // Learned from spare-time decodes: what a pixel costs, for deciding whether the next
    // picture fits before a deadline.
    double secondsPerPixel_ = 4e-9;
};

}  // namespace eng
