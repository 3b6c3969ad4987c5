// The rasteriser's paths (SIMD levels, bands on threads, the fast paths) must all give the
// pixels of the plain portable path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/raster/Kernels.h"
#include "engine/render/raster/Rasterizer.h"
#include "engine/render/raster/TextureSummary.h"

namespace eng {
namespace {

using Rng = std::mt19937;

int uniform(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
float uniformf(Rng& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

void randomPremultiplied(Rng& rng, uint8_t* p) {
    p[3] = static_cast<uint8_t>(uniform(rng, 0, 3) == 0 ? 255 : uniform(rng, 0, 255));
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(uniform(rng, 0, p[3]));
}

Color4 randomColor(Rng& rng) {
    if (uniform(rng, 0, 2) == 0) return {255, 255, 255, 255};
    uint8_t p[4];
    randomPremultiplied(rng, p);
    return {p[0], p[1], p[2], p[3]};
}

// Tiles that are empty, opaque, or mixed, so that every tile class shows up.
Image patchwork(Rng& rng, int w, int h) {
    Image img(w, h);
    std::vector<int> kind(static_cast<size_t>((w / 16 + 1) * (h / 16 + 1)));
    for (int& k : kind)
        k = uniform(rng, 0, 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            const int k = kind[static_cast<size_t>((y / 16) * (w / 16 + 1) + x / 16)];
            if (k == 0) continue;
            randomPremultiplied(rng, p);
            if (k == 1) p[3] = 255;
        }
    }
    return img;
}

std::vector<std::string> levelNames() {
    return {"scalar", "sse4.1", "avx2"};
}

std::vector<const raster::Kernels*> simdTables() {
    std::vector<const raster::Kernels*> t;
    if (raster::sse41Kernels()) t.push_back(raster::sse41Kernels());
    if (raster::avx2Kernels()) t.push_back(raster::avx2Kernels());
    return t;
}

TEST(RasterKernels, SimdFetchesMatchThePortableOnes) {
    Rng rng(11);
    const raster::Kernels& ref = raster::scalarKernels();
    Image img = patchwork(rng, 37, 29);
    raster::TextureSummary summary;
    summary.build(img);
    const uint8_t* alpha = summary.alphaPlane(img);
    for (const raster::Kernels* k : simdTables()) {
        for (int trial = 0; trial < 400; ++trial) {
            raster::SampleSource s;
            s.pixels = img.rgba.data();
            s.stride = s.width = img.width;
            s.height = img.height;
            // Regions down to one texel, against the image's edges too.
            s.loX = uniform(rng, 0, 36);
            s.hiX = trial % 5 == 0 ? s.loX : uniform(rng, s.loX, 36);
            s.loY = uniform(rng, 0, 28);
            s.hiY = trial % 7 == 0 ? s.loY : uniform(rng, s.loY, 28);
            const auto lastPair = [](int lo, int hi, int n) {
                return hi > lo ? hi - 1 : (lo + 1 < n ? lo : lo - 1);
            };
            s.pairHiX = lastPair(s.loX, s.hiX, 37);
            s.pairHiY = lastPair(s.loY, s.hiY, 29);
            const int64_t sx = uniform(rng, -10 << 16, 45 << 16),
                          sy = uniform(rng, -10 << 16, 40 << 16);
            const int64_t dx = uniform(rng, -3 << 16, 3 << 16),
                          dy = uniform(rng, -3 << 16, 3 << 16);
            const int n = uniform(rng, 0, 41);
            std::vector<uint8_t> a(4 * 41, 1), b(4 * 41, 2);
            ref.fetch(s, sx, sy, dx, dy, n, a.data());
            k->fetch(s, sx, sy, dx, dy, n, b.data());
            ASSERT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 4 * n),
                      std::vector<uint8_t>(b.begin(), b.begin() + 4 * n))
                << "trial " << trial;
            raster::SampleSource sa = s;
            sa.pixels = alpha;
            ref.fetchAlpha(sa, sx, sy, dx, dy, n, a.data());
            k->fetchAlpha(sa, sx, sy, dx, dy, n, b.data());
            ASSERT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + n),
                      std::vector<uint8_t>(b.begin(), b.begin() + n))
                << "trial " << trial;
        }
    }
}

TEST(RasterKernels, SimdBlendsMatchThePortableOnes) {
    Rng rng(12);
    const raster::Kernels& ref = raster::scalarKernels();
    for (const raster::Kernels* k : simdTables()) {
        for (int trial = 0; trial < 600; ++trial) {
            const int n = uniform(rng, 0, 41);
            std::vector<uint8_t> src(4 * 41), dst(4 * 41), cov(41), alpha(41);
            for (int i = 0; i < 41; ++i) {
                // Runs of clear and opaque pixels reach the kernels' shortcuts.
                const int kind = (i / 8 + trial) % 4;
                randomPremultiplied(rng, &src[4 * i]);
                if (kind == 0) std::fill_n(&src[4 * i], 4, 0);
                if (kind == 1) src[4 * i + 3] = 255;
                randomPremultiplied(rng, &dst[4 * i]);
                cov[i] = static_cast<uint8_t>(kind == 2 ? 255 : uniform(rng, 0, 255));
                alpha[i] = kind == 0 ? 0 : (kind == 1 ? 255 : src[4 * i + 3]);
            }
            const Color4 color = randomColor(rng);
            const uint8_t* c = trial % 3 == 0 ? nullptr : cov.data();
            const std::pair<const char*, raster::BlendFn raster::Kernels::*> blends[] = {
                {"over", &raster::Kernels::over},
                {"copy", &raster::Kernels::copy},
                {"add", &raster::Kernels::add},
                {"erase", &raster::Kernels::erase},
            };
            for (const auto& [name, fn] : blends) {
                std::vector<uint8_t> a = dst, b = dst;
                (ref.*fn)(a.data(), src.data(), n, color, c);
                (k->*fn)(b.data(), src.data(), n, color, c);
                ASSERT_EQ(a, b) << name << " trial " << trial;
            }
            std::vector<uint8_t> a = dst, b = dst;
            ref.eraseAlpha(a.data(), alpha.data(), n, color.a, c);
            k->eraseAlpha(b.data(), alpha.data(), n, color.a, c);
            ASSERT_EQ(a, b) << "eraseAlpha trial " << trial;
        }
    }
}

struct Scene {
    std::vector<Ptr<Texture>> textures;
    DrawList list;
    Image background;
};

// Quads of every kind: turned, scaled, whole-pixel, flipped, tinted, clipped, solid, with
// every blend, on textures with empty and opaque tiles and on degenerate ones.
Scene randomScene(uint32_t seed, int w, int h, int quads) {
    Rng rng(seed);
    Scene s;
    s.textures.push_back(Texture::create(patchwork(rng, 64, 48), "patchwork"));
    s.textures.push_back(Texture::create(patchwork(rng, 1, 1), "dot"));
    s.textures.push_back(Texture::create(patchwork(rng, 2, 7), "sliver"));
    Image opaque = patchwork(rng, 40, 40);
    for (int i = 0; i < 40 * 40; ++i)
        opaque.rgba[4 * i + 3] = 255;
    s.textures.push_back(Texture::create(opaque, "opaque"));
    s.background = Image(w, h);
    for (int i = 0; i < w * h; ++i)
        randomPremultiplied(rng, &s.background.rgba[4 * i]);

    const BlendFunc blends[] = {blend::kDefault,
                                blend::kDefault,
                                blend::kAdditive,
                                blend::kEraser,
                                {BlendFactor::DstColor, BlendFactor::Zero},
                                {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
                                {BlendFactor::OneMinusDstAlpha, BlendFactor::One},
                                {BlendFactor::SrcColor, BlendFactor::OneMinusSrcColor}};
    for (int i = 0; i < quads; ++i) {
        DrawQuad q;
        const int t = uniform(rng, -1, 3);
        if (t >= 0) {
            const Texture* tex = s.textures[static_cast<size_t>(t)].get();
            q.texture = tex;
            const int tw = tex->width(), th = tex->height();
            const int x0 = uniform(rng, 0, tw - 1), y0 = uniform(rng, 0, th - 1);
            q.texRect = {float(x0), float(y0), float(uniform(rng, 1, tw - x0)),
                         float(uniform(rng, 1, th - y0))};
            q.size = q.texRect.size;
        } else {
            q.size = {uniformf(rng, 0.5f, 40), uniformf(rng, 0.5f, 40)};
        }
        const int placement = uniform(rng, 0, 3);
        const float x = uniformf(rng, -10, w + 10.0f), y = uniformf(rng, -10, h + 10.0f);
        if (i % 10 == 0) {
            // Large turned pictures with many empty and opaque tiles: long rows whose runs are
            // asked about tile by tile.
            q.texture = s.textures[0].get();
            q.texRect = {0, 0, 64, 48};
            q.size = {64, 48};
            q.transform = Affine::translation(x, y) *
                          Affine::rotationClockwise(uniformf(rng, 0, 360)) *
                          Affine::scaling(uniformf(rng, 1.5f, 3), uniformf(rng, 1.5f, 3)) *
                          Affine::translation(-32, -24);
        } else if (placement == 0) {
            q.transform = Affine::translation(std::round(x), std::round(y));
        } else {
            const float deg = placement == 1 ? 0 : uniformf(rng, 0, 360);
            q.transform = Affine::translation(x, y) * Affine::rotationClockwise(deg) *
                          Affine::scaling(uniformf(rng, 0.2f, 3), uniformf(rng, 0.2f, 3));
        }
        q.flipX = uniform(rng, 0, 3) == 0;
        q.flipY = uniform(rng, 0, 3) == 0;
        q.color = i % 10 == 0 ? Color4{255, 255, 255, 255} : randomColor(rng);
        q.blend = i % 10 == 0 ? blend::kDefault : blends[uniform(rng, 0, 7)];
        if (uniform(rng, 0, 4) == 0) {
            q.clipped = true;
            q.clip = {uniformf(rng, 0, w / 2.0f), uniformf(rng, 0, h / 2.0f),
                      uniformf(rng, 0, float(w)), uniformf(rng, 0, float(h))};
        }
        s.list.quads.push_back(q);
    }
    return s;
}

Image render(const Scene& s, const Rasterizer::Options& o) {
    Image target = s.background;
    Rasterizer r(o);
    r.draw(s.list, target);
    return target;
}

int maxDiff(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

Rasterizer::Options portable() {
    Rasterizer::Options o;
    o.simd = SimdLevel::Scalar;
    o.threads = 1;
    return o;
}

TEST(RasterPaths, EverySimdLevelGivesThePortablePixels) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        const Scene s = randomScene(seed, 97, 83, 120);
        const Image expected = render(s, portable());
        for (int level = 1; level <= static_cast<int>(Rasterizer::bestSimdLevel()); ++level) {
            Rasterizer::Options o = portable();
            o.simd = static_cast<SimdLevel>(level);
            EXPECT_LE(maxDiff(render(s, o), expected), 1)
                << levelNames()[static_cast<size_t>(level)] << " seed " << seed;
        }
    }
}

TEST(RasterPaths, BandsOnThreadsGiveTheSingleThreadPixels) {
    const Scene s = randomScene(5, 120, 260, 200);
    Rasterizer::Options one;
    one.threads = 1;
    const Image expected = render(s, one);
    for (const int threads : {2, 3, 7}) {
        Rasterizer::Options o;
        o.threads = threads;
        o.minPixelsForThreads = 0;
        EXPECT_EQ(render(s, o).rgba, expected.rgba) << threads << " threads";
    }
}

TEST(RasterPaths, FastPathsDoNotChangePixels) {
    const Scene s = randomScene(6, 101, 77, 150);
    const Image expected = render(s, Rasterizer::Options{});
    const std::pair<const char*, bool Rasterizer::Options::*> paths[] = {
        {"blits", &Rasterizer::Options::blits},
        {"skipTiles", &Rasterizer::Options::skipTiles},
        {"opaqueCopy", &Rasterizer::Options::opaqueCopy},
        {"spanWalk", &Rasterizer::Options::spanWalk},
    };
    for (const auto& [name, flag] : paths) {
        Rasterizer::Options o;
        o.*flag = false;
        EXPECT_LE(maxDiff(render(s, o), expected), 1) << name << " off";
    }
}

TEST(RasterPaths, ChangedOrReplacedTexturesAreSummarisedAfresh) {
    // An empty picture is skipped as empty; once its pixels change (and its version with
    // them), or another picture takes its place, it must be drawn again.
    Rasterizer r;
    const auto drawOnce = [&](const Texture& t) {
        DrawList list;
        DrawQuad q;
        q.texture = &t;
        q.size = t.size();
        q.texRect = {0, 0, t.size().width, t.size().height};
        q.transform = Affine::translation(2.5f, 2.5f) * Affine::rotationClockwise(10);
        list.quads.push_back(q);
        Image target(40, 40);
        r.draw(list, target);
        return target.pixel(12, 24)[3];
    };
    Ptr<Texture> tex = Texture::create(32, 32, "canvas");
    EXPECT_EQ(drawOnce(*tex), 0);
    Image& pixels = tex->mutableImage();
    std::fill(pixels.rgba.begin(), pixels.rgba.end(), 255);
    EXPECT_EQ(drawOnce(*tex), 255);

    for (int round = 0; round < 4; ++round) {
        Ptr<Texture> clear = Texture::create(32, 32, "a");
        EXPECT_EQ(drawOnce(*clear), 0);
        clear = nullptr;
        Ptr<Texture> full = Texture::create(Image(32, 32), "b");
        std::fill(full->mutableImage().rgba.begin(), full->mutableImage().rgba.end(), 255);
        EXPECT_EQ(drawOnce(*full), 255) << "round " << round;
    }
}

// A canvas painted a box at a time between draws: the summaries kept from the draw before
// are brought up to date for the box alone, and every draw must match a rasteriser that
// summarises the canvas afresh, for the OVER and the eraser paths alike.
TEST(RasterPaths, PaintedBoxesOfACanvasAreSummarisedAgain) {
    struct Paint {
        int x0, y0, x1, y1;
        uint8_t alpha;  // 0 clears the box
    };
    const Paint paints[] = {
        {0, 0, 16, 16, 255},     {20, 5, 21, 90, 255},      {33, 47, 80, 49, 128},
        {0, 0, 200, 120, 0},     {150, 100, 260, 140, 255}, {-10, -10, 5, 5, 255},
        {40, 40, 120, 110, 255}, {41, 41, 119, 109, 0},
    };
    Ptr<Texture> canvas = Texture::create(200, 120, "canvas");
    Rasterizer kept;
    const auto drawBoth = [&](BlendFunc blend) {
        DrawList list;
        DrawQuad q;
        q.texture = canvas.get();
        q.size = canvas->size();
        q.texRect = {0, 0, q.size.width, q.size.height};
        q.transform = Affine::translation(7.25f, 3.5f) * Affine::rotationClockwise(4) *
                      Affine::scaling(1.3f, 1.1f);
        q.blend = blend;
        list.quads.push_back(q);
        Image a(300, 200), b(300, 200);
        std::fill(a.rgba.begin(), a.rgba.end(), 200);
        std::fill(b.rgba.begin(), b.rgba.end(), 200);
        kept.draw(list, a);
        Rasterizer fresh;
        fresh.draw(list, b);
        return a.rgba == b.rgba;
    };
    EXPECT_TRUE(drawBoth(blend::kDefault));
    EXPECT_TRUE(drawBoth(blend::kEraser));
    for (const Paint& p : paints) {
        Image& img = canvas->mutableImage({p.x0, p.y0, p.x1, p.y1});
        for (int y = std::max(p.y0, 0); y < std::min(p.y1, img.height); ++y)
            for (int x = std::max(p.x0, 0); x < std::min(p.x1, img.width); ++x) {
                uint8_t* px = img.pixel(x, y);
                px[0] = px[1] = px[2] = static_cast<uint8_t>(p.alpha / 2);
                px[3] = p.alpha;
            }
        EXPECT_TRUE(drawBoth(blend::kDefault)) << "over, after " << p.x0 << "," << p.y0;
        EXPECT_TRUE(drawBoth(blend::kEraser)) << "eraser, after " << p.x0 << "," << p.y0;
    }
}

}  // namespace
}  // namespace eng
