/*
 * Checks how animation clips get into the library and are found again. The tests let a file loader
 * supply a clip on demand under a key of file and clip name, and offer a malformed clip that must
 * be turned away. Each test runs in its own engine context, because the library belongs to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/Log.h"

namespace bm {
namespace {

class ClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Init(EngineOptions{});  // the library of a fresh context holds no clip
        Log::SetEcho(false);
    }
    void TearDown() override { Engine::Shutdown(); }
};

TEST_F(ClipLibraryTest, AModelFileIsAskedForOnceWhenOneOfItsClipsIsFirstNamed) {
    std::vector<std::string> asked;
    ClipLibrary::SetFileLoader([&](std::string_view file) {
        asked.emplace_back(file);
        AnimationClip walk;
        walk.name = "Walk";
        // Two keys of four numbers each, as a rotation needs; the last time, 2, is the duration
        // checked below.
        walk.tracks.push_back({"Leg", TrackPath::Rotation, Interpolation::Linear, {0, 2}, {0, 0, 0, 1, 0, 0, 0, 1}});
        ClipLibrary::Add(walk, std::string(file) + "#Walk");
    });
    auto walk = ClipLibrary::Find("lion.glb#Walk");
    ASSERT_TRUE(walk);
    EXPECT_FLOAT_EQ(walk->duration, 2);
    EXPECT_FALSE(ClipLibrary::Find("lion.glb#Swim"));  // the file was read already: not asked again
    EXPECT_FALSE(ClipLibrary::Find("Plain"));          // a plain name is never a file
    EXPECT_EQ(asked, std::vector<std::string>{"lion.glb"});
    EXPECT_EQ(ClipLibrary::Names(), std::vector<std::string>{"lion.glb#Walk"});
}

TEST_F(ClipLibraryTest, AMalformedClipIsRefusedWithItsName) {
    AnimationClip bad;
    bad.name = "Broken";
    // Two times need two keys of three numbers, six values in all, but three are given.
    bad.tracks.push_back({"Arm", TrackPath::Translation, Interpolation::Linear, {0, 1}, {0, 0, 0}});
    EXPECT_FALSE(ClipLibrary::Add(bad));
    EXPECT_FALSE(ClipLibrary::Find("Broken"));
    EXPECT_TRUE(Log::Contains("\"Broken\": track 0 (Arm translation) is malformed"));
}

}  // namespace
}  // namespace bm
