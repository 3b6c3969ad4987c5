#pragma once

#include <cstddef>

namespace eng {

// Blocks at least this large (a decoded picture, a canvas, a frame) are mappings of their
// own, given back to the system the moment they are freed.
inline constexpr size_t kLargeBlockBytes = 256 * 1024;

// Makes the C library hand out large blocks that way for the rest of the process. The C
// library otherwise raises its threshold for that each time such a block is freed, so that
// after the first screen's pictures go every later picture lands in the heap, whose freed
// room stays resident: the pictures of screens long gone would keep their memory. False
// where the C library offers no such control (nothing changes there).
bool keepLargeBlocksMapped();

}  // namespace eng
