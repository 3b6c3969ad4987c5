// Every sound, voice line and music track of the manifest decodes with the desktop host's
// decoder (SDL_mixer, as host/sdl/SdlAudioPlayer loads them) into audible sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/assets/AssetTable.h"

namespace {

using assettest::repoRoot;
using assettest::tableRows;

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// The mixer with a device that plays into nothing, so that a machine without sound hardware
// decodes exactly as a player's does.
class SoundDecodeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << "no mp3 decoder: " << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 2048), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
        ASSERT_EQ(format, AUDIO_S16SYS);
        seconds_per_byte_ = 1.0 / (rate * channels * 2.0);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static double seconds_per_byte_;
};

double SoundDecodeTest::seconds_per_byte_ = 0;

// The loudest sample, 0 to 32768.
int peak(const Mix_Chunk& c) {
    const auto* s = reinterpret_cast<const int16_t*>(c.abuf);
    int most = 0;
    for (Uint32 i = 0; i < c.alen / 2; ++i)
        most = std::max(most, std::abs(static_cast<int>(s[i])));
    return most;
}

TEST_F(SoundDecodeTest, EverySoundOfTheManifestDecodesIntoAudibleSound) {
    const auto rows = tableRows({"sound", "voice", "music"});
    ASSERT_FALSE(rows.empty()) << "the manifest lists no sounds";
    for (const auto& row : rows) {
        SCOPED_TRACE("\"" + row.name + "\" (" + row.kind + ")");
        ASSERT_EQ(row.cells.size(), 3u) << "want name, kind and source";
        const std::string path = (repoRoot() / row.cells[2] / row.name).string();
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const double seconds = chunk->alen * seconds_per_byte_;
        EXPECT_GE(seconds, 0.05) << "too short to hear";
        EXPECT_LE(seconds, 300) << "longer than any sound of a screen";
        EXPECT_GT(peak(*chunk), 328) << "silent: no sample above 1 % of full scale";
        Mix_FreeChunk(chunk);
        if (row.kind == "music") {
            // the music channel streams the file instead of decoding it up front
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            EXPECT_NE(music, nullptr) << Mix_GetError();
            if (music) Mix_FreeMusic(music);
        }
    }
}

TEST_F(SoundDecodeTest, ABrokenFileIsRefusedRatherThanPlayedAsNoise) {
    // Guards the test above: the decoder must say no to a file that only looks like an mp3.
    const auto dir = ::testing::TempDir();
    // A name of this process's own: the suites of two build trees may run at once.
    const std::string path = dir + "/not_a_sound_" + std::to_string(::getpid()) + ".mp3";
    {
        std::ofstream out(path, std::ios::binary);
        out << "ID3" << std::string(64, '\0') << "this is text, not audio";
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    EXPECT_TRUE(chunk == nullptr || chunk->alen == 0 || peak(*chunk) == 0);
    if (chunk) Mix_FreeChunk(chunk);
    std::remove(path.c_str());
}

}  // namespace
