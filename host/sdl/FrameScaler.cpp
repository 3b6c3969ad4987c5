/*
 * Scales a picture into a 32-bit pixel buffer by nearest pixel, and confines the work to what
 * changed. The flags from changedRows go to scaleNearest, which writes just the output rows
 * showing a flagged source row, and to outputBands, which lists those same output rows as runs.
 * Both map rows through sourceIndex, so the rows written and the runs listed agree as long as they
 * get the same flags and output height.
 */
#include "host/sdl/FrameScaler.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace host {

namespace {

// The source row (or column) under the centre of output row `i` of `out`.
int sourceIndex(int i, int sourceCount, int out) {
    // The centre (i + 0.5) * sourceCount / out, doubled to stay in integers. Scaling 4 rows to 6
    // gives 0, 1, 1, 2, 3, 3. For i below `out` the result stays below sourceCount, and the 64-bit
    // product cannot overflow.
    return static_cast<int>((static_cast<int64_t>(2 * i + 1) * sourceCount) /
                            (2 * static_cast<int64_t>(out)));
}

}  // namespace

std::vector<bool> changedRows(const eng::Image& now, const eng::Image& before) {
    std::vector<bool> rows(static_cast<size_t>(std::max(0, now.height)), true);
    // Rows of unequal length or number cannot be compared byte by byte, so every flag keeps its
    // initial true.
    if (now.width != before.width || now.height != before.height || now.rgba.empty()) return rows;
    for (int y = 0; y < now.height; ++y)
        rows[static_cast<size_t>(y)] = std::memcmp(now.row(y), before.row(y), now.stride()) != 0;
    return rows;
}

std::vector<std::pair<int, int>> outputBands(const std::vector<bool>& sourceRows, int height) {
    std::vector<std::pair<int, int>> bands;
    const int count = static_cast<int>(sourceRows.size());
    if (count == 0) return bands;
    for (int y = 0; y < height; ++y) {
        if (!sourceRows[static_cast<size_t>(sourceIndex(y, count, height))]) continue;
        // A row that directly follows the last band extends it: shown rows 2, 3 and 5 become [2,
        // 4) and [5, 6).
        if (!bands.empty() && bands.back().second == y)
            bands.back().second = y + 1;
        else
            bands.emplace_back(y, y + 1);
    }
    return bands;
}

void scaleNearest(const eng::Image& source, uint8_t* target, int pitch, int width, int height,
                  PixelLayout layout, const std::vector<bool>* rows) {
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 || !target) return;
    // The source column under each output column's centre.
    std::vector<int> column(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        column[static_cast<size_t>(x)] = sourceIndex(x, source.width, width);
    // Every bit outside the three colour bytes is set; shifts of 16, 8 and 0 give 0xff000000.
    const uint32_t alpha =
        ~((0xffu << layout.redShift) | (0xffu << layout.greenShift) | (0xffu << layout.blueShift));
    std::vector<uint32_t> packed(static_cast<size_t>(source.width));
    int previous = -1;
    uint8_t* previousRow = nullptr;
    for (int y = 0; y < height; ++y) {
        const int sy = sourceIndex(y, source.height, height);
        if (rows && (static_cast<size_t>(sy) >= rows->size() || !(*rows)[static_cast<size_t>(sy)]))
            continue;
        uint8_t* out = target + static_cast<ptrdiff_t>(y) * pitch;
        // Source rows never step back as y grows, so repeats are adjacent and previousRow is
        // already fully packed. The copy covers the pixels alone, not the padding that pitch may
        // add.
        if (sy == previous) {
            std::memcpy(out, previousRow, static_cast<size_t>(width) * 4);
            continue;
        }
        const uint8_t* in = source.row(sy);
        auto* pixels = reinterpret_cast<uint32_t*>(out);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = in + static_cast<size_t>(column[static_cast<size_t>(x)]) * 4;
            pixels[x] = (uint32_t{p[0]} << layout.redShift) |
                        (uint32_t{p[1]} << layout.greenShift) |
                        (uint32_t{p[2]} << layout.blueShift) | alpha;
        }
        previous = sy;
        previousRow = out;
    }
}

}  // namespace host
