#include "engine/base/LargeBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

bool keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // Setting the threshold at all also stops glibc from moving it (and the trim threshold
    // with it) as blocks come and go.
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes)) == 1;
#else
    return false;
#endif
}

}  // namespace eng
