#pragma once
// The brindlemoor binary run as its users run it, judged by its exit status and its messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace bm::test {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

class RunnerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("bm-runner-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string file = (dir_ / name).string();
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    /// Runs a shell command from the source folder, output and status captured.
    static RunResult Shell(const std::string& command) {
        std::string cmd = "cd '" + std::string(BM_SOURCE_DIR) + "' && " + command + " 2>&1";
        RunResult r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return r;
    }
    /// A window loads the system's GL driver, and a sanitizer build's leak check would count the
    /// driver's own unfreed blocks as ours: windowed runs leave leak checking to the headless ones.
    static constexpr const char* kWindowEnv = "ASAN_OPTIONS=detect_leaks=0";
    /// The binary with `args`, no --headless added; `env` goes before it ("env -u DISPLAY").
    static RunResult RunBinary(const std::string& args, const std::string& env = "") {
        const bool window = args.find("--headless") == std::string::npos;
        return Shell((window ? std::string(kWindowEnv) + " " : std::string()) + env + " SDL_AUDIODRIVER=dummy '" +
                     std::string(BM_BINARY) + "' " + args);
    }
    static RunResult Run(const std::string& args) { return RunBinary("--headless " + args); }
    RunResult RunScenario(const std::string& text, const std::string& extra = "") {
        return Run("--scenario '" + Write("test.scenario", text) + "' " + extra);
    }
    /// How often `part` occurs in `text`.
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    nlohmann::json ReadJson(const std::string& file) {
        std::ifstream in(file);
        nlohmann::json j;
        try {
            in >> j;
        } catch (const std::exception& e) {
            ADD_FAILURE() << file << ": " << e.what();
        }
        return j;
    }
    std::filesystem::path dir_;
};

}  // namespace bm::test
