// DontDestroyOnLoad: one survivor for the whole class, whatever object carries it.
#include "../support/HeadlessTest.h"
#include "platform/core/World.h"
#include "shell/DontDestroyOnLoad.h"

namespace bm::test {
namespace {

class DontDestroyOnLoadTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DontDestroyOnLoad::created = false;
    }
    std::vector<std::string> Survivors() {
        std::vector<std::string> out;
        for (auto& r : World::Get().Persistent().roots()) out.push_back(r->name);
        return out;
    }
};

TEST_F(DontDestroyOnLoadTest, OnlyTheFirstCarrierOfTheWholeRunSurvives) {
    // Two different objects in one scene: the second is destroyed although it is no copy.
    LoadScene(R"({"scene": "Consent", "objects": [
        {"name": "Music", "components": [{"type": "DontDestroyOnLoad"}]},
        {"name": "Other", "components": [{"type": "DontDestroyOnLoad"}]}]})");
    Step();
    EXPECT_EQ(Survivors(), std::vector<std::string>{"Music"});
    EXPECT_EQ(Find("Other"), nullptr);
    EXPECT_TRUE(Log::Contains("Dont destroy : Music"));
    EXPECT_TRUE(Log::Contains("Dont destroy : Other"));

    // A copy brought by opening a scene again goes too, after logging its name.
    Log::Clear();
    LoadScene(R"({"scene": "Menu", "objects": [{"name": "Music", "components": [{"type": "DontDestroyOnLoad"}]}]})");
    Step();
    EXPECT_TRUE(Log::Contains("Dont destroy : Music"));
    EXPECT_EQ(Survivors(), std::vector<std::string>{"Music"});
    int musics = 0;
    World::Get().ForEachObject([&](GameObject* go) { musics += go->name == "Music"; });
    EXPECT_EQ(musics, 1);
}

}  // namespace
}  // namespace bm::test
