#include "engine/base/LargeBlocks.h"

#include <gtest/gtest.h>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Blocks the C library holds as mappings of their own.
size_t mappedBlocks() {
    return mallinfo2().hblks;
}

// A large block freed must not make the next one come from the heap, where its room would
// stay resident after it is freed in turn.
TEST(LargeBlocksTest, ALargeBlockIsAMappingEvenAfterAnotherWasFreed) {
    ASSERT_TRUE(keepLargeBlocksMapped());
    constexpr size_t kPicture = 4 * 1024 * 1024;  // a 1024 × 1024 picture
    {
        auto first = std::make_unique<unsigned char[]>(kPicture);
        first[kPicture - 1] = 1;
    }
    const size_t before = mappedBlocks();
    auto second = std::make_unique<unsigned char[]>(kPicture);
    second[kPicture - 1] = 1;
    EXPECT_EQ(mappedBlocks(), before + 1);
    second.reset();
    EXPECT_EQ(mappedBlocks(), before) << "and it is given back when freed";

    // Below the threshold blocks stay in the heap.
    auto small = std::make_unique<unsigned char[]>(kLargeBlockBytes / 4);
    small[0] = 1;
    EXPECT_EQ(mappedBlocks(), before);
}
#endif

}  // namespace
}  // namespace eng
