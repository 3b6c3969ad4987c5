#include "engine/render/PictureDecoder.h"

#include <algorithm>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/render/PendingPixels.h"
#include "engine/render/png/PngBackends.h"

namespace eng {
namespace {

constexpr const char* kTag = "pictures";
constexpr int kMostWorkers = 3;

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The size in a PNG's header, when the header is one the decoders accept: anything odd goes
// to the decoder on the spot, which says what is wrong in its own words.
bool readHeader(const std::vector<uint8_t>& bytes, int& width, int& height) {
    static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    // Signature, then the IHDR chunk: length 13, type, width, height, depth, colour type.
    if (bytes.size() < 8 + 8 + 13 + 4) return false;
    if (!std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
    const uint8_t* ihdr = bytes.data() + 8;
    if (bigEndian32(ihdr) != 13 || !std::equal(ihdr + 4, ihdr + 8, "IHDR")) return false;
    const uint32_t w = bigEndian32(ihdr + 8), h = bigEndian32(ihdr + 12);
    const unsigned depth = ihdr[16], colour = ihdr[17];
    unsigned channels = 0;
    bool depthFits = false;
    switch (colour) {
        case 0:  // grey
            channels = 1;
            depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            break;
        case 3:  // palette
            channels = 1;
            depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
            break;
        case 2:  // RGB
        case 4:  // grey and alpha
        case 6:  // RGBA
            channels = colour == 2 ? 3 : colour == 4 ? 2 : 4;
            depthFits = depth == 8 || depth == 16;
            break;
        default:
            return false;
    }
    // Compression, filter and interlace methods.
    if (!depthFits || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] > 1) return false;
    if (!png::checkHeader(w, h, depth * channels, bytes.size()).empty()) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int workersFor(int wanted) {
    if (wanted >= 0) return wanted;
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores < 2) return 0;
    return std::min(static_cast<int>(cores) - 1, kMostWorkers);
}

}  // namespace

PictureDecoder::PictureDecoder(int workers) : wantedWorkers_(workersFor(workers)) {}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
    // Textures still waiting keep their pending pixels and decode them when read.
}

void PictureDecoder::setWorkers(int workers) {
    std::lock_guard lock(mutex_);
    if (!workersStarted_) wantedWorkers_ = workersFor(workers);
}

Ptr<Texture> PictureDecoder::defer(std::vector<uint8_t>& bytes, std::string name) {
    int width = 0, height = 0;
    if (!deferring_ || !readHeader(bytes, width, height)) return nullptr;
    auto pixels = std::make_shared<PendingPixels>(std::move(bytes), width, height);
    Ptr<Texture> texture = Texture::create(pixels, std::move(name));
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{pixels, static_cast<size_t>(width) * static_cast<size_t>(height)});
        ++counts_.deferred;
        if (!workersStarted_) startWorkers();
    }
    wake_.notify_one();
    return texture;
}

void PictureDecoder::startWorkers() {
    workersStarted_ = true;
    for (int i = 0; i < wantedWorkers_; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error& e) {
            // Fewer helpers, or none: spare time and the readers decode the rest.
            VM_LOGI(kTag, "picture decoding thread %d not started (%s)", i + 1, e.what());
            break;
        }
    }
}

bool PictureDecoder::runJob(const Job& job) {
    std::shared_ptr<PendingPixels> pixels = job.pixels.lock();
    const bool decoded = pixels && pixels->run();
    std::lock_guard lock(mutex_);
    if (!pixels) ++counts_.dropped;
    if (decoded) ++counts_.decoded;
    return decoded;
}

void PictureDecoder::work() {
    // The main thread may be waiting for this very decode.
    png::allowDecodeHelpers(false);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        runJob(job);
    }
}

int PictureDecoder::decodeFor(Clock::time_point deadline) {
    int decoded = 0;
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (!workers_.empty() || jobs_.empty()) break;
            // In seconds as doubles: an estimate far beyond the deadline must not overflow.
            const double expected =
                secondsPerPixel_ * static_cast<double>(jobs_.front().pixelCount);
            if (std::chrono::duration<double>(deadline - Clock::now()).count() < expected) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        const auto start = Clock::now();
        if (!runJob(job)) continue;
        ++decoded;
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        if (job.pixelCount > 0) {
            // Leaning to the slower of what was seen, so that a deadline is rarely missed.
            const double perPixel = spent / static_cast<double>(job.pixelCount);
            std::lock_guard lock(mutex_);
            secondsPerPixel_ = std::max(perPixel, 0.75 * secondsPerPixel_ + 0.25 * perPixel);
        }
    }
    return decoded;
}

size_t PictureDecoder::waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

int PictureDecoder::workerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(workers_.size());
}

PictureDecoder::Counts PictureDecoder::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

}  // namespace eng
