// The scripts as a newcomer meets them: each one's --help, and the packages their commands need.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/RunnerFixture.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class ScriptsTest : public RunnerFixture {};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ScriptsTest, EveryScriptAnswersHelpWithItsUsageAndDoesNothingElse) {
    const fs::path root = BM_SOURCE_DIR;
    std::vector<std::string> scripts = {"fuzz/make-store-inputs"};
    for (const auto& entry : fs::directory_iterator(root / "scripts"))
        if (entry.is_regular_file()) scripts.push_back("scripts/" + entry.path().filename().string());
    ASSERT_GT(scripts.size(), 10u);
    const fs::path here = dir_ / "here";
    fs::create_directories(here);
    for (const std::string& script : scripts) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(script + " " + help);
            // From another folder, so that a script writing into a folder named after its argument shows.
            RunResult r = Shell("cd '" + here.string() + "' && '" + (root / script).string() + "' " + help);
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_THAT(r.output, HasSubstr("usage: " + script)) << r.output;
            // The scripts that install or build start with the package check: --help never gets there.
            EXPECT_THAT(r.output, Not(HasSubstr("install-deps: "))) << r.output;
            EXPECT_TRUE(fs::is_empty(here)) << "it wrote " << fs::directory_iterator(here)->path();
            EXPECT_FALSE(fs::exists(root / help)) << "it wrote a folder " << help << " in the sources";
        }
    }
}

TEST_F(ScriptsTest, RunReadsAndWritesRelativePathsInTheFolderItIsRunFrom) {
    // scripts/run in a repository of its own whose installing and building are stand-ins, so that
    // only the way it starts the game is under test.
    const fs::path repo = dir_ / "repo", bin = dir_ / "bin", here = dir_ / "here";
    for (const fs::path& d : {repo / "scripts", repo / "build/default", bin, here}) fs::create_directories(d);
    fs::copy_file(fs::path(BM_SOURCE_DIR) / "scripts/run", repo / "scripts/run");
    fs::create_symlink(BM_BINARY, repo / "build/default/brindlemoor");
    for (const fs::path& stub : {repo / "scripts/install-deps", bin / "cmake"}) {
        std::ofstream(stub) << "#!/bin/sh\nexit 0\n";
        fs::permissions(stub, fs::perms::owner_all);
    }
    Write("here/here.scene.json", R"({"scene": "Here", "objects": [{"name": "Box"}]})");
    Write("here/here.scenario", "scene-file here.scene.json\nrun 0.1\nexpect Box GameObject.name Box\n");
    RunResult r = Shell("cd '" + here.string() + "' && PATH='" + bin.string() + "':\"$PATH\" SDL_AUDIODRIVER=dummy '" +
                        (repo / "scripts/run").string() + "' --headless --scenario here.scenario --dump state.json");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(here / "state.json")) << r.output;
    EXPECT_FALSE(fs::exists(repo / "state.json"));
}

TEST_F(ScriptsTest, TheProgramsTheReadmesCommandsUseComeWithInstallDeps) {
    const std::string deps = ReadFile(fs::path(BM_SOURCE_DIR) / "scripts/install-deps");
    // Which Debian package brings each program the README's commands run or the game starts: the
    // content generators (python3), the collector example (curl), opening an address (xdg-open).
    struct Program {
        const char* program;
        const char* package;
    };
    const Program programs[] = {{"python3", "python3"}, {"curl", "curl"},         {"xdg-open", "xdg-utils"},
                                {"cmake", "cmake"},     {"valgrind", "valgrind"}, {"clang-format", "clang-format"},
                                {"sqlite3", "sqlite3"}};
    const std::regex list(R"(packages=\(([^)]*)\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(deps, m, list));
    std::set<std::string> packages;
    const std::string words = m[1];
    const std::regex word(R"([a-z0-9][a-z0-9.+-]*)");
    for (auto it = std::sregex_iterator(words.begin(), words.end(), word); it != std::sregex_iterator(); ++it)
        packages.insert(it->str());
    for (const Program& p : programs) {
        SCOPED_TRACE(p.program);
        EXPECT_TRUE(packages.count(p.package)) << p.package << " is not in scripts/install-deps";
    }
}

}  // namespace
}  // namespace bm::test
