// The game's main() keeps large blocks as mappings of their own; the benchmarks allocate as
// the game does, or a build would be timed against glibc's moving threshold instead (which
// let a screen's canvases reuse pages freed by pictures decoded on the same thread, and
// counted their page faults only when the pictures were decoded on another).
#include "engine/base/LargeBlocks.h"

namespace {
[[maybe_unused]] const bool largeBlocksMapped = eng::keepLargeBlocksMapped();
}  // namespace
