#pragma once
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace bm {

/// Drives the game from a scenario file: set-up lines, timed actions, runs and expectations.
/// Times are seconds of unscaled time since start. Paths in the file (scene-file, settings-file)
/// are taken relative to the scenario's own folder.
class ScenarioRunner {
public:
    ScenarioRunner() = default;
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;
    ~ScenarioRunner();

    /// Reads and checks the file; false with `error` naming the line when it cannot be read. From a
    /// successful parse on, the log is watched for the texts of expect-log and expect-no-log, so
    /// parse before the engine writes its first line.
    bool Parse(const std::string& file, std::string& error);
    /// Parses scenario text (tests); `file` names it in messages and its folder anchors the paths.
    bool ParseText(const std::string& text, const std::string& file, std::string& error);

    /// Applies the set-up lines (store, settings) and loads the first scene; false on error.
    bool Start(std::string& error);
    /// Runs the actions that are due before the next frame; false when the scenario is over or the
    /// game asked to quit. While a wait-downloads line waits, this blocks on the wall clock until
    /// the open downloads' transfers have ended, then lets one more frame run so the game sees them.
    bool BeforeFrame();
    /// Called once the frames have stopped. When lines are left (the game quit, the window closed),
    /// every remaining expectation is checked against the state as it is now and every remaining
    /// action that would have acted on the game fails as not run; `why` says how the run ended.
    void Finish(const std::string& why);
    /// 0 when every expectation held, 1 otherwise.
    int ExitCode() const { return failures_ == 0 ? 0 : 1; }
    int Failures() const { return failures_; }
    /// One line that sums the run up: how many expectations held, or that the file had nothing to run.
    std::string Summary() const;
    /// Settings file named by the scenario, or empty.
    const std::string& SettingsFile() const { return settingsFile_; }

    /// The scenario actions, one a line with their arguments, for --help.
    static std::string ActionsHelp();

private:
    struct Action {
        int line = 0;
        double at = -1;  // < 0: in sequence
        std::vector<std::string> words;
        std::vector<double> numbers;  // the action's numeric arguments, read when the file is parsed
        std::string text;             // the line as written, for messages
    };
    void Execute(const Action& a);
    void Fail(const Action& a, const std::string& why);
    std::string Resolve(const std::string& path) const;
    void WatchLog();
    bool Waiting();

    // A wait-downloads line that is holding the frames.
    struct DownloadWait {
        Action action;
        std::chrono::steady_clock::time_point end;  // wall clock
        bool framed = false;                        // a frame has run since the wait began
    };

    std::string file_;
    std::string dir_;
    std::vector<Action> setup_;
    std::vector<Action> actions_;
    std::vector<Action> pending_;  // timed actions waiting for their time
    size_t next_ = 0;
    int failures_ = 0;
    int expectations_ = 0, failedExpectations_ = 0;  // expectations checked, and those that failed
    std::optional<DownloadWait> wait_;
    std::string sceneFile_, sceneName_, settingsFile_;
    int sceneLine_ = 0;  // line of the scene-file or scene action, for messages
    // Texts of expect-log and expect-no-log, and whether a line with each has been written. The
    // log keeps only its newest lines, so the texts are matched as lines arrive.
    std::map<std::string, bool, std::less<>> logTexts_;
    int logSink_ = 0;
    bool writingOwnLine_ = false;  // the runner's own failure lines do not count for expect-log
};

}  // namespace bm
