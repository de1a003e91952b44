// Brindlemoor: command line, then a windowed or a headless run.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "RegisterGameTypes.h"
#include "app/HeadlessRun.h"
#include "app/NumberReader.h"
#include "app/ScenarioRunner.h"
#include "app/WindowedRun.h"
#include "bots/Autoplay.h"
#include "machines/KeyHelp.h"
#include "platform/Engine.h"
#include "platform/StateDump.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"
#include "platform/math/Random.h"
#include "platform/net/LocalWebServer.h"
#include "platform/services/AnalyticsService.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Time.h"

#ifndef BM_CONTENT_DIR
// Used when --content is not given and the working directory has no content/build.json. A build
// can define it as another path; this default is relative to the working directory.
#define BM_CONTENT_DIR "content"
#endif

namespace {

// Every problem with the command line or its files ends the program with this status.
constexpr int kBadInput = 2;

// A folder given with --content wins and is not checked here. Only without one does the presence
// of build.json decide between the local folder and the compiled-in path.
std::string FindContent(const std::string& given) {
    if (!given.empty()) return given;
    if (std::filesystem::exists("content/build.json")) return "content";
    return BM_CONTENT_DIR;
}

// Opening the file empties it, so the old content is gone even when the write then fails.
bool WriteFile(const std::string& file, const std::string& text) {
    std::ofstream out(file);
    if (!out) return false;
    out << text;
    return static_cast<bool>(out);
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    // The brackets are needed because + binds tighter than ?:. The separator goes in front of a
    // name once there is text before it, so "a" and "b" give "a, b".
    for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// What --help adds after the options: the names a command line or a scenario may use.
std::string MoreHelp(const std::string& content) {
    std::string out = "\nScenes of the build order (" + content + "/build.json, for --scene and \"scene\"):\n  ";
    bm::SceneManager scenes;  // only to read the build order: the engine is not started for --help
    scenes.SetContentRoot(content);
    out += scenes.LoadBuildOrder() ? Joined(scenes.BuildOrder()) : std::string("(the build order cannot be read)");
    out +=
        "\n\nScenario actions, one a line (# starts a comment; \"at T\" runs an action at T seconds; paths"
        "\nof files are taken relative to the scenario):\n";
    out += bm::ScenarioRunner::ActionsHelp();
    out +=
        "\nStore keys the game keeps (store-int, expect-store):\n"
        "  PolicyAgreed  1 once the player has agreed on the consent panel\n"
        "  level         the level being played or chosen last (1 to 15)\n"
        "  levelUnlock   the highest level open in the level selection\n"
        "  coins         the player's purse\n"
        "  starsN        level N's best stars (1 to 3)\n"
        "  bestTimeN     level N's best time in whole seconds\n"
        "  rateUs        main-menu openings plus one (the rate-us panel opens by its own button)\n"
        "  score, control, swordSelected, sword1Unlock, sword2Unlock\n"
        "                kept under the names of the saved-game layout the game carries; nothing in this\n"
        "                game reads or changes them (a fresh store holds 0, 1, 1, 0, 0)\n"
        "\nKeys in a window, by machine (the in-game help button shows those of the level's machines):\n";
    out += bm::KeyHelp::AllMachines();
    out +=
        "  F11 switches fullscreen. The on-screen controls do the same with a mouse or a finger.\n"
        "\nExit status: 0 when the run (and every expectation) held, 1 when an expectation failed, 2 on bad\n"
        "input (an option, a scenario line, a scene or settings file).\n";
    return out;
}

// Reads a number option strictly; false after one line on stderr.
bool NumberOption(const char* name, const std::string& text, bm::NumberKind kind, double& out) {
    std::string why;
    if (bm::ReadNumber(text, kind, out, why)) return true;
    std::fprintf(stderr, "brindlemoor: %s: %s\n", name, why.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Brindlemoor: build a zoo with construction machines"};
    bool headless = false, fullscreen = false, autoplay = false, verbose = false, serveWebHost = false,
         realtime = false;
    std::string scenario, scene, window = "1280x720", storeFile, settingsFile, screenshot, logFile, dumpFile, content;
    std::string screenshotAtText = "1", secondsText, dtText;
    app.add_flag("--headless", headless, "run without a window or sound, on fixed frames");
    app.add_option("--scenario", scenario, "drive the game with a scenario file (actions below)");
    app.add_option("--scene", scene, "start at this scene of the build order (names below)");
    app.add_option("--window", window, "window size WxH");
    app.add_flag("--fullscreen", fullscreen, "start in fullscreen");
    app.add_option("--store", storeFile, "persistent store file");
    app.add_option("--settings", settingsFile, "settings file laid over content/settings.json");
    app.add_option("--screenshot", screenshot, "save a PNG of the window and quit");
    app.add_option("--screenshot-at", screenshotAtText, "seconds to run before the screenshot (default 1)");
    app.add_flag("--autoplay", autoplay, "bots play the levels by the player's inputs");
    app.add_option("--dt", dtText, "headless frame length in seconds (default 1/60)");
    app.add_flag("--realtime", realtime,
                 "headless: pace the frames by the wall clock, as a phone runs them (each at least --dt long)");
    app.add_option("--log", logFile, "write every log line to this file");
    app.add_flag("--verbose", verbose,
                 "show every log line on the console, not only warnings, errors and scene changes");
    app.add_option("--dump", dumpFile, "write the state at the end as JSON");
    app.add_option("--seconds", secondsText, "headless: run this long without a scenario, then quit (default 10)");
    app.add_option("--content", content, "content folder (build.json, scenes, sounds)");
    app.add_flag("--serve-web-host", serveWebHost,
                 "serve the maker's documents (content/server) on a local port and use it as the web host");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s%s", app.help().c_str(), MoreHelp(FindContent(content)).c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "brindlemoor: %s (see --help)\n", e.what());
        return kBadInput;
    }

    double dt = 1.0 / 60.0, seconds = 10, screenshotAt = 1;
    if (!dtText.empty()) {
        if (!NumberOption("--dt", dtText, bm::NumberKind::Seconds, dt)) return kBadInput;
        // Shorter frames would take practically forever to reach any scenario time.
        if (dt < 1e-4 || dt > 1) {
            std::fprintf(stderr, "brindlemoor: --dt must be a frame length from 0.0001 to 1 second\n");
            return kBadInput;
        }
    }
    if (!secondsText.empty() && !NumberOption("--seconds", secondsText, bm::NumberKind::Seconds, seconds))
        return kBadInput;
    if (!NumberOption("--screenshot-at", screenshotAtText, bm::NumberKind::Seconds, screenshotAt)) return kBadInput;

    if (headless && !screenshot.empty()) {
        std::fprintf(stderr,
                     "brindlemoor: --screenshot needs a window: a headless run draws nothing (without a display, "
                     "drop --headless and set SDL_VIDEODRIVER=offscreen)\n");
        return kBadInput;
    }
    if (realtime && !headless) {
        std::fprintf(stderr,
                     "brindlemoor: --realtime is for headless runs: a window's frames always follow the "
                     "wall clock\n");
        return kBadInput;
    }

    bm::EngineOptions options;
    options.headless = headless;
    options.contentRoot = FindContent(content);
    {
        auto x = window.find('x');
        double w = 0, h = 0;
        std::string why;
        if (x == std::string::npos || !bm::ReadNumber(window.substr(0, x), bm::NumberKind::Int, w, why) ||
            !bm::ReadNumber(window.substr(x + 1), bm::NumberKind::Int, h, why) || w < 1 || h < 1 || w > 16384 ||
            h > 16384) {
            std::fprintf(stderr, "brindlemoor: --window must look like 1280x720 (1 to 16384 pixels each way)\n");
            return kBadInput;
        }
        options.width = static_cast<int>(w);
        options.height = static_cast<int>(h);
    }
    if (headless) {
        options.width = 1280;
        options.height = 720;
    }
    // Before anything starts (and writes to the log), so that a missing display is the one line said.
    if (!headless && !bm::CheckDisplay()) return kBadInput;

    // The scenario is read first: its expect-log lines watch the log from its first line on.
    bm::ScenarioRunner runner;
    std::string error;
    if (!scenario.empty() && !runner.Parse(scenario, error)) {
        std::fprintf(stderr, "%s\n", bm::Log::Escaped(error).c_str());
        return kBadInput;
    }

    // The console shows warnings and errors; --verbose and the log file get every line.
    bm::Log::SetConsoleLevel(verbose ? bm::LogLevel::Info : bm::LogLevel::Warning);
    // A player at the window needs no word of the scenes going by; headless and scenario runs, the
    // developers' runs, show one line per scene change.
    bm::Log::SetConsoleNotices(headless || !scenario.empty());
    std::FILE* logOut = nullptr;
    if (!logFile.empty()) {
        logOut = std::fopen(logFile.c_str(), "w");
        if (!logOut) {
            std::fprintf(stderr, "%s: cannot be written\n", logFile.c_str());
            return kBadInput;
        }
        bm::Log::AddSink([logOut](const bm::LogLine& l) {
            std::fprintf(logOut, "t=%.4f frame=%ld %s %s\n", l.time, l.frame, bm::Log::LevelName(l.level),
                         l.message.c_str());
            std::fflush(logOut);
        });
    }

    if (!bm::Settings::LoadBase(options.contentRoot + "/settings.json", error)) {
        std::fprintf(stderr, "%s\n", bm::Log::Escaped(error).c_str());
        return kBadInput;
    }
    if (!settingsFile.empty() && !bm::Settings::ApplyOverride(settingsFile, error)) {
        std::fprintf(stderr, "%s\n", bm::Log::Escaped(error).c_str());
        return kBadInput;
    }

    // The maker's documents from this machine, so that a fresh checkout sees cross-promotion working.
    std::unique_ptr<bm::LocalWebServer> localWebHost;
    if (serveWebHost) {
        localWebHost = std::make_unique<bm::LocalWebServer>(options.contentRoot + "/server");
        if (!localWebHost->Start(&error) ||
            !bm::Settings::ApplyOverrideJson({{"webHost", localWebHost->address()}}, "--serve-web-host", error)) {
            std::fprintf(stderr, "brindlemoor: --serve-web-host: %s\n", bm::Log::Escaped(error).c_str());
            return kBadInput;
        }
    }

    // Headless runs keep their store in memory unless a file is named, so tests never touch
    // the player's progress.
    if (!storeFile.empty())
        bm::Store::Instance().Open(storeFile);
    else if (!headless)
        bm::Store::Instance().OpenDefault();
    else
        bm::Store::Instance().OpenInMemory();

    bm::Engine::Init(options);
    // Every way out from here shuts the engine down (so leak checkers see the physics world freed)
    // before the log file closes.
    struct EngineRun {
        std::FILE* log;
        ~EngineRun() {
            bm::AnalyticsService::Shutdown();
            bm::Engine::Shutdown();
            if (log) std::fclose(log);
        }
    } engineRun{logOut};
    bm::RegisterGameTypes();
    if (autoplay) {
        bm::RegisterLevelBots();
        bm::Autoplay::Enable();
        // A scenario enters the levels it means; without one the bots start from the first screen.
        if (scenario.empty()) bm::Autoplay::DriveMenus();
    }
    if (headless) bm::Random::Seed(20261223);
    if (!bm::SceneManager::Get().LoadBuildOrder()) return kBadInput;
    const auto& order = bm::SceneManager::Get().BuildOrder();
    if (!scene.empty() && bm::SceneManager::Get().BuildIndexOf(scene) < 0) {
        std::fprintf(stderr, "brindlemoor: --scene \"%s\" is not in the build order; the scenes are: %s\n",
                     scene.c_str(), order.empty() ? "(none)" : Joined(order).c_str());
        return kBadInput;
    }

    if (!scenario.empty()) {
        if (!runner.Start(error)) {
            std::fprintf(stderr, "%s\n", bm::Log::Escaped(error).c_str());
            return kBadInput;
        }
    } else {
        std::string first = scene.empty() ? (order.empty() ? "" : order[0]) : scene;
        if (first.empty()) {
            std::fprintf(stderr, "brindlemoor: no scene to start: the build order is empty\n");
            return kBadInput;
        }
        // A scene that cannot be read has said why in the log.
        if (!bm::SceneManager::Get().LoadSceneNow(first, &error)) return kBadInput;
    }

    // Delivery of the events queued by earlier runs starts now, with the scenario's settings in place.
    bm::AnalyticsService::Start();

    int status = 0;
    if (headless) {
        bm::HeadlessOptions h;
        h.frameTime = dt;
        h.realtime = realtime;
        h.beforeFrame = [&runner, &scenario, seconds](float frame) {
            if (!scenario.empty() ? !runner.BeforeFrame() : bm::Time::unscaledTime + 1e-9 >= seconds) return false;
            bm::Autoplay::BeforeFrame(frame);
            return true;
        };
        bm::RunHeadless(h);
        if (!scenario.empty()) runner.Finish("the game quit");
    } else {
        bm::WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        w.fullscreen = fullscreen;
        w.screenshotFile = screenshot;
        w.screenshotAt = screenshotAt;
        // A scenario that is over before the screenshot's time leaves the game running until then.
        bool scenarioOver = scenario.empty();
        w.beforeFrame = [&runner, &scenarioOver, &screenshot](float frame) {
            if (!scenarioOver && !runner.BeforeFrame()) {
                scenarioOver = true;
                if (screenshot.empty() || bm::FrameLoop::Get().QuitRequested()) return false;
            }
            bm::Autoplay::BeforeFrame(frame);
            return true;
        };
        status = bm::RunWindowed(w);
        // A window that never opened (status 2) ran none of the scenario; that was said already.
        if (!scenario.empty() && status != kBadInput) {
            char at[64];
            std::snprintf(at, sizeof at, "the run ended at the screenshot (--screenshot-at %g)", screenshotAt);
            runner.Finish(bm::FrameLoop::Get().QuitRequested() ? "the game quit"
                          : !screenshot.empty()                ? at
                                                               : "the window was closed");
        }
    }
    if (!scenario.empty() && status != kBadInput) {
        std::fflush(stderr);
        std::printf("%s\n", bm::Log::Escaped(runner.Summary()).c_str());
        std::fflush(stdout);
    }
    if (!scenario.empty() && status == 0) status = runner.ExitCode();

    if (!dumpFile.empty() && !WriteFile(dumpFile, bm::StateDump::Text() + "\n")) {
        std::fprintf(stderr, "%s: cannot be written\n", dumpFile.c_str());
        if (status == 0) status = kBadInput;
    }
    bm::Store::Instance().Finish();
    return status;
}
