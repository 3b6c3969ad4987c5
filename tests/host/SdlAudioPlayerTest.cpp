// The SDL player on SDL's dummy audio driver: a device that opens anywhere and plays into
// nothing, so channel bookkeeping can be checked on a machine without sound.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "engine/io/FileLookup.h"
#include "host/sdl/SdlAudioPlayer.h"
#include "tests/host/TempFolder.h"
#include "tests/support/EngineFixture.h"

namespace host {
namespace {

// A mono 16-bit wav of a 440 Hz tone.
std::string toneWav(double seconds) {
    const uint32_t rate = 22050;
    // Five seconds give 5 * 22050 = 110250 samples, each two bytes long.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string out;
    // Wav numbers are little-endian, so both helpers write the low byte first whatever the byte
    // order of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    // The RIFF size leaves out the eight bytes before its end: 36 bytes of header follow it, then
    // the samples. For five seconds that is 36 + 220500 = 220536.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM, and the 1 after it is the channel count. With 16-bit mono a frame is
    // two bytes, which gives the byte rate and the block size below.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // A square wave that changes sign every 25 samples has a period of 50, so 22050 / 50 = 441
    // cycles a second.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * ((i / 25) % 2 ? 1 : -1))));
    return out;
}

class SdlAudioPlayerTest : public ::testing::Test {
  protected:
    // The driver must be chosen before the player is built, since SDL reads the variable when it
    // opens audio. The five-second tone is long enough to be still playing when a test looks.
    SdlAudioPlayerTest() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        temp.write("assets/tone.wav", toneWav(5.0));
        temp.write("assets/broken.ogg", "this is no sound");
        files.setAssetFolders({temp.path("assets")});
        player.emplace(files);
    }

    test::TempFolder temp;
    eng::FileLookup files;
    eng::test::LogCapture log;
    // Optional, so that the constructor can set the driver and the folders first. Declared last,
    // it is destroyed before the file lookup that it was given.
    std::optional<SdlAudioPlayer> player;
};

TEST_F(SdlAudioPlayerTest, EffectsGetDistinctIdsAndStopOneByOne) {
    if (!player->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    const unsigned a = player->playEffect("tone.wav", true);
    const unsigned b = player->playEffect("tone.wav");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(player->isEffectPlaying(a));
    EXPECT_TRUE(player->isEffectPlaying(b));
    player->stopEffect(a);
    EXPECT_FALSE(player->isEffectPlaying(a));
    EXPECT_TRUE(player->isEffectPlaying(b));
    player->stopAllEffects();
    EXPECT_FALSE(player->isEffectPlaying(b));
}

TEST_F(SdlAudioPlayerTest, StoppingAnOldIdLeavesTheEffectThatReusedItsChannel) {
    if (!player->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    // An id stands for one playing of a sound, not for a channel. If the second effect takes over
    // the freed channel, stopping the old id again must leave it alone.
    const unsigned first = player->playEffect("tone.wav");
    player->stopEffect(first);
    const unsigned second = player->playEffect("tone.wav");  // likely on the same channel
    player->stopEffect(first);
    EXPECT_TRUE(player->isEffectPlaying(second));
}

TEST_F(SdlAudioPlayerTest, ManyEffectsAtOnceAllPlay) {
    if (!player->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    std::vector<unsigned> ids;
    // All forty tones overlap, so an effect that was refused or cut off to make room for a later
    // one would show up as not playing.
    for (int i = 0; i < 40; ++i)
        ids.push_back(player->playEffect("tone.wav"));
    for (unsigned id : ids)
        EXPECT_TRUE(player->isEffectPlaying(id)) << id;
}

TEST_F(SdlAudioPlayerTest, MissingOrBrokenSoundsLogOnceAndStillGetIds) {
    // There is no skip here, because ids must be non-zero and distinct even without a device. Only
    // the log and music checks further down need one.
    const unsigned a = player->playEffect("nothing.mp3");
    const unsigned b = player->playEffect("nothing.mp3");
    const unsigned c = player->playEffect("broken.ogg");
    player->playBackgroundMusic("nothing.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(c, 0u);
    EXPECT_FALSE(player->isEffectPlaying(a));
    if (!player->hasDevice()) return;
    size_t aboutNothing = 0, aboutBroken = 0;
    for (const auto& line : log.lines) {
        // The comparison adds 1 for each matching line. Two effects and one music call ask for the
        // missing file, yet just one line may name it.
        aboutNothing += line.message.find("\"nothing.mp3\"") != std::string::npos;
        aboutBroken += line.message.find("\"broken.ogg\"") != std::string::npos;
    }
    EXPECT_EQ(aboutNothing, 1u);
    EXPECT_EQ(aboutBroken, 1u);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioPlayerTest, MusicLoopsUntilStoppedAndVolumesAreClamped) {
    if (!player->hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    player->playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    player->stopBackgroundMusic();
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    // Volumes are held to the range 0 to 1: 1.5 is read back as 1 and -1 as 0.
    player->setBackgroundMusicVolume(1.5f);
    player->setEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(player->backgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(player->effectsVolume(), 0.0f);
}

}  // namespace
}  // namespace host
