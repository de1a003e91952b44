// Sound sources, clips and the global pause; the same state with and without sound output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../../support/HeadlessTest.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace bm::test {
namespace {

// The generated clips: click 992 samples, warning 0.15 + 0.1 + 0.15 s, spill 0.7 s, at 22050 Hz.
constexpr double kClick = 992.0 / 22050;
// Counted in whole samples: 0.15 s is 3307.5 samples and counts as 3307, 0.1 s is 2205, so the
// clip has 8819 samples, just under 0.4 s. The timings below lean on this length.
constexpr double kWarning = (3307.0 + 2205 + 3307) / 22050;

// Speaker stays silent until something calls Play, while Music loops from the first frame on, so
// tests that run frames have a second source playing beside the one they check. The two pointers
// lead into the loaded scene and are good only while their objects live.
class SoundSourceTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(R"({ "scene": "S", "objects": [
          { "name": "Speaker", "components": [ { "type": "SoundSource", "clip": "warning" } ] },
          { "name": "Music", "components": [ { "type": "SoundSource", "clip": "spill", "loop": true,
              "volume": 0.5, "playOnStart": true } ] },
          { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Btn", "components": [ { "type": "UIRect" }, { "type": "Image" }, { "type": "Button",
                "onClick": [ { "target": "Speaker", "component": "SoundSource", "call": "Play" } ] } ] } ] } ] })");
        speaker = Find("Speaker")->Find<SoundSource>();
        music = Find("Music")->Find<SoundSource>();
    }
    SoundSource* speaker = nullptr;
    SoundSource* music = nullptr;
};

TEST_F(SoundSourceTest, GeneratedClipsHaveTheirLengths) {
    struct Case {
        const char* name;
        double seconds;
    } cases[] = {{"click", kClick}, {"warning", kWarning}, {"spill.wav", 15434.0 / 22050}};
    // The names come with and without ".wav", and Find must accept both. The spill clip is one
    // sample short of 0.7 s, which would be 15435.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClip* clip = AudioClip::Find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->seconds, c.seconds, 1e-9);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->channels, 1);
    }
}

TEST_F(SoundSourceTest, BadClipFilesAreRefusedWithTheirName) {
    std::string dir = ::testing::TempDir();
    struct Case {
        const char* file;
        // Held as a string with an explicit length because one case contains zero bytes; built
        // from the bare literal it would end after the fifth of its 12 bytes.
        std::string bytes;
        const char* error;
    } cases[] = {
        {"text.wav", "not a sound at all", "not a WAV file"},
        {"empty.wav", "", "not a WAV file"},
        {"nodata.wav", std::string("RIFF\x04\0\0\0WAVE", 12), "not a PCM WAV file"},
        {"missing.wav", "", "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = dir + "/" + c.file;
        // The temporary stream closes at the end of its statement, so the bytes are in the file
        // before ReadHeader opens it. The missing case deletes its path so that a leftover file
        // cannot turn it into another error.
        if (std::string(c.file) != "missing.wav")
            std::ofstream(path, std::ios::binary) << c.bytes;
        else
            std::remove(path.c_str());
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(AudioClip::ReadHeader(path, clip, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
    }
}

TEST_F(SoundSourceTest, AClipPlaysOnRealTimeUntilItsEndThenStops) {
    Time::timeScale = 0;  // a paused game does not stop sound; only the audio pause does
    speaker->Play();
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_TRUE(speaker->IsAudible());
    // Checked on both sides of the end: about 0.38 s in, the clip still plays; 0.04 s later, at
    // about 0.42 s, it has passed its 0.4 s and stopped by itself.
    RunFor(kWarning - 0.02);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(speaker->PlaybackTime(), kWarning - 0.02, 0.02);
    RunFor(0.04);
    EXPECT_FALSE(speaker->isPlaying());
    // Music started during the frames just run and loops, so it is the one source left in the
    // list.
    EXPECT_EQ(AudioSystem::Get().Playing(), std::vector<SoundSource*>{music});
}

TEST_F(SoundSourceTest, PlayStartsAgainFromTheBeginningAndLoopsWrapAround) {
    Step();  // Music starts with the scene
    ASSERT_TRUE(music->isPlaying());
    RunFor(2);
    EXPECT_TRUE(music->isPlaying()) << "a looping clip goes on";
    // After 2 s the clip of nearly 0.7 s has wrapped twice and stands near 0.6 s; without wrapping
    // the time would read about 2.
    EXPECT_LT(music->PlaybackTime(), 0.7);
    speaker->Play();
    RunFor(0.3);
    speaker->Play();
    // The position goes back to 0 within Play itself, before another frame runs.
    EXPECT_EQ(speaker->PlaybackTime(), 0);
    // 0.3 s and 0.35 s add up to 0.65 s, well past the clip's 0.4 s, so it can still be playing
    // only if the second Play started it over.
    RunFor(kWarning - 0.05);
    EXPECT_TRUE(speaker->isPlaying()) << "the restart counts from the second Play";
}

TEST_F(SoundSourceTest, GlobalPauseHoldsEverySourceWhereItIsUntilResumed) {
    speaker->Play();
    RunFor(0.1);
    double at = speaker->PlaybackTime();
    AudioSystem::SetPaused(true);
    EXPECT_TRUE(AudioSystem::IsPaused());
    RunFor(2);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_FALSE(speaker->IsAudible());
    // Compared exactly, not nearly: a paused position must not creep at all.
    EXPECT_EQ(speaker->PlaybackTime(), at);

    // Started while paused: playing, waiting at the beginning.
    Find("Music")->Find<SoundSource>()->Stop();
    music->Play();
    RunFor(0.5);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->PlaybackTime(), 0);

    AudioSystem::SetPaused(false);
    // About 0.1 s was played before the pause, so about 0.27 s more ends 0.03 s short of the end,
    // and the next 0.06 s crosses it. The 2.5 s spent paused must not count.
    RunFor(kWarning - at - 0.03);
    EXPECT_TRUE(speaker->isPlaying());
    RunFor(0.06);
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_TRUE(music->IsAudible());
}

// The focus pause and the game's pause are two separate flags, and sound moves only while both are
// off. Clearing one must leave the other in force, whichever was set first.
TEST_F(SoundSourceTest, RegainingWindowFocusDoesNotResumeWhatTheGamePaused) {
    speaker->Play();
    AudioSystem::SetFocusPaused(true);
    RunFor(1);
    EXPECT_EQ(speaker->PlaybackTime(), 0);
    EXPECT_FALSE(AudioSystem::IsPaused()) << "the game's own pause flag is untouched";
    AudioSystem::SetPaused(true);  // the game pauses while the window is away
    AudioSystem::SetFocusPaused(false);
    RunFor(1);
    EXPECT_FALSE(speaker->IsAudible());
    EXPECT_EQ(speaker->PlaybackTime(), 0);
    AudioSystem::SetPaused(false);
    RunFor(0.1);
    EXPECT_TRUE(speaker->IsAudible());
    EXPECT_GT(speaker->PlaybackTime(), 0);
}

TEST_F(SoundSourceTest, DeactivatingOrDestroyingTheObjectStopsItsSound) {
    speaker->Play();
    Find("Speaker")->SetActive(false);
    // Deactivating stops the source at once, with no frame in between.
    EXPECT_FALSE(speaker->isPlaying());
    speaker->Play();
    EXPECT_FALSE(speaker->isPlaying()) << "an inactive source cannot play";
    EXPECT_TRUE(Log::Contains("cannot play while disabled or inactive"));
    Find("Speaker")->SetActive(true);
    speaker->Play();
    Destroy(Find("Speaker"));
    Step();
    // The destroyed object is gone after the Step, so the check goes by name over the sources
    // still playing and does not touch the speaker pointer again.
    for (SoundSource* s : AudioSystem::Get().Playing()) EXPECT_NE(s->gameObject()->name, "Speaker");
}

TEST_F(SoundSourceTest, MissingClipsAreReportedAndStaySilent) {
    // Play looks the clip up by its current name, so a changed name counts from the next Play. An
    // unknown name and an empty one give different log lines.
    speaker->clip.name = "no-such-sound";
    speaker->Play();
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_TRUE(Log::Contains("sound clip \"no-such-sound\": cannot open"));
    EXPECT_TRUE(Log::Contains("SoundSource on \"Speaker\": cannot play \"no-such-sound\""));
    speaker->clip.name.clear();
    speaker->Play();
    EXPECT_TRUE(Log::Contains("SoundSource on \"Speaker\": no clip to play"));
}

TEST_F(SoundSourceTest, AButtonPlaysASoundThroughItsEventList) {
    ASSERT_TRUE(Input::Click(Find("Canvas/Btn")));
    Step(2);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_EQ(speaker->clip.name, "warning");
}

// With the dummy audio driver the real mixer runs, silently; the state must be the same.
TEST_F(SoundSourceTest, WithSoundOutputTheStateIsTheSame) {
    // SDL reads this variable when audio is opened, so it has to be set before OpenOutput; the 1
    // replaces a value already present.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioSystem::Get().OpenOutput());
    speaker->Play();
    AudioSystem::SetPaused(true);
    // The pause lasts longer than the whole clip, so a mixer that kept running would have finished
    // it by now.
    RunFor(1);
    EXPECT_TRUE(speaker->isPlaying());
    AudioSystem::SetPaused(false);
    RunFor(kWarning + 0.05);
    EXPECT_FALSE(speaker->isPlaying());
    // Looping keeps the clip from ending on its own, so the state after CloseOutput shows the
    // effect of closing and nothing else.
    speaker->loop = true;
    speaker->Play();
    RunFor(1);
    EXPECT_TRUE(speaker->isPlaying());
    AudioSystem::Get().CloseOutput();
    EXPECT_FALSE(AudioSystem::Get().HasOutput());
    EXPECT_TRUE(speaker->isPlaying()) << "closing the output only silences";
    speaker->Stop();
}

}  // namespace
}  // namespace bm::test
