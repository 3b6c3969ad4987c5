#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

namespace eng {

// Saves several pictures at once, each encoded and written on a thread of its own, so that the
// waits for the disk (every save syncs its file before renaming it into place) overlap instead
// of adding up. Each save is savePngFileQuietly: a failed one keeps the earlier file. Nothing
// is logged here; the owner reads the results on its own thread, in the order it added them,
// and says what happened, so its log stays the same whichever save finishes first.
class PngSaveBatch {
  public:
    struct Result {
        std::string path;
        bool saved = false;
        std::string why;  // empty when saved
    };

    PngSaveBatch() = default;
    // Waits for the saves still running.
    ~PngSaveBatch();
    PngSaveBatch(const PngSaveBatch&) = delete;
    PngSaveBatch& operator=(const PngSaveBatch&) = delete;

    // Starts saving the picture to path; returns its place in finish()'s results. When no
    // thread can be had, the save runs here before add returns.
    size_t add(Image image, std::string path);
    size_t size() const { return jobs_.size(); }

    // Waits for every save and gives their results in the order they were added; the batch is
    // empty again afterwards.
    std::vector<Result> finish();

  private:
    struct Job {
        Image image;
        Result result;
        std::thread thread;
    };
    static void run(Job& job);

    // Pointers, so that a running thread's job stays where it is while more are added.
    std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace eng
