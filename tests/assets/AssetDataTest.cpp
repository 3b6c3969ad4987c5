// The game's data files as committed: particle lists (with the pictures they draw with),
// localisation lists and sounds, and the manifest's data rows, which must all be covered here
// or, for the title skeletons, in tests/engine/fx/TitleSkeletonsTest.cpp. Where the shared
// asset table sits beside the repository, the manifest must hold every name of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/fx/particles/ParticleConfig.h"
#include "engine/io/PlistReader.h"
#include "engine/render/PngCodec.h"
#include "tests/assets/AssetTable.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using assettest::AssetRow;
using assettest::assetsDir;
using assettest::readFile;
using assettest::tableRows;

// Collects the error lines logged while it lives, so that a file that loads only with
// complaints (an unknown blend function, say) still fails.
class ErrorLog {
  public:
    // The sink holds this object's address. It is installed in the constructor body, when lines_
    // already exists, and replaces the former sink, so messages below error level are dropped
    // meanwhile.
    ErrorLog() {
        previous_ = setLogSink([this](LogLevel level, std::string_view tag, std::string_view msg) {
            if (level == LogLevel::Error)
                lines_.push_back(std::string(tag) + ": " + std::string(msg));
        });
    }
    // Puts the former sink back before lines_ is destroyed. Nested collectors must end in reverse
    // order, which local variables do by themselves.
    ~ErrorLog() { setLogSink(previous_); }
    // A copy would restore the sink a second time, and the installed one would still point to the
    // first object.
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    std::string text() const {
        std::string all;
        for (const auto& l : lines_)
            all += l + "\n";
        return all;
    }
    bool empty() const { return lines_.empty(); }

  private:
    LogSink previous_;
    std::vector<std::string> lines_;
};

// Reports a missing or malformed file as a test failure and returns nothing, so callers have to
// check the result before using it. It uses ADD_FAILURE because googletest's ASSERT macros work
// only in functions returning void.
std::optional<PlistValue> loadPlist(const fs::path& path) {
    if (!fs::is_regular_file(path)) {
        ADD_FAILURE() << "missing " << path;
        return std::nullopt;
    }
    PlistResult r = parsePlist(readFile(path), path.filename().string());
    if (!r.ok()) {
        ADD_FAILURE() << r.error.describe();
        return std::nullopt;
    }
    return std::move(r.value);
}

// ---------------------------------------------------------------------------------------------
// Particle lists

enum class Shape { Burst, Stream };

struct ParticleCase {
    const char* file;
    // Chooses the duration rule: a burst must end within half a second, a stream must have -1.
    Shape shape;
};

// Googletest finds this by argument lookup, so it has to stay in the namespace of ParticleCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const ParticleCase& c, std::ostream* os) {
    *os << c.file;
}

// Must hold the same names as the manifest's particle rows, which a test below compares. The order
// is free, but the part before the first dot names the test case and has to be unique.
const ParticleCase kParticleLists[] = {
    {"New_pimple.plist", Shape::Burst},
    {"PhaseCompleteParticle.plist", Shape::Burst},
    {"Pink_Star_Particle.plist", Shape::Burst},
    {"ShowerI5.plist", Shape::Stream},
    {"SteamI5.plist", Shape::Stream},
    {"TapPartical.plist", Shape::Burst},
    {"bubbleParticle.plist", Shape::Stream},
    {"bubbleParticle_I5.plist", Shape::Stream},
    {"drier.plist", Shape::Stream},
    {"eyebrow_pra.plist", Shape::Burst},
    {"hairoilparticle1.plist", Shape::Burst},
    {"hairoilparticle1_I5.plist", Shape::Burst},
    {"magic.plist", Shape::Stream},
    {"shower2.plist", Shape::Stream},
    {"shower_view1_particle.plist", Shape::Stream},
    {"steamSp.plist", Shape::Stream},
    {"toolComplete.plist", Shape::Burst},
};

// The particle pictures that TEXTURES.txt describes (lines "name.png  WxH  description").
std::set<std::string> describedTextures() {
    std::set<std::string> names;
    std::istringstream in(readFile(assetsDir() / "particles" / "TEXTURES.txt"));
    std::string line;
    // Words are split at blanks, so a line such as "dot.png  32x32  soft dot" gives dot.png, while
    // prose is passed over unless its first word ends in .png and its second holds an x.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, size;
        words >> first >> size;
        if (first.size() > 4 && first.ends_with(".png") && size.find('x') != std::string::npos)
            names.insert(first);
    }
    return names;
}

class ParticleListTest : public ::testing::TestWithParam<ParticleCase> {};

TEST_P(ParticleListTest, ParsesCleanlyIntoAConfigThatSuitsItsShape) {
    const ParticleCase& pc = GetParam();
    // Created before loading, so that complaints from the list parser and from the config are both
    // caught.
    ErrorLog errors;
    const auto dict = loadPlist(assetsDir() / "particles" / pc.file);
    ASSERT_TRUE(dict);
    const auto config = ParticleConfig::fromPlist(*dict, pc.file);
    ASSERT_TRUE(config) << errors.text();
    EXPECT_TRUE(errors.empty()) << errors.text();
    const ParticleConfig& c = *config;

    EXPECT_GT(c.maxParticles, 0);
    EXPECT_LE(c.maxParticles, 500) << "more than a phone wants to draw at once";
    EXPECT_GT(c.life, 0);
    // Keeps the shortest life above zero: a life of 1 with a variance of 0.4 gives at least 0.6,
    // but a variance of 1 could give 0.
    EXPECT_LT(c.lifeVar, c.life) << "some particles would live no time at all";
    EXPECT_GT(c.emissionRate, 0);
    EXPECT_GT(c.startSize, 0);
    // The same rule for size, so that no particle starts at nothing or below.
    EXPECT_LT(c.startSizeVar, c.startSize);
    EXPECT_GE(c.endSize, 0);
    EXPECT_EQ(describedTextures().count(c.textureFileName), 1u)
        << "\"" << c.textureFileName << "\" is not described in assets/particles/TEXTURES.txt";
    // Even the strongest end alpha, base plus variance, may not pass the base start alpha; the
    // start's own variance is left out of the sum.
    EXPECT_LE(c.endColor.a + c.endColorVar.a, c.startColor.a) << "particles fade out, not in";

    // A burst has to be able to emit nine tenths of its particles in its duration: 30 particles in
    // 0.1 seconds need a rate of at least 270, since 270 * 0.1 is 27.
    if (pc.shape == Shape::Burst) {
        EXPECT_GT(c.duration, 0);
        EXPECT_LE(c.duration, 0.5f) << "a burst emits all at once";
        // the whole burst is emitted within its duration
        EXPECT_GE(c.emissionRate * c.duration, 0.9f * static_cast<float>(c.maxParticles));
    } else {
        EXPECT_EQ(c.duration, -1) << "a stream runs until it is stopped";
    }
}

INSTANTIATE_TEST_SUITE_P(AssetData, ParticleListTest, ::testing::ValuesIn(kParticleLists),
                         [](const ::testing::TestParamInfo<ParticleCase>& p) {
                             // Googletest accepts only letters, digits and underscores in a case
                             // name, so the ending is cut at the first dot and other characters
                             // become underscores.
                             std::string n = p.param.file;
                             n = n.substr(0, n.find('.'));
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// ---------------------------------------------------------------------------------------------
// Localisation lists

constexpr size_t kLanguageCount = 55;
// Language ids are positions in each key's array, so this and the ids below must stay under
// kLanguageCount.
constexpr int kEnglish = 13;
constexpr int kNoLanguage[] = {0, 12, 39};  // "ad", "em", "px"

// Checks that each lead byte is followed by the right number of continuation bytes. An empty
// string passes; the test that calls this checks for emptiness separately.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte tell how many bytes follow: 0xC3 shifted by 5 is 0x06, so
        // one follows. A continuation byte in lead position, such as 0xA9, matches nothing and
        // gives -1.
        const int extra = b < 0x80           ? 0
                          : (b >> 5) == 0x06 ? 1
                          : (b >> 4) == 0x0E ? 2
                          : (b >> 3) == 0x1E ? 3
                                             : -1;
        // Stops before reading past the end: a lone 0xC3 has i = 0 and extra = 1, and 1 >= 1 fails
        // it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

struct LocalisationCase {
    const char* file;
    std::vector<std::string> keys;
};

// The order matters, because the English-text test takes the second entry for the texts of
// MultiLanguage.plist.
const std::vector<LocalisationCase>& localisationLists() {
    static const std::vector<LocalisationCase> lists = {
        {"LanguageName.plist", {"Name", "LanguageCode"}},
        {"MultiLanguage.plist", {"Velvet Mirror", "View_0", "View_1", "View_2", "View_3"}},
    };
    return lists;
}

TEST(AssetData, LocalisationListsHoldOneNonEmptyStringPerLanguageForEveryKey) {
    for (const auto& list : localisationLists()) {
        SCOPED_TRACE(list.file);
        ErrorLog errors;
        const auto dict = loadPlist(assetsDir() / "i18n" / list.file);
        ASSERT_TRUE(dict);
        ASSERT_TRUE(dict->isDict());
        EXPECT_TRUE(errors.empty()) << errors.text();
        // Whole lists are compared, so an additional key fails just as a missing one does.
        EXPECT_EQ(dict->keys(), list.keys) << "the list holds other keys than the game reads";
        for (const auto& key : list.keys) {
            SCOPED_TRACE(key);
            const PlistValue* array = dict->getArray(key);
            ASSERT_NE(array, nullptr) << "no array for the key";
            // Fatal, because a shorter or longer array would shift or lose ids, and checks on
            // single entries would then mislead.
            ASSERT_EQ(array->size(), kLanguageCount);
            for (size_t id = 0; id < array->size(); ++id) {
                const std::string* s = array->items()[id].asString();
                ASSERT_NE(s, nullptr) << "id " << id << " is not a string";
                EXPECT_FALSE(s->empty()) << "id " << id;
                // An empty or all-blank string has no such position and fails here too.
                EXPECT_EQ(s->find_first_not_of(" \t\n"), 0u)
                    << "id " << id << " starts with blanks";
                EXPECT_TRUE(isValidUtf8(*s)) << "id " << id;
            }
        }
    }
}

TEST(AssetData, IdsThatNameNoLanguageShowEnglishText) {
    const auto texts = loadPlist(assetsDir() / "i18n" / "MultiLanguage.plist");
    const auto names = loadPlist(assetsDir() / "i18n" / "LanguageName.plist");
    ASSERT_TRUE(texts && names);
    const PlistValue* title = texts->getArray("Velvet Mirror");
    // The size is checked before indexing, so that ids 13 and 39 are sure to exist.
    ASSERT_TRUE(title && title->size() == kLanguageCount);
    EXPECT_EQ(*title->items()[kEnglish].asString(), "Velvet Mirror");
    for (const auto& key : localisationLists()[1].keys) {
        const PlistValue* a = texts->getArray(key);
        ASSERT_TRUE(a && a->size() == kLanguageCount) << key;
        // The ids without a language repeat the English entry in each text, so a player who ends
        // up on one sees English and not a gap.
        for (int id : kNoLanguage)
            EXPECT_EQ(a->items()[id], a->items()[kEnglish]) << key << " id " << id;
    }
    const PlistValue* own = names->getArray("Name");
    ASSERT_TRUE(own && own->size() == kLanguageCount);
    for (int id : kNoLanguage)
        EXPECT_EQ(*own->items()[id].asString(), "English") << "id " << id;
}

// ---------------------------------------------------------------------------------------------
// Sounds

bool startsLikeMp3(const std::string& bytes) {
    // A tag is enough by itself. Without one, the first two bytes must be a frame header: FF FB
    // passes, since FB & E0 is E0, and FF 1F fails. The casts are needed because a plain char may
    // be signed, and 0xFF would then compare as -1.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "ID3") == 0) return true;
    // MPEG audio frame sync: eleven set bits
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

TEST(AssetData, EverySoundOfTheManifestIsAnMp3File) {
    const auto rows = tableRows({"sound", "voice", "music"});
    for (const auto& row : rows) {
        SCOPED_TRACE("\"" + row.name + "\"");  // names keep their spaces, trailing ones too
        // The third cell is the folder below the repository root, so the row must be complete
        // before the path is built.
        ASSERT_EQ(row.cells.size(), 3u);
        const fs::path file = assettest::repoRoot() / row.cells[2] / row.name;
        ASSERT_TRUE(fs::is_regular_file(file)) << "missing " << file;
        const std::string bytes = readFile(file);
        EXPECT_GT(bytes.size(), 400u) << "too small to hold a sound";
        EXPECT_TRUE(startsLikeMp3(bytes)) << "does not start with an MP3 frame or an ID3 tag";
    }
    // With no rows the loop above would check nothing and still pass.
    EXPECT_FALSE(rows.empty()) << "the manifest lists no sounds";
}

// ---------------------------------------------------------------------------------------------
// Coverage of the manifest

std::set<std::string> namesOfKind(const std::string& kind) {
    // Returns a set, so the order of the rows does not matter and a name listed twice counts once.
    std::set<std::string> names;
    for (const auto& row : tableRows({kind}))
        names.insert(row.name);
    return names;
}

TEST(AssetData, EveryDataFileOfTheManifestIsLoadedByATest) {
    // The expected names come from the same tables that drive the tests above, so adding a file
    // there and in the manifest is enough.
    std::set<std::string> particles, lists;
    for (const auto& pc : kParticleLists)
        particles.insert(pc.file);
    for (const auto& list : localisationLists())
        lists.insert(list.file);
    // Set equality works both ways: a manifest file without a test fails, and so does a tested
    // file the manifest does not list.
    EXPECT_EQ(namesOfKind("particles"), particles)
        << "a particle list of the manifest is not loaded above (or one above left it)";
    EXPECT_EQ(namesOfKind("localisation"), lists);
    // TitleSkeletonsTest loads these three girls with their atlases and pages
    const std::set<std::string> girls = {"Doll_2", "Front_Doll", "final"};
    // Each girl stands for one skeleton and one atlas of the same base name, as with final.json
    // and final.atlas.
    std::set<std::string> skeletons, atlases;
    for (const auto& g : girls) {
        skeletons.insert(g + ".json");
        atlases.insert(g + ".atlas");
    }
    EXPECT_EQ(namesOfKind("skeleton"), skeletons);
    EXPECT_EQ(namesOfKind("atlas"), atlases);
}

// The shared asset table is the list the game was specified from; the manifest must name
// every asset of it, of the same kind, and mark the same files as written by the game.
TEST(AssetManifest, HoldsEveryNameOfTheSharedAssetTable) {
    const fs::path shared = assettest::sharedTablePath();
    // The shared table is optional, so a checkout without it skips this test instead of failing.
    if (!fs::is_regular_file(shared))
        GTEST_SKIP() << "skipped: no shared asset table at " << shared.lexically_normal()
                     << " to compare the manifest with";
    // Indexed by name; if a name occurs twice, emplace keeps the first row.
    std::map<std::string, AssetRow> manifest;
    for (auto& row : tableRows())
        manifest.emplace(row.name, row);
    const auto rows = assettest::rowsOf(shared);
    ASSERT_FALSE(rows.empty()) << shared;
    // Goes through the shared table only, so names that the manifest has in addition are not
    // reported.
    for (const auto& row : rows) {
        SCOPED_TRACE("\"" + row.name + "\" (" + row.kind + ")");
        const auto found = manifest.find(row.name);
        if (found == manifest.end()) {
            // Not fatal, so one run lists all the missing names; the continue keeps the end
            // iterator from being dereferenced.
            ADD_FAILURE() << "not in assets/manifest.tsv";
            continue;
        }
        EXPECT_EQ(found->second.kind, row.kind);
        // The two tables differ in layout: the shared one has this note somewhere in its fifth
        // cell, if it has one, while the manifest's third cell must be exactly that text.
        const bool written =
            row.cells.size() > 4 && row.cells[4].find("written at run time") != std::string::npos;
        ASSERT_EQ(found->second.cells.size(), 3u);
        EXPECT_EQ(found->second.cells[2] == "written at run time", written)
            << "the manifest's source is \"" << found->second.cells[2] << "\"";
    }
}

#ifdef VM_BUILD_ASSET_DIR
// A particle list draws with a picture by name, which the picture generator makes; a list
// whose picture is missing shows placeholder squares.
TEST(AssetData, EveryParticleListsPictureIsDrawnAndDecodes) {
    // A set, because several lists may draw with the same picture, which then needs decoding only
    // once.
    std::set<std::string> textures;
    for (const auto& pc : kParticleLists) {
        const auto dict = loadPlist(assetsDir() / "particles" / pc.file);
        ASSERT_TRUE(dict);
        const auto config = ParticleConfig::fromPlist(*dict, pc.file);
        ASSERT_TRUE(config) << pc.file;
        textures.insert(config->textureFileName);
    }
    for (const auto& name : textures) {
        SCOPED_TRACE(name);
        const fs::path file = fs::path(VM_BUILD_ASSET_DIR) / name;
        ASSERT_TRUE(fs::is_regular_file(file)) << "not drawn into " << VM_BUILD_ASSET_DIR;
        // Catches what the decoder logs, so that a failed decode shows its reason in the message
        // below.
        ErrorLog errors;
        const std::string bytes = readFile(file);
        const auto image = decodePng(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), name);
        ASSERT_TRUE(image) << errors.text();
        EXPECT_EQ(image->width, image->height) << "particles turn: a square picture";
        // soft edge: the border is fully clear, or the particle shows its square
        int edgeAlpha = 0;
        // Walks the four borders at once and keeps the highest alpha, the fourth byte of a pixel.
        // Up to 8 out of 255 is accepted as clear.
        for (int i = 0; i < image->width; ++i)
            edgeAlpha = std::max(
                {edgeAlpha, int(image->pixel(i, 0)[3]), int(image->pixel(i, image->height - 1)[3]),
                 int(image->pixel(0, i)[3]), int(image->pixel(image->width - 1, i)[3])});
        EXPECT_LE(edgeAlpha, 8);
    }
}
#endif

}  // namespace
}  // namespace eng
