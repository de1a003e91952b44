#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bm {

/// Drives the game from a scenario file: set-up lines, timed actions, runs and expectations.
/// Times are seconds of unscaled time since start.
class ScenarioRunner {
public:
    /// Reads and checks the file; false with `error` naming the line when it cannot be read.
    bool Parse(const std::string& file, std::string& error);
    /// Parses scenario text (tests); `file` names it in messages.
    bool ParseText(const std::string& text, const std::string& file, std::string& error);

    /// Applies the set-up lines (store, settings) and loads the first scene; false on error.
    bool Start(std::string& error);
    /// Runs the actions that are due before the next frame; false when the scenario is over.
    bool BeforeFrame();
    /// 0 when every expectation held, 1 otherwise.
    int ExitCode() const { return failures_ == 0 ? 0 : 1; }
    int Failures() const { return failures_; }
    /// Settings file named by the scenario, or empty.
    const std::string& SettingsFile() const { return settingsFile_; }

private:
    struct Action {
        int line = 0;
        double at = -1;  // < 0: in sequence
        std::vector<std::string> words;
        std::string text;  // the line as written, for messages
    };
    void Execute(const Action& a);
    void Fail(const Action& a, const std::string& why);
    std::string Resolve(const std::string& path) const;

    std::string file_;
    std::string dir_;
    std::vector<Action> setup_;
    std::vector<Action> actions_;
    std::vector<Action> pending_;  // timed actions waiting for their time
    size_t next_ = 0;
    int failures_ = 0;
    std::string sceneFile_, sceneName_, settingsFile_;
    int sceneLine_ = 0;  // line of the scene-file or scene action, for messages
};

}  // namespace bm
