#include "engine/render/PngSaveBatch.h"

#include <exception>
#include <system_error>
#include <utility>

#include "engine/render/PngCodec.h"

namespace eng {

PngSaveBatch::~PngSaveBatch() {
    for (auto& job : jobs_) {
        if (job->thread.joinable()) job->thread.join();
    }
}

void PngSaveBatch::run(Job& job) {
    // An exception must not leave a thread: it would end the program.
    try {
        job.result.saved = savePngFileQuietly(job.image, job.result.path, job.result.why);
    } catch (const std::exception& e) {
        job.result.saved = false;
        job.result.why = e.what();
    }
    // The pixels are not needed once they are on the disk; a large picture's memory goes now.
    job.image = Image();
}

size_t PngSaveBatch::add(Image image, std::string path) {
    auto job = std::make_unique<Job>();
    job->image = std::move(image);
    job->result.path = std::move(path);
    Job& j = *job;
    jobs_.push_back(std::move(job));
    try {
        j.thread = std::thread([&j] { run(j); });
    } catch (const std::system_error&) {
        // Out of threads: this save waits for its disk alone, but it is made all the same.
        run(j);
    }
    return jobs_.size() - 1;
}

std::vector<PngSaveBatch::Result> PngSaveBatch::finish() {
    std::vector<Result> results;
    results.reserve(jobs_.size());
    for (auto& job : jobs_) {
        if (job->thread.joinable()) job->thread.join();
        results.push_back(std::move(job->result));
    }
    jobs_.clear();
    return results;
}

}  // namespace eng
