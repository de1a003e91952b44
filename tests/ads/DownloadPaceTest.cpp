// The bound on document downloads a minute: a sliding window of unscaled time, one waiting fetch.
#include <gtest/gtest.h>

#include "ads/DownloadPace.h"

namespace bm::test {
namespace {

TEST(DownloadPaceTest, TenDownloadsInAnySixtySeconds) {
    DownloadPace pace;
    for (int i = 0; i < DownloadPace::kPerMinute; ++i) EXPECT_TRUE(pace.Take(i * 0.5)) << i;
    const struct {
        double now;
        bool taken;
    } cases[] = {
        {5.0, false},   // ten in the last minute
        {59.9, false},  // the first is not a minute old yet
        {60.0, true},   // now it is: its place is free
        {60.0, false},  // and taken
        {60.6, true},   // the second's place (0.5) is free too
        {3.0, true},    // the clock went back (a new run): the count starts over
    };
    for (const auto& c : cases) EXPECT_EQ(pace.Take(c.now), c.taken) << c.now;
}

TEST(DownloadPaceTest, OneFetchWaitsAtATime) {
    DownloadPace pace;
    std::shared_ptr<void> first = pace.Wait();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pace.Wait(), nullptr) << "a second one joins the first";
    first.reset();  // the first ended (downloaded, or its object went away)
    EXPECT_NE(pace.Wait(), nullptr);
}

}  // namespace
}  // namespace bm::test
