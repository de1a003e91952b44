// The menu's line that tells the player when their progress is not being saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../support/HeadlessTest.h"
#include "platform/device/Store.h"
#include "platform/ui/Text.h"
#include "shell/SaveNotice.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public HeadlessTest {
protected:
    // The store leaves its file before the folder is removed, and the base class shuts the engine
    // down last because the store is still used here. The error code overload keeps a failed
    // removal from throwing.
    void TearDown() override {
        Store::Instance().OpenInMemory();
        std::error_code ec;
        fs::remove_all(folder_, ec);
        HeadlessTest::TearDown();
    }
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder_ = fs::temp_directory_path() / ("save-notice-" + std::to_string(::getpid()));
};

TEST_F(SaveNoticeTest, EachWayOfNotSavingHasItsOwnLineAndWorkingSavesSayNothing) {
    EXPECT_EQ(SaveNotice::Line(Store::Saving::Working), "");
    // Only a telling part of each line is compared, so the rest of the wording can change without
    // breaking the test.
    EXPECT_NE(SaveNotice::Line(Store::Saving::LockedByOther).find("Another copy of Brindlemoor is running"),
              std::string::npos);
    EXPECT_NE(SaveNotice::Line(Store::Saving::MemoryOnly).find("cannot be saved"), std::string::npos);
    EXPECT_NE(SaveNotice::Line(Store::Saving::Failing).find("tries again"), std::string::npos);
}

TEST_F(SaveNoticeTest, TheBoxShowsWhileTheStoreHasNoFileAndHidesOnceSavingWorks) {
    fs::create_directories(folder_ / "store.db");  // a folder where the file should be: no file can be used
    ASSERT_FALSE(Store::Instance().Open((folder_ / "store.db").string()));
    // Box starts inactive, so finding it active after one frame shows that the SaveNotice
    // component switched it on.
    LoadScene(R"({"scene": "S", "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "SaveNotice", "components": [{"type": "UIRect"},
                {"type": "SaveNotice", "box": {"ref": "Canvas/SaveNotice/Box"},
                 "message": {"ref": "Canvas/SaveNotice/Box/Message", "component": "Text"}}], "children": [
                {"name": "Box", "active": false, "children": [
                    {"name": "Message", "components": [{"type": "UIRect"}, {"type": "Text"}]}]}]}]}]})");
    Step();
    GameObject* box = Find("Canvas/SaveNotice/Box");
    EXPECT_TRUE(box->active());
    EXPECT_EQ(Find("Canvas/SaveNotice/Box/Message")->Find<Text>()->text, SaveNotice::Line(Store::Saving::MemoryOnly));

    // A different name is needed because store.db is still a folder. The scene is not loaded
    // again, so the same box must react to the change within one frame.
    ASSERT_TRUE(Store::Instance().Open((folder_ / "other.db").string()));
    Step();
    EXPECT_FALSE(box->active());
}

}  // namespace
}  // namespace bm::test
