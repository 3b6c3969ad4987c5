// Pictures through the engine's own loader: a good file loads and is cached; a missing, damaged
// or forged one, or a huge file where a picture should be, gives the placeholder with exactly
// one error line that names it and says why, and tryLoad gives nothing with the reason and no
// line at all, for callers with a stand-in of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/FileLookup.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A picture of 5 by 3 pixels holds 60 bytes. Every fourth byte is alpha and stays 255; the others
// are 40 plus their index, at most 40 + 58 = 98, so the cast to a byte loses nothing.
Bytes smallPicture() {
    Image image(5, 3);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : 40 + i);
    return encodePng(image);
}

// The stream is a temporary that dies at the end of the statement, so the file is flushed and
// closed before the caller loads it. An empty vector still creates the file, with no bytes in it.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class TextureCacheLoadTest : public test::EngineFixture {
  protected:
    TextureCacheLoadTest() {
        // mkdtemp writes the folder's real name over the six X characters, so it needs a writable
        // string; the result is copied into the member before this local goes.
        std::string pattern = (fs::path(testing::TempDir()) / "vm-textures-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        engine.files().setAssetFolders({folder});
    }
    ~TextureCacheLoadTest() override {
        // With an error code the removal reports trouble instead of throwing, and an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string folder;
};

TEST_F(TextureCacheLoadTest, AGoodPictureLoadsOnceAndIsKept) {
    writeFile(folder + "/good.png", smallPicture());
    test::LogCapture log;
    Ptr<Texture> t = engine.textures().load("good.png");
    ASSERT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->width(), 5);
    EXPECT_EQ(t->height(), 3);
    // With the file gone, a second read from disk would fail, so the same pointer coming back can
    // only be the cached texture.
    fs::remove(fs::path(folder) / "good.png");
    EXPECT_EQ(engine.textures().load("good.png"), t) << "from the cache, not the disk";
    EXPECT_EQ(engine.textures().tryLoad("good.png"), t);
    EXPECT_TRUE(engine.textures().isLoadable("good.png"));
    EXPECT_TRUE(log.lines.empty());
    // Unlike tryLoad, isLoadable reports a name it cannot load: the count goes from 0 lines to 1
    // here.
    EXPECT_FALSE(engine.textures().isLoadable("never.png"));
    EXPECT_EQ(log.lines.size(), 1u);
}

struct BadPicture {
    const char* what;
    // Puts the bad file at the path it is given. The row for a missing file does nothing, which
    // works because the loop deletes the path first.
    std::function<void(const std::string& path)> make;
    const char* reason;  // words of the reason; empty: the decoder's own
};

TEST_F(TextureCacheLoadTest, ABadPictureGivesThePlaceholderWithOneLineOrNothingQuietly) {
    const BadPicture cases[] = {
        {"missing", [](const std::string&) {}, "no such file"},
        {"zero length", [](const std::string& path) { writeFile(path, {}); }, "empty file"},
        {"truncated",
         [](const std::string& path) {
             // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes
             // together. Cutting at 40 leaves the header whole and stops 7 bytes into the next
             // chunk, before its length and type are complete.
             Bytes b = smallPicture();
             b.resize(40);
             writeFile(path, b);
         },
         ""},
        {"text",
         [](const std::string& path) {
             writeFile(path, {'h', 'i'});
         },
         ""},
        {"a sparse 300 MB file",
         [](const std::string& path) {
             // resize_file needs a file that exists, hence the empty one first. Growing it to 300
             // * 2^20 = 314572800 bytes writes no data, so the case stays quick where the file
             // system supports sparse files.
             std::ofstream(path).close();
             fs::resize_file(path, uint64_t{300} << 20);
         },
         "larger than any picture"},
    };
    for (const BadPicture& c : cases) {
        SCOPED_TRACE(c.what);
        // All the cases share one name, and a name is reported once. Clearing the cache also
        // forgets that report; without it the second case would get no line.
        engine.textures().removeAll();
        const std::string path = (fs::path(folder) / "bad.png").string();
        fs::remove(path);
        c.make(path);
        {
            // This capture ends with the block, so load gets a fresh one. Trying quietly first
            // also shows that tryLoad does not use up the one report load makes.
            test::LogCapture log;
            std::string why;
            EXPECT_EQ(engine.textures().tryLoad("bad.png", &why), nullptr);
            EXPECT_TRUE(log.lines.empty());
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            EXPECT_FALSE(why.empty());
        }
        test::LogCapture log;
        Ptr<Texture> t = engine.textures().load("bad.png");
        EXPECT_TRUE(t->isPlaceholder());
        // The lines below read the first entry, so a wrong count must stop the test here.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        EXPECT_NE(log.lines[0].message.find("\"bad.png\""), std::string::npos)
            << log.lines[0].message;
        EXPECT_NE(log.lines[0].message.find(c.reason), std::string::npos) << log.lines[0].message;
        engine.textures().load("bad.png");
        EXPECT_EQ(log.lines.size(), 1u) << "said once, not every frame";
    }
}

// Test fixtures give pictures sizes without files; their loaders give no reason.
TEST_F(TextureCacheLoadTest, APlainLoaderFailsWithAReasonOfItsOwn) {
    // This replaces the loader that reads files. A loader like this can only return null, with no
    // way to say why, so the reason checked below has to come from the cache itself.
    engine.textures().setLoader([](std::string_view name) -> Ptr<Texture> {
        return name == "there.png" ? Texture::create(2, 2, "there.png") : nullptr;
    });
    std::string why;
    EXPECT_TRUE(engine.textures().tryLoad("there.png", &why));
    EXPECT_EQ(engine.textures().tryLoad("gone.png", &why), nullptr);
    EXPECT_EQ(why, "no such picture");
}

}  // namespace
}  // namespace eng
