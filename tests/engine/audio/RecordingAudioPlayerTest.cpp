/*
 * Checks that the recording player logs each call with the tick it came at, hands out distinct
 * effect ids, keeps volumes within 0-1, and is what a new Engine uses for audio.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/scene/Director.h"

namespace eng {
namespace {

TEST(RecordingAudioPlayer, RecordsEveryCallWithItsTick) {
    uint64_t tick = 7;
    // The lambda holds tick by reference, so the change to 9 below reaches the later events.
    RecordingAudioPlayer audio([&] { return tick; });
    audio.playBackgroundMusic("Main Screen.mp3", true);
    tick = 9;
    const unsigned a = audio.playEffect("GOOD JOB .mp3");
    const unsigned b = audio.playEffect("particle 1.mp3");
    audio.stopEffect(a);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    ASSERT_EQ(audio.events().size(), 4u);
    EXPECT_EQ(audio.events()[0].tick, 7u);
    EXPECT_TRUE(audio.events()[0].loop);
    EXPECT_EQ(audio.events()[1].file, "GOOD JOB .mp3");
    EXPECT_EQ(audio.events()[3].call, RecordingAudioPlayer::Call::StopEffect);
    // Only b is left, since stopping a must take out that one effect.
    EXPECT_EQ(audio.playingEffects(), (std::set<unsigned>{b}));
    EXPECT_EQ(audio.started(),
              (std::vector<std::string>{"Main Screen.mp3", "GOOD JOB .mp3", "particle 1.mp3"}));
}

TEST(RecordingAudioPlayer, VolumesAreClamped) {
    RecordingAudioPlayer audio;
    audio.setEffectsVolume(3.0f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
    audio.setBackgroundMusicVolume(-1.0f);
    EXPECT_EQ(audio.backgroundMusicVolume(), 0.0f);
    // NaN compares false with everything, so a clamp made only of comparisons could let it
    // through.
    audio.setBackgroundMusicVolume(std::nanf(""));
    EXPECT_EQ(audio.backgroundMusicVolume(), 0.0f);
}

TEST(RecordingAudioPlayer, EngineDefaultRecordsTheDirectorsTick) {
    Engine engine;
    engine.director().advanceTicks(3);
    engine.audio().playEffect("a.mp3");
    auto& rec = dynamic_cast<RecordingAudioPlayer&>(engine.audio());
    // The cast to a reference throws if the engine's player is of another type, which fails the
    // test.
    EXPECT_EQ(rec.events().back().tick, 3u);
}

}  // namespace
}  // namespace eng
