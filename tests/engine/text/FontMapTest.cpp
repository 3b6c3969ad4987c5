/*
 * Checks how font names are turned into font faces, from the text of a font map up to cached glyph
 * bitmaps. The map tests parse small texts and look names up; the library tests give such a map to
 * a FontLibrary and check the chain of faces it opens, what it logs and what it caches. Several
 * tests open real fonts such as DejaVu Sans and Liberation Sans, so these have to be installed on
 * the machine that runs them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/FontMap.h"
#include "engine/text/TextLayout.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using test::LogCapture;

// Compares by file name alone, since the folder of an installed font differs between machines. A
// null face gives "(none)", which makes a failed comparison readable instead of crashing it.
std::string fileName(const FontFace* face) {
    return face ? std::filesystem::path(face->path()).filename().string() : std::string("(none)");
}

// One text mixes the forms a valid map may have: padding around names and files, a comment after a
// value, a blank line, a CRLF ending and an empty item between commas.
TEST(FontMapParse, ReadsNamesFilesAndComments) {
    FontMap map;
    LogCapture log;
    EXPECT_TRUE(
        map.parse("# the game's fonts\n"
                  "GROBOLD = Comfortaa-Bold.ttf\n"
                  "  Arial Bold=LiberationSans-Bold.ttf ,  /opt/x.ttf  # trailing comment\n"
                  "\n"
                  "Arial = A.ttf\r\n"
                  "Arial = LiberationSans-Regular.ttf\n"  // a later line wins
                  "@default = DejaVuSans.ttf\n"
                  "@fallback = NotoSans-Regular.ttf, , wqy-microhei.ttc\n"));
    // Valid input is silent, and that includes a repeated name and an empty item in a list.
    EXPECT_TRUE(log.lines.empty());
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(map.find("GROBOLD"), nullptr);
    EXPECT_EQ(*map.find("GROBOLD"), (std::vector<std::string>{"Comfortaa-Bold.ttf"}));
    EXPECT_EQ(*map.find("Arial Bold"),
              (std::vector<std::string>{"LiberationSans-Bold.ttf", "/opt/x.ttf"}));
    // The later line replaces the list and does not add to it, so A.ttf is gone.
    EXPECT_EQ(*map.find("Arial"), (std::vector<std::string>{"LiberationSans-Regular.ttf"}));
    EXPECT_EQ(map.defaultFiles(), (std::vector<std::string>{"DejaVuSans.ttf"}));
    EXPECT_EQ(map.fallbackFiles(),
              (std::vector<std::string>{"NotoSans-Regular.ttf", "wqy-microhei.ttc"}));
    EXPECT_EQ(map.find("Times"), nullptr);
    EXPECT_EQ(map.find("@default"), nullptr);  // the reserved keys are not font names
}

TEST(FontMapParse, SkipsMalformedLinesAndKeepsTheRest) {
    // Each entry lacks a part: the equals sign, the name, the files, files other than empty items,
    // and a name that is only a folder.
    const char* bad[] = {"just words", "= NoName.ttf", "Name =", "Name = ,  ,", "fonts/ = X.ttf"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        FontMap map;
        LogCapture log;
        // The bad line stands between two good ones. That shows that parsing goes on after it,
        // although the result is false, and that the log names the right line, 2.
        EXPECT_FALSE(map.parse(std::string("Good = G.ttf\n") + line + "\nAlso = A.ttf\n"));
        EXPECT_NE(map.find("Good"), nullptr);
        EXPECT_NE(map.find("Also"), nullptr);
        EXPECT_TRUE(log.contains("line 2"));
    }
}

TEST(FontMapParse, NamesMatchIgnoringCaseFolderAndEnding) {
    FontMap map;
    map.parse("Arial Rounded MT Bold = Comfortaa-Bold.ttf\n");
    // Varies case, outer spaces, folder and file ending, with both kinds of slash. The whole name
    // must still match, so the shorter "Arial Rounded" below finds nothing.
    for (const char* name :
         {"Arial Rounded MT Bold", "arial rounded mt bold", "  ARIAL ROUNDED MT BOLD ",
          "fonts/Arial Rounded MT Bold.ttf", "C:\\fonts\\arial rounded mt bold.TTF"}) {
        EXPECT_NE(map.find(name), nullptr) << name;
    }
    EXPECT_EQ(map.find("Arial Rounded"), nullptr);
}

TEST(FontMapFile, MissingFileIsAnErrorAndFontFilesAreFound) {
    FontMap map;
    LogCapture log;
    EXPECT_FALSE(map.loadFile("/nonexistent/fonts.map"));
    EXPECT_TRUE(log.contains("/nonexistent/fonts.map"));

    const std::string dejavu = findFontFile("DejaVuSans.ttf");
    // The checks that follow need a font that really exists, so the test stops here if it is not
    // installed.
    ASSERT_FALSE(dejavu.empty());
    EXPECT_EQ(std::filesystem::path(dejavu).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(findFontFile(dejavu), dejavu);  // an absolute path stands
    EXPECT_TRUE(findFontFile("NoSuchFont-Regular.ttf").empty());
    // An absolute path is returned only if the file is there; otherwise the result is empty, as
    // for an unknown name.
    EXPECT_TRUE(findFontFile("/usr/share/fonts/NoSuchFont.ttf").empty());
    EXPECT_TRUE(findFontFile("").empty());
}

TEST(FontMapShipped, GameNamesDrawWithTheirFacesThenTheSharedChain) {
    FontLibrary& library = FontLibrary::shared();
    // Works on the map that the shared library has loaded itself, so it tests the shipped assets
    // and not a text written here.
    const std::filesystem::path source = library.map().source();
    ASSERT_FALSE(source.empty()) << "assets/fonts.map was not found";
    EXPECT_EQ(source.filename(), "fonts.map");
    EXPECT_EQ(source.parent_path().filename(), "assets");

    struct Case {
        const char* name;
        const char* face;
    };
    // Each name maps to one file, so its chain should hold that face plus one for each fallback
    // file of the map.
    const Case cases[] = {
        {"GROBOLD", "Comfortaa-Bold.ttf"},
        {"Arial Rounded MT Bold", "Comfortaa-Bold.ttf"},
        {"Arial", "LiberationSans-Regular.ttf"},
        {"Arial Bold", "LiberationSans-Bold.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FontFace*>& chain = library.chain(c.name);
        ASSERT_FALSE(chain.empty());
        EXPECT_EQ(fileName(chain.front()), c.face);
        // Every fallback file of the map is installed and opens: none is silently lost.
        EXPECT_EQ(chain.size(), 1 + library.map().fallbackFiles().size());
    }
    // Looks up each file by itself, so that a failure names the font that is not installed.
    for (const std::string& file : library.map().fallbackFiles()) {
        EXPECT_FALSE(findFontFile(file).empty()) << file;
    }
}

TEST(FontLibraryChain, SkipsMissingFilesAndFallsBackToTheDefault) {
    FontLibrary library;
    FontMap map;
    // Every line but the default lists a file that does not exist, so each kind of list is tested
    // for skipping it.
    map.parse(
        "Partly = NoSuchFace.ttf, LiberationSans-Bold.ttf\n"
        "Gone = NoSuchFace.ttf\n"
        "@default = LiberationSans-Regular.ttf\n"
        "@fallback = NoSuchFallback.ttf, DejaVuSans.ttf\n");
    library.setMap(std::move(map));
    LogCapture log;

    const std::vector<FontFace*>& partly = library.chain("Partly");
    // Four files are tried and two open: its own bold face, then the last fallback. The default is
    // left out because one of the name's own files opened.
    ASSERT_EQ(partly.size(), 2u);
    EXPECT_EQ(fileName(partly[0]), "LiberationSans-Bold.ttf");
    EXPECT_EQ(fileName(partly[1]), "DejaVuSans.ttf");
    EXPECT_TRUE(log.contains("NoSuchFace.ttf is not installed"));
    EXPECT_TRUE(log.contains("NoSuchFallback.ttf is not installed"));

    const std::vector<FontFace*>& gone = library.chain("Gone");
    ASSERT_FALSE(gone.empty());
    // None of the files listed for "Gone" opens, so the default takes the first place.
    EXPECT_EQ(fileName(gone[0]), "LiberationSans-Regular.ttf");

    // An unknown name: the default, and one log line however often it is asked for.
    const size_t before = log.lines.size();
    // This reference is read again at the end, after further chain() calls, so a chain once handed
    // out has to stay valid.
    const std::vector<FontFace*>& unknown = library.chain("Comic Sans");
    ASSERT_FALSE(unknown.empty());
    EXPECT_EQ(fileName(unknown[0]), "LiberationSans-Regular.ttf");
    EXPECT_EQ(log.lines.size(), before + 1);
    EXPECT_TRUE(log.contains("Comic Sans"));
    library.chain("Comic Sans");
    // Another spelling by case counts as the same name, so it must not add a second log line.
    library.chain("comic sans");
    EXPECT_EQ(log.lines.size(), before + 1);

    // A face is opened once, whichever name or chain asks for it.
    EXPECT_EQ(library.face("LiberationSans-Regular.ttf"), unknown[0]);
    // Asking by full path must give the very same face object, not a second copy of the font.
    EXPECT_EQ(library.face(findFontFile("LiberationSans-Regular.ttf")), unknown[0]);
}

TEST(FontLibraryChain, ListsTheFilesAChainWouldOpenInItsOrderOnce) {
    FontLibrary library;
    FontMap map;
    map.parse(
        "Own = A.ttf, Shared.ttf\n"
        "@default = D.ttf\n"
        "@fallback = Shared.ttf, F.ttf, D.ttf\n");
    library.setMap(std::move(map));
    EXPECT_EQ(library.chainFiles("own"),
              (std::vector<std::string>{"A.ttf", "Shared.ttf", "D.ttf", "F.ttf"}));
    EXPECT_EQ(library.chainFiles("Unknown"),
              (std::vector<std::string>{"D.ttf", "Shared.ttf", "F.ttf"}));
}

TEST(FontLibraryChain, NoFontAtAllLaysOutNothingAndSaysSo) {
    FontLibrary library;
    FontMap map;
    // The default does not exist and there are no fallbacks, so nothing at all can be opened.
    map.parse("@default = NoSuchFace.ttf\n");
    library.setMap(std::move(map));
    LogCapture log;
    EXPECT_TRUE(library.chain("Arial").empty());
    TextStyle style;
    style.fontName = "Arial";
    const TextLayout layout = layoutText("Velvet Mirror", style, library);
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_EQ(layout.width, 0);
    EXPECT_EQ(layout.height, 0);
    EXPECT_TRUE(log.contains("no font"));
}

TEST(FontLibraryGlyphs, CachesBitmapsPerSizeAndSubpixelStep) {
    FontLibrary library;
    FontFace* face = library.face("LiberationSans-Regular.ttf");
    ASSERT_NE(face, nullptr);
    const uint32_t a = face->glyphIndex(U'a');
    // Glyph index 0 stands for a character the font does not have, so the bitmaps below would not
    // be those of an "a".
    ASSERT_NE(a, 0u);
    const GlyphBitmap* small = library.glyph(*face, a, 20, 0);
    ASSERT_NE(small, nullptr);
    // The same pointer, not just an equal bitmap, shows that the second call was answered from the
    // cache.
    EXPECT_EQ(library.glyph(*face, a, 20, 0), small);
    const size_t bytes = library.glyphCacheBytes();
    const GlyphBitmap* big = library.glyph(*face, a, 80, 0);
    ASSERT_NE(big, nullptr);
    // The size grows four times, from 20 to 80. Asking for more than three times the height leaves
    // room for rounding to whole pixels.
    EXPECT_GT(big->height, 3 * small->height);
    EXPECT_GT(library.glyphCacheBytes(), bytes);
    // Shifted by a quarter pixel, the same glyph has different edge coverage.
    const GlyphBitmap* shifted = library.glyph(*face, a, 80, 1);
    ASSERT_NE(shifted, nullptr);
    // The shift may show in the coverage or in the left offset, so a change in either is enough.
    EXPECT_TRUE(shifted->coverage != big->coverage || shifted->left != big->left);
    // Faces without the glyph id, and nonsense sizes, draw nothing rather than fail.
    EXPECT_EQ(library.glyph(*face, 0xFFFFFF, 20, 0), nullptr);
    EXPECT_EQ(library.glyph(*face, a, 0, 0), nullptr);
    // The bitmaps fetched above are not used after this point, as clearing empties the cache they
    // came from.
    library.clearGlyphCache();
    EXPECT_EQ(library.glyphCacheBytes(), 0u);
}

}  // namespace
}  // namespace eng
