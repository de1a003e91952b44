// Brindlemoor: command line, then a windowed or a headless run.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RegisterGameTypes.h"
#include "app/ScenarioRunner.h"
#include "app/WindowedRun.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateDump.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"
#include "platform/math/Random.h"
#include "platform/services/AnalyticsService.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Time.h"

#ifndef BM_CONTENT_DIR
#define BM_CONTENT_DIR "content"
#endif

namespace {

std::string FindContent(const std::string& given) {
    if (!given.empty()) return given;
    if (std::filesystem::exists("content/build.json")) return "content";
    return BM_CONTENT_DIR;
}

bool WriteFile(const std::string& file, const std::string& text) {
    std::ofstream out(file);
    if (!out) return false;
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Brindlemoor: build a zoo with construction machines"};
    bool headless = false, fullscreen = false, autoplay = false;
    std::string scenario, scene, window = "1280x720", storeFile, settingsFile, screenshot, logFile, dumpFile, content;
    double screenshotAt = 1.0, seconds = -1, dt = 1.0 / 60.0;
    app.add_flag("--headless", headless, "run without a window or sound, on fixed frames");
    app.add_option("--scenario", scenario, "drive the game with a scenario file");
    app.add_option("--scene", scene, "start at this scene of the build order");
    app.add_option("--window", window, "window size WxH");
    app.add_flag("--fullscreen", fullscreen, "start in fullscreen");
    app.add_option("--store", storeFile, "persistent store file");
    app.add_option("--settings", settingsFile, "settings file laid over content/settings.json");
    app.add_option("--screenshot", screenshot, "save a PNG of the window and quit");
    app.add_option("--screenshot-at", screenshotAt, "seconds to run before the screenshot");
    app.add_flag("--autoplay", autoplay, "bots play the levels (not available yet)");
    app.add_option("--dt", dt, "headless frame length in seconds (default 1/60)");
    app.add_option("--log", logFile, "write every log line to this file");
    app.add_option("--dump", dumpFile, "write the state at the end as JSON");
    app.add_option("--seconds", seconds, "headless: run this long without a scenario, then quit");
    app.add_option("--content", content, "content folder (build.json, scenes, sounds)");
    CLI11_PARSE(app, argc, argv);

    if (dt <= 0 || dt > 1) {
        std::fprintf(stderr, "--dt must be a frame length in seconds between 0 and 1\n");
        return 2;
    }

    bm::EngineOptions options;
    options.headless = headless;
    options.contentRoot = FindContent(content);
    if (std::sscanf(window.c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 ||
        options.height <= 0) {
        std::fprintf(stderr, "--window must look like 1280x720\n");
        return 2;
    }
    if (headless) {
        options.width = 1280;
        options.height = 720;
    }

    // The log file gets every line from the start.
    std::FILE* logOut = nullptr;
    if (!logFile.empty()) {
        logOut = std::fopen(logFile.c_str(), "w");
        if (!logOut) {
            std::fprintf(stderr, "%s: cannot be written\n", logFile.c_str());
            return 2;
        }
        bm::Log::AddSink([logOut](const bm::LogLine& l) {
            std::fprintf(logOut, "t=%.4f frame=%ld %s %s\n", l.time, l.frame, bm::Log::LevelName(l.level),
                         l.message.c_str());
            std::fflush(logOut);
        });
    }

    std::string error;
    if (!bm::Settings::LoadBase(options.contentRoot + "/settings.json", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!settingsFile.empty() && !bm::Settings::ApplyOverride(settingsFile, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    // Headless runs keep their store in memory unless a file is named, so tests never touch
    // the player's progress.
    if (!storeFile.empty())
        bm::Store::Instance().Open(storeFile);
    else if (!headless)
        bm::Store::Instance().Open(bm::Store::DefaultPath());
    else
        bm::Store::Instance().OpenInMemory();

    if (autoplay) std::fprintf(stderr, "--autoplay: the level bots are not available yet; the game runs as usual\n");
    bm::Engine::Init(options);
    bm::RegisterGameTypes();
    if (headless) bm::Random::Seed(20261223);
    if (!bm::SceneManager::Get().LoadBuildOrder()) return 2;

    bm::ScenarioRunner runner;
    if (!scenario.empty()) {
        if (!runner.Parse(scenario, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (!runner.Start(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    } else {
        const auto& order = bm::SceneManager::Get().BuildOrder();
        std::string first = scene.empty() ? (order.empty() ? "" : order[0]) : scene;
        if (first.empty() || !bm::SceneManager::Get().LoadSceneNow(first, &error)) {
            std::fprintf(stderr, "%s\n", error.empty() ? "no scene to start" : error.c_str());
            return 2;
        }
    }

    // Delivery of the events queued by earlier runs starts now, with the scenario's settings in place.
    bm::AnalyticsService::Start();

    int status = 0;
    if (headless) {
        if (!scenario.empty()) {
            while (runner.BeforeFrame() && !bm::FrameLoop::Get().QuitRequested())
                bm::FrameLoop::Get().Step(static_cast<float>(dt));
        } else {
            double until = seconds < 0 ? 10.0 : seconds;
            while (bm::Time::unscaledTime + 1e-9 < until && !bm::FrameLoop::Get().QuitRequested())
                bm::FrameLoop::Get().Step(static_cast<float>(dt));
        }
    } else {
        bm::WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        w.fullscreen = fullscreen;
        w.screenshotFile = screenshot;
        w.screenshotAt = screenshotAt;
        if (!scenario.empty()) w.beforeFrame = [&runner](float) { return runner.BeforeFrame(); };
        status = bm::RunWindowed(w);
    }
    if (!scenario.empty() && status == 0) status = runner.ExitCode();

    if (!dumpFile.empty() && !WriteFile(dumpFile, bm::StateDump::Build().dump(2) + "\n")) {
        std::fprintf(stderr, "%s: cannot be written\n", dumpFile.c_str());
        if (status == 0) status = 2;
    }
    bm::Store::Instance().Save();
    bm::AnalyticsService::Shutdown();
    bm::Engine::Shutdown();
    if (logOut) std::fclose(logOut);
    return status;
}
