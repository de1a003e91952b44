// ALSA's own messages while the sound output opens: kept from the console and written to the log,
// on this thread only and only while the holder lives; afterwards ALSA prints as before.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AlsaMessages.h"
#include "platform/core/Log.h"

namespace bm::test {
namespace {

// Opens a playback device by a name ALSA does not know, which makes it print "Unknown PCM ...".
// Reached through dlopen like the game does, so the test links nothing either.
bool OpenUnknownDevice() {
    static void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    using Open = int (*)(void** pcm, const char* name, int stream, int mode);
    auto open = reinterpret_cast<Open>(dlsym(lib, "snd_pcm_open"));
    if (!open) return false;
    void* pcm = nullptr;
    EXPECT_NE(open(&pcm, "brindlemoor_no_such_device", 0, 0), 0);
    return true;
}

TEST(AlsaMessagesTest, WhileHeldAlsaLinesGoToTheLogAndAfterwardsAlsaPrintsAgain) {
    if (!dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) GTEST_SKIP() << "no ALSA library here";
    Log::Clear();
    Log::SetEcho(false);
    ::testing::internal::CaptureStderr();
    {
        AlsaMessages held;
        ASSERT_TRUE(OpenUnknownDevice());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing on the console while held";
    EXPECT_TRUE(Log::Contains("ALSA lib"));
    EXPECT_TRUE(Log::Contains("brindlemoor_no_such_device"));

    Log::Clear();
    ::testing::internal::CaptureStderr();
    OpenUnknownDevice();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("brindlemoor_no_such_device"), std::string::npos)
        << "ALSA's own printing is back";
    EXPECT_FALSE(Log::Contains("ALSA lib"));
}

}  // namespace
}  // namespace bm::test
