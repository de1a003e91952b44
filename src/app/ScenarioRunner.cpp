/*
 * Plays a scenario: a text file whose lines act on a running game and check its state. ParseText
 * checks each line and sorts it into set-up actions and actions for the run; Start then applies
 * the set-up ones and loads the first scene. After that BeforeFrame is called before each frame,
 * works through the actions until one needs time to pass, and returns false when nothing is left.
 * Finish deals with whatever an early end left over, and Summary turns the counters into a
 * sentence. Execute carries out one action, and Fail counts and reports a failure without stopping
 * the run.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/NumberReader.h"
#include "platform/core/Dispatch.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TextFile.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/net/WebDownload.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Time.h"

namespace bm {
namespace {

// Slack in seconds for comparing game time with a scenario time. Frame lengths such as 1/60 add up
// with rounding errors, so a sum just short of 1 must still count as having reached t = 1 and not
// cost another frame.
constexpr double kEps = 1e-6;

// Offset of the first byte that does not belong to a well-formed UTF-8 sequence (no overlong
// forms, no surrogates, nothing above U+10FFFF), or npos.
size_t InvalidUtf8At(const std::string& s) {
    // i always stands on the first byte of a sequence, so the returned offset is the start of the
    // bad sequence and not the byte inside it that broke the rule.
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n;
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
            // characters.
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above
            // 0x9F would be a surrogate (U+D800 to U+DFFF).
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            // After 0xF0 a second byte below 0x90 would be an overlong form; after 0xF4 one above
            // 0x8F would lie beyond U+10FFFF.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is invalid too; this test also keeps the loop
        // below inside the string.
        if (i + n > s.size()) return i;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char b = static_cast<unsigned char>(s[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return i;
        }
        i += n;
    }
    return std::string::npos;
}

// Splits a line into words; double quotes group words and may hold \" and \\.
bool SplitWords(const std::string& line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // A # starts a comment only where a word would begin: in "click A#1" it belongs to the
        // path, in "click A #1" the rest of the line is dropped.
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash takes the next character as it is, whatever it is, so \n gives the
                // letter n and not a line break. A backslash that ends the line is kept as text,
                // and the quote is then reported as unclosed.
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
            // The mark is pushed even for "", so an empty quoted text still counts as a word and
            // can be given as a value.
            out.push_back("\x01" + w);  // marks a quoted word: always a string
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
            out.push_back(w);
        }
    }
    return true;
}

// Tells whether SplitWords marked the word as quoted. Words keep the mark until they are used, so
// code that needs the bare text has to go through Plain.
bool IsQuoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }
std::string Plain(const std::string& w) { return IsQuoted(w) ? w.substr(1) : w; }

// A word read by the strict number reader; a quoted word is text, never a number.
bool WordNumber(const std::string& w, NumberKind kind, double& out, std::string& why) {
    // The mark is tested before the number is read, so "5" in quotes is refused with a message
    // that names the quotes as the reason.
    if (IsQuoted(w)) {
        why = "\"" + Plain(w) + "\" is quoted text, not a number";
        return false;
    }
    return ReadNumber(w, kind, out, why);
}

// JSON text for messages; text that is not UTF-8 is shown with replacement characters.
std::string Show(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// An expected value as JSON: quoted words are strings, else JSON if it parses, else a string.
Json ExpectedValue(const std::vector<std::string>& words, size_t from) {
    // A single word keeps its JSON type: 5 becomes a number, true a boolean, and idle, which does
    // not parse, the string "idle". Quotes force a string, so "5" stays text. Callers guarantee at
    // least one word from `from` on through the minimum word counts in kVerbs.
    if (from + 1 == words.size()) {
        const std::string& w = words[from];
        if (IsQuoted(w)) return Plain(w);
        try {
            return Json::parse(w);
        } catch (...) {
            return w;
        }
    }
    // Several words: JSON written with spaces ("[1, 2, 3]"), else numbers make a vector, else the
    // words joined by spaces.
    bool anyQuoted = false;
    std::string joined;
    for (size_t i = from; i < words.size(); ++i) {
        anyQuoted = anyQuoted || IsQuoted(words[i]);
        joined += (i > from ? " " : "") + Plain(words[i]);
    }
    // One quoted word rules out JSON for the whole value, since Plain has removed the quotes and
    // the joined text would no longer show that the word was meant as text.
    if (!anyQuoted) {
        try {
            return Json::parse(joined);
        } catch (...) {
        }
    }
    // Reached by values such as 1 2 3: that text is not one JSON value, so parsing throws, and the
    // words become [1.0, 2.0, 3.0]. The first word that is not a number turns the whole value back
    // into the joined text, so 1 2 x gives "1 2 x".
    Json arr = Json::array();
    for (size_t i = from; i < words.size(); ++i) {
        double d;
        std::string why;
        if (!WordNumber(words[i], NumberKind::Real, d, why)) return joined;
        arr.push_back(d);
    }
    return arr;
}

// Compares by the shape of the expected value, going down into arrays and objects. The order of
// the arguments matters, because the tolerance and the object rule both follow `expected`.
bool Matches(const Json& actual, const Json& expected) {
    if (expected.is_number() && actual.is_number()) {
        double a = actual.get<double>(), e = expected.get<double>();
        // The tolerance is 0.0001 for expected values up to 1 in size and grows with them above
        // that: an expected 200 accepts 199.98 to 200.02. Without it, a float such as 0.1f would
        // not equal the 0.1 written in a scenario.
        return std::fabs(a - e) <= 1e-4 * std::max(1.0, std::fabs(e));
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!Matches(actual[i], expected[i])) return false;
        return true;
    }
    if (expected.is_object() && actual.is_object()) {
        // Only the expected keys are looked at, so an object with further keys still matches; a
        // line can check one part of a larger value.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (!actual.contains(it.key()) || !Matches(actual[it.key()], it.value())) return false;
        return true;
    }
    // Text expected against a value that is not text is compared with that value's JSON form, so a
    // quoted "true" also matches the boolean true.
    if (expected.is_string() && !actual.is_string()) return Show(actual) == expected.get<std::string>();
    return actual == expected;
}

// Lets an operation called from a scenario turn a path given as an argument into an object of the
// loaded world.
struct WorldPaths : LoadContext {
    GameObject* ResolvePath(std::string_view path) override { return World::Get().FindPath(path); }
};

// Every action with its arguments; set-up actions first. The word counts below follow this table.
struct Verb {
    // The word as written at the start of a line, without quotes; ParseText compares it exactly.
    const char* name;
    // True for actions that Start carries out before the first scene loads; they take no "at" and
    // must stand before the first action of the run.
    bool setup;
    size_t minWords, maxWords;  // verb included; 0 = no upper bound
    // The line for ActionsHelp; null for an action that the text of a neighbouring row already
    // covers.
    const char* usage;
};
// A new action needs a row here and a branch in Start (set-up) or Execute (the rest): ParseText
// accepts whatever the table names, and an action without a branch would pass without doing
// anything.
constexpr Verb kVerbs[] = {
    {"scene-file", true, 2, 2, "scene-file FILE            start with this scene file (relative to the scenario)"},
    {"scene", true, 2, 2, "scene NAME                 start with this scene of the build order"},
    {"store-int", true, 3, 3, "store-int KEY N            set a whole number in the store before the start"},
    {"store-float", true, 3, 3, "store-float KEY X          set a number in the store before the start"},
    {"store-string", true, 3, 3, "store-string KEY TEXT      set a text in the store before the start"},
    {"store-clear", true, 1, 1, "store-clear                empty the store before the start"},
    {"settings-file", true, 2, 2,
     "settings-file FILE         lay these settings over the base (relative to the scenario)"},
    {"axis", false, 3, 3, "axis NAME V                hold a named axis at V from -1 to 1"},
    {"call", false, 3, 0, "call PATH Type.Op [ARG..]  call an operation of a component by name"},
    {"click", false, 2, 2, "click PATH                 press and release on a UI element"},
    {"pointer-down", false, 3, 3,
     "pointer-down X Y           screen pixels of 1280x720, y down; also pointer-up, -move"},
    {"pointer-up", false, 3, 3, nullptr},
    {"pointer-move", false, 3, 3, nullptr},
    {"key-down", false, 2, 2, "key-down KEY               also key-up (SDL key names in lower case)"},
    {"key-up", false, 2, 2, nullptr},
    {"set", false, 4, 6, "set PATH WHAT VALUE..      position/euler/scale X Y Z, active true|false, tag TEXT"},
    {"run", false, 2, 2, "run T                      advance until t = T seconds"},
    {"wait-downloads", false, 1, 2,
     "wait-downloads [SECONDS]   hold the frames until no download is open (wall clock, default 10)"},
    {"expect-log", false, 2, 2, "expect-log TEXT            some log line so far contains TEXT"},
    {"expect-no-log", false, 2, 2, "expect-no-log TEXT         no log line so far contains TEXT"},
    {"expect", false, 4, 0, "expect PATH Type.field V   a field (or GameObject.active/tag/name) has this value"},
    {"expect-store", false, 3, 0, "expect-store KEY V         a key of the store has this value"},
};

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown word.
// A quoted word carries its mark and so matches no row.
const Verb* FindVerb(const std::string& w) {
    for (const Verb& v : kVerbs)
        if (w == v.name) return &v;
    return nullptr;
}

// Decides which lines Execute counts as expectations and which ones Finish still checks after an
// early end. A new kind of check has to be added here as well as to kVerbs.
bool IsExpectation(const std::string& v) {
    return v == "expect" || v == "expect-store" || v == "expect-log" || v == "expect-no-log";
}

}  // namespace

// The sink holds `this`, so it has to go before the object does; otherwise the next log line would
// write into freed memory.
ScenarioRunner::~ScenarioRunner() {
    if (logSink_) Log::RemoveSink(logSink_);
}

// Built from the same table that ParseText checks against, so the help and the accepted actions
// stay together. "[at T]" is put in front of the actions that may be timed.
std::string ScenarioRunner::ActionsHelp() {
    std::string out;
    for (const Verb& v : kVerbs)
        if (v.usage) out += std::string("  ") + (v.setup ? "" : "[at T] ") + v.usage + "\n";
    return out;
}

// The folder test comes first to give a clear message. With the error code passed, is_directory
// does not throw on a missing path but returns false, and ReadTextFile then reports the problem.
bool ScenarioRunner::Parse(const std::string& file, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = file + ": is a folder, not a scenario file";
        return false;
    }
    std::string text;
    if (!ReadTextFile(file, text, error)) return false;
    return ParseText(text, file, error);
}

// Reads the whole text before anything runs and stops at the first bad line, with file and line
// number in `error`. Checks that need a loaded scene, such as whether an object or field exists,
// are left to Execute. Lines are added to what the runner already holds, so one runner takes one
// scenario.
bool ScenarioRunner::ParseText(const std::string& text, const std::string& file, std::string& error) {
    file_ = file;
    dir_ = std::filesystem::path(file).parent_path().string();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    bool started = false;
    // Captures n by reference, so the message names the line being read when it is called.
    auto fail = [&](const std::string& why) {
        error = file + ":" + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Every text of the file can end up in JSON (a tag, a store string, a message), so the
        // whole line must be UTF-8.
        if (size_t bad = InvalidUtf8At(line); bad != std::string::npos)
            return fail("the line is not UTF-8 text (byte " + std::to_string(bad + 1) + ")");
        Action a;
        a.line = n;
        a.text = line;
        std::string e;
        if (!SplitWords(line, a.words, e)) return fail(e);
        if (a.words.empty()) continue;
        std::string why;
        if (a.words[0] == "at") {
            if (a.words.size() < 3) return fail("\"at\" needs a time in seconds and an action");
            if (!WordNumber(a.words[1], NumberKind::Seconds, a.at, why))
                return fail("\"at\" needs a time in seconds: " + why);
            // Removing "at" and its time puts the action at word 0, so the word indexes below and
            // in Execute are the same for timed and untimed lines: "at 2.5 click A/B" becomes
            // click, A/B with a.at = 2.5.
            a.words.erase(a.words.begin(), a.words.begin() + 2);
        }
        const std::string verb = Plain(a.words[0]);
        // Looked up with the mark still on, so a quoted action name is unknown. From here on
        // a.words[0] is the bare name, which the direct comparisons in Start and Execute rely on.
        const Verb* v = FindVerb(a.words[0]);
        if (!v) return fail("unknown action \"" + verb + "\"");
        // Set-up actions change what the first scene starts from, so they can neither carry a time
        // nor follow an action of the run. An a.at of 0 or more means the line had an "at".
        if (v->setup && (a.at >= 0 || started)) return fail("\"" + verb + "\" belongs before the first action");
        if (a.words.size() < v->minWords) return fail("\"" + verb + "\" is missing arguments");
        // The limits count the action itself, the message does not: pointer-down has a maximum of
        // 3 words and is said to take 2 arguments.
        if (v->maxWords && a.words.size() > v->maxWords)
            return fail("\"" + verb + "\" takes " + std::to_string(v->maxWords - 1) + " argument(s), got " +
                        std::to_string(a.words.size() - 1));
        // Appends each number in the order it is read, not by word index: for "axis NAME V" the
        // value is numbers[0], for "set PATH position X Y Z" the three are numbers[0] to
        // numbers[2]. Execute reads them by that order, so the calls below must keep it.
        auto number = [&](size_t i, NumberKind kind) {
            double d = 0;
            if (!WordNumber(a.words[i], kind, d, why)) return false;
            a.numbers.push_back(d);
            return true;
        };
        if (verb == "run" && !number(1, NumberKind::Seconds)) return fail("\"run\" needs a time in seconds: " + why);
        // Without the optional time, numbers stays empty, which Execute and Waiting read as the
        // default of 10 seconds.
        if (verb == "wait-downloads" && a.words.size() == 2 && !number(1, NumberKind::Seconds))
            return fail("\"wait-downloads\" needs a time in seconds: " + why);
        if ((verb == "pointer-down" || verb == "pointer-up" || verb == "pointer-move") &&
            (!number(1, NumberKind::Float) || !number(2, NumberKind::Float)))
            return fail("\"" + verb + "\" needs two numbers: " + why);
        if (verb == "axis" && !number(2, NumberKind::Axis)) return fail("\"axis\" needs a value: " + why);
        if (verb == "store-int" && !number(2, NumberKind::Int)) return fail("\"store-int\" needs a number: " + why);
        if (verb == "store-float" && !number(2, NumberKind::Float))
            return fail("\"store-float\" needs a number: " + why);
        if (verb == "set") {
            const std::string& what = a.words[2];
            const bool vector = what == "position" || what == "euler" || what == "scale";
            if (!vector && what != "active" && what != "tag")
                return fail("\"set\" takes position, euler, scale, active or tag");
            // Tighter than the table, which allows 4 to 6 words: a vector takes exactly 6 (set,
            // path, what and three numbers), active and tag exactly 4.
            if (a.words.size() != (vector ? 6u : 4u))
                return fail("\"set " + what + "\" has the wrong number of values");
            // Checked here so that a bad value stops the run with status 2 instead of at its time.
            if (vector &&
                (!number(3, NumberKind::Float) || !number(4, NumberKind::Float) || !number(5, NumberKind::Float)))
                return fail("\"set " + what + "\" needs three numbers: " + why);
            if (what == "active" && Plain(a.words[3]) != "true" && Plain(a.words[3]) != "false")
                return fail("\"set active\" needs true or false");
        }
        // Only the dot is checked here, since Execute splits the word at the first one. Whether
        // the component and field exist is found out when the line runs.
        if (verb == "expect" && Plain(a.words[2]).find('.') == std::string::npos)
            return fail("\"expect\" needs Component.field");
        if (verb == "call" && Plain(a.words[2]).find('.') == std::string::npos)
            return fail("\"call\" needs Component.Operation");
        if (verb == "call") {
            // The operation reads its arguments by its parameter types (whole numbers or floats);
            // a word written as a number must be one in range for them. Quoted words are text.
            for (size_t i = 3; i < a.words.size(); ++i) {
                const std::string& w = a.words[i];
                if (IsQuoted(w) || !LooksLikeNumber(w)) continue;
                // Only signs and digits means a whole number: 12 is checked as a 32-bit integer,
                // 1.5 and 1e3 as floats. So 5000000000 is refused here although a float could hold
                // it.
                const bool whole = w.find_first_not_of("+-0123456789") == std::string::npos;
                double d;
                // Arguments start at word 3, so i - 2 counts them from 1 in the message.
                if (!ReadNumber(w, whole ? NumberKind::Int : NumberKind::Float, d, why))
                    return fail("\"call\" argument " + std::to_string(i - 2) + ": " + why);
            }
        }
        if (verb == "expect" || verb == "expect-store") {
            // Numbers in the expected value, also inside JSON ("[1e400, 0]"), must be finite.
            for (size_t i = verb == "expect" ? 3 : 2; i < a.words.size(); ++i) {
                if (IsQuoted(a.words[i])) continue;
                // Works on a copy, because ExpectedValue later needs the word with its brackets.
                // In "[1e400, 0]" the first word is "[1e400,"; stripped to 1e400 it is refused as
                // too large for a double.
                std::string w = a.words[i];
                while (!w.empty() && (w.front() == '[' || w.front() == '{')) w.erase(w.begin());
                while (!w.empty() && (w.back() == ',' || w.back() == ']' || w.back() == '}')) w.pop_back();
                double d;
                if (LooksLikeNumber(w) && !ReadNumber(w, NumberKind::Real, d, why))
                    return fail("\"" + verb + "\" value: " + why);
            }
        }
        // Registers the text as not seen yet. All the texts have to be known before the run,
        // because lines are matched as they are logged and not when the expectation runs.
        if (verb == "expect-log" || verb == "expect-no-log") logTexts_.emplace(Plain(a.words[1]), false);
        if (v->setup) {
            setup_.push_back(std::move(a));
        } else {
            started = true;
            actions_.push_back(std::move(a));
        }
    }
    // Called before Start, so that what the set-up and the first scene load write to the log is
    // seen too.
    WatchLog();
    return true;
}

// Watches the log for the texts of expect-log and expect-no-log. A text once seen stays seen, so
// both kinds of check cover the whole run up to the moment they execute. A second call adds no
// second sink.
void ScenarioRunner::WatchLog() {
    if (logSink_ || logTexts_.empty()) return;
    auto see = [this](const std::string& message) {
        for (auto& [text, seen] : logTexts_)
            if (!seen && message.find(text) != std::string::npos) seen = true;
    };
    // Lines logged before the sink exists are matched here, as the sink only gets the later ones.
    for (const LogLine& l : Log::Lines()) see(l.message);
    logSink_ = Log::AddSink([this, see](const LogLine& l) {
        // The runner's own messages can quote the text looked for, as in: no log line contains
        // "X". Counting them would make a later expect-log of the same text hold, or an
        // expect-no-log fail, because of the report itself.
        if (!writingOwnLine_) see(l.message);
    });
}

// Takes a relative path from the scenario's folder: in tests/run, "../scenes/a.json" becomes
// "tests/scenes/a.json". The ".." is removed in the text alone, without looking at the disk. A
// scenario named without a folder leaves the path relative to the working directory.
std::string ScenarioRunner::Resolve(const std::string& path) const {
    std::filesystem::path p(path);
    if (p.is_absolute() || dir_.empty()) return path;
    return (std::filesystem::path(dir_) / p).lexically_normal().string();
}

// Applies the set-up lines in file order, then loads the first scene at once. Call it after a
// successful parse and before the first BeforeFrame. On false, `error` names the scenario and,
// where a line is to blame, its number.
bool ScenarioRunner::Start(std::string& error) {
    bool saveStore = false;
    for (auto& a : setup_) {
        const std::string& v = a.words[0];
        std::string where = file_ + ":" + std::to_string(a.line) + ": ";
        auto missing = [&](const std::string& what, const std::string& file) {
            error =
                where + what + " \"" + file + "\" does not exist (paths are taken relative to the scenario's folder)";
            return false;
        };
        if (v == "scene-file") {
            sceneFile_ = Resolve(Plain(a.words[1]));
            // A scene file and a scene name exclude each other, so each one clears the other and
            // the last such line in the file wins.
            sceneName_.clear();
            sceneLine_ = a.line;
            if (!std::filesystem::exists(sceneFile_)) return missing("scene file", sceneFile_);
        } else if (v == "scene") {
            sceneName_ = Plain(a.words[1]);
            sceneFile_.clear();
            sceneLine_ = a.line;
            const auto& order = SceneManager::Get().BuildOrder();
            if (SceneManager::Get().BuildIndexOf(sceneName_) < 0) {
                std::string names;
                for (auto& s : order) names += (names.empty() ? "" : ", ") + s;
                error = where + "scene \"" + sceneName_ + "\" is not in the build order (" +
                        (names.empty() ? std::string("which is empty") : names) + ")";
                return false;
            }
        } else if (v == "store-clear") {
            // Order counts: a store-clear after a store-int also removes the value just set.
            Store::Instance().DeleteAll();
            saveStore = true;
        } else if (v == "store-int") {
            Store::Instance().SetInt(Plain(a.words[1]), static_cast<int>(a.numbers[0]));
            saveStore = true;
        } else if (v == "store-float") {
            Store::Instance().SetFloat(Plain(a.words[1]), static_cast<float>(a.numbers[0]));
            saveStore = true;
        } else if (v == "store-string") {
            Store::Instance().SetString(Plain(a.words[1]), Plain(a.words[2]));
            saveStore = true;
        } else if (v == "settings-file") {
            settingsFile_ = Resolve(Plain(a.words[1]));
            if (!std::filesystem::exists(settingsFile_)) return missing("settings file", settingsFile_);
            std::string e;
            if (!Settings::ApplyOverride(settingsFile_, e)) {
                error = where + e;
                return false;
            }
        }
    }
    // Saved once after all the set-up lines and before the scene loads. A set-up line that fails
    // returns earlier, so nothing is saved then.
    if (saveStore) Store::Instance().Save();
    std::string e;
    bool ok;
    // A scene that cannot be read is reported here with the scenario's line, so it is read once
    // on its own first: the loader would also put the same error on the console.
    if (sceneFile_.empty() && sceneName_.empty() && !SceneManager::Get().BuildOrder().empty())
        sceneName_ = SceneManager::Get().BuildOrder()[0];
    const std::string first = !sceneFile_.empty()   ? sceneFile_
                              : !sceneName_.empty() ? SceneManager::Get().FileOf(sceneName_)
                                                    : std::string();
    if (!first.empty()) {
        if (auto read = SceneManager::ReadSceneFile(first); !read) {
            // sceneLine_ is above 0 only if a scene or scene-file line chose the scene; for the
            // default, the first of the build order, the message names just the file.
            error = file_ + (sceneLine_ > 0 ? ":" + std::to_string(sceneLine_) : std::string()) + ": " + read.error;
            return false;
        }
    }
    if (!sceneFile_.empty())
        ok = SceneManager::Get().LoadSceneFileNow(sceneFile_, &e);
    else if (!sceneName_.empty())
        ok = SceneManager::Get().LoadSceneNow(sceneName_, &e);
    else if (!SceneManager::Get().BuildOrder().empty())
        ok = SceneManager::Get().LoadSceneNow(SceneManager::Get().BuildOrder()[0], &e);
    else {
        e = "no scene to start: the build order is empty";
        ok = false;
    }
    if (!ok) error = file_ + (sceneLine_ > 0 ? ":" + std::to_string(sceneLine_) : std::string()) + ": " + e;
    return ok;
}

// Runs everything that is due at the current time and returns true if another frame is needed. Due
// timed actions come first, then the untimed lines from next_ on, until a "run" or a wait holds
// them up. A request to quit is looked for after each action, so nothing runs after the game has
// asked to stop.
bool ScenarioRunner::BeforeFrame() {
    auto quit = [] { return FrameLoop::Get().QuitRequested(); };
    if (quit()) return false;
    // Timed actions whose time has come, in file order.
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].at <= Time::unscaledTime + kEps) {
            // Copied because the erase below destroys the element. The index stays where it is, as
            // the next action has moved into its place.
            Action a = pending_[i];
            pending_.erase(pending_.begin() + i);
            Execute(a);
            if (quit()) return false;
        } else {
            ++i;
        }
    }
    // A wait holds back the lines from next_ on, but not the timed actions above, which still run
    // when their time comes.
    if (Waiting()) return true;
    while (next_ < actions_.size()) {
        const Action& a = actions_[next_];
        // A timed action that is not due yet is set aside and does not hold up the lines after it:
        // with "at 5 click A" followed by "run 2", the run goes on to t = 2 and the click comes
        // later. One that is already due runs at its place in the file.
        if (a.at >= 0 && a.at > Time::unscaledTime + kEps) {
            pending_.push_back(a);
            ++next_;
            continue;
        }
        if (a.words[0] == "run") {
            // The time is absolute, not a length: "run 2" at t = 3 is passed at once. While it is
            // not reached, next_ stays on this line, so it is tested again before the next frame.
            if (Time::unscaledTime + kEps < a.numbers[0]) return true;  // run another frame
            ++next_;
            continue;
        }
        Execute(a);
        // Moved on before the tests below return, so an action that made the game quit is not
        // handed to Finish as one that never ran.
        ++next_;
        if (quit()) return false;
        if (Waiting()) return true;
    }
    return !pending_.empty() || wait_.has_value();  // frames go on until the last timed action has run
}

// Downloads run on the wall clock and frames as fast as they can, so the wait holds the frames
// while any transfer is under way, then runs frames until, after one, no download is open: a
// document that leads to a picture keeps the wait going until the picture has arrived too.
bool ScenarioRunner::Waiting() {
    if (!wait_) return false;
    const bool open = !WebDownload::Open().empty();
    // Needs a frame run since the wait began: that frame lets the game react to what has arrived
    // and open a further download. So even a wait that starts with nothing open takes one frame.
    if (wait_->framed && !open) {
        wait_.reset();
        return false;
    }
    const double left = std::chrono::duration<double>(wait_->end - std::chrono::steady_clock::now()).count();
    // Blocks here for at most the time left, so no game time passes while data is under way. Both
    // a spent time limit and a false from the call count as running out of time.
    if (open && (left <= 0 || !WebDownload::WaitForOpenTransfers(left))) {
        std::string urls;
        for (const std::string& url : WebDownload::Open()) urls += (urls.empty() ? "" : ", ") + url;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", wait_->action.numbers.empty() ? 10.0 : wait_->action.numbers[0]);
        Fail(wait_->action, std::string("downloads still open after ") + seconds + " s: " + urls);
        // Cleared only after Fail, which reads the action stored in the wait. The scenario then
        // goes on with the next line instead of stopping.
        wait_.reset();
        return false;
    }
    wait_->framed = true;
    return true;
}

// Accounts for the lines that had not run when the run ended, with `why` as the reason shown:
// expectations are still checked against the final state, other actions are reported as not run.
// All are taken off the lists first, so a second call finds nothing left.
void ScenarioRunner::Finish(const std::string& why) {
    std::vector<Action> rest = pending_;
    rest.insert(rest.end(), actions_.begin() + static_cast<long>(next_), actions_.end());
    pending_.clear();
    next_ = actions_.size();
    // The set-aside timed actions stand in front of the others in `rest`; sorting by line brings
    // the reports into file order.
    std::stable_sort(rest.begin(), rest.end(), [](const Action& x, const Action& y) { return x.line < y.line; });
    // If only "run" lines are left, or none at all, no action and no check was missed, so the
    // early end is not worth a message.
    if (std::all_of(rest.begin(), rest.end(), [](const Action& a) { return a.words[0] == "run"; })) return;
    char when[64];
    std::snprintf(when, sizeof when, " at t=%.3f", Time::unscaledTime);
    const std::string ended = why + when;
    std::fprintf(stderr, "%s: %s; the lines after it are checked against the state at that moment\n", file_.c_str(),
                 ended.c_str());
    writingOwnLine_ = true;
    Log::Record(LogLevel::Warning, "scenario: " + ended);
    writingOwnLine_ = false;
    for (const Action& a : rest) {
        if (IsExpectation(a.words[0])) {
            Execute(a);
        } else if (a.words[0] != "run") {
            char due[64] = "";
            // Only a timed action whose moment had not come gets this addition; an untimed one has
            // a negative time and never passes the test.
            if (a.at > Time::unscaledTime) std::snprintf(due, sizeof due, ", before its time (t=%g)", a.at);
            Fail(a, "not run: " + ended + due);
        }
    }
}

// Tells failed expectations apart from other failed lines. With 5 expectations, 2 of them failed,
// and 3 failures in all, it says "3 of 5 expectations held, 1 other line failed", followed by the
// end time.
std::string ScenarioRunner::Summary() const {
    char end[64];
    std::snprintf(end, sizeof end, "the run ended at t=%.3f", Time::unscaledTime);
    auto plural = [](int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); };
    // Tested first, so that a scenario with nothing but set-up lines is not summed up like one
    // that checked something.
    if (actions_.empty())
        return file_ + ": no actions and no expectations: the first scene loaded and nothing was run or checked";
    if (failures_ == 0)
        return file_ + ": " +
               (expectations_ == 0 ? std::string("no expectations to check")
                                   : plural(expectations_, "expectation") + " held") +
               "; " + end;
    std::string out = file_ + ": " + std::to_string(expectations_ - failedExpectations_) + " of " +
                      plural(expectations_, "expectation") + " held";
    if (failures_ > failedExpectations_)
        out += ", " + plural(failures_ - failedExpectations_, "other line") + " failed";
    return out + "; " + end;
}

// Writes the failure to the console with file, line and the line's own text, and to the log as an
// error. It returns normally, so callers have to leave their branch themselves.
void ScenarioRunner::Fail(const Action& a, const std::string& why) {
    ++failures_;
    std::fprintf(stderr, "%s:%d: FAILED: %s\n    %s\n", file_.c_str(), a.line, Log::Escaped(a.text).c_str(),
                 Log::Escaped(why).c_str());
    // Set around the log call only, so that WatchLog passes over this line but still sees
    // everything the game logs.
    writingOwnLine_ = true;
    Log::Record(LogLevel::Error, "scenario line " + std::to_string(a.line) + " failed: " + why);
    writingOwnLine_ = false;
}

// Carries out one action that ParseText has accepted; word counts, numbers and fixed words are not
// checked again. What depends on the loaded scene is checked here and ends in Fail.
void ScenarioRunner::Execute(const Action& a) {
    const auto& w = a.words;
    const std::string& v = w[0];
    // Reports a missing object itself, so callers only have to stop on null and must not call Fail
    // a second time.
    auto find = [&](const std::string& path) -> GameObject* {
        GameObject* go = World::Get().FindPath(Plain(path));
        if (!go) Fail(a, "no object at path \"" + Plain(path) + "\"");
        return go;
    };
    // Expectations are counted for the summary, whichever way out of this function they take.
    struct Tally {
        // As a local object it does its counting in the destructor, which also covers the early
        // returns below. It compares the failure count with the one at the start, so an
        // expectation counts as failed once at most.
        ScenarioRunner& runner;
        bool expectation;
        int failuresBefore;
        ~Tally() {
            if (!expectation) return;
            ++runner.expectations_;
            if (runner.failures_ > failuresBefore) ++runner.failedExpectations_;
        }
    } tally{*this, IsExpectation(v), failures_};
    if (v == "wait-downloads") {
        const double seconds = a.numbers.empty() ? 10.0 : a.numbers[0];
        const auto wall =
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        // Only notes the wait and its end on the wall clock; the holding is done by Waiting, which
        // BeforeFrame calls next. The last field is false because no frame has run since the wait
        // began.
        wait_ = DownloadWait{a, std::chrono::steady_clock::now() + wall, false};
    } else if (v == "axis") {
        Input::HoldAxis(Plain(w[1]), static_cast<float>(a.numbers[0]));
    } else if (v == "pointer-down" || v == "pointer-up" || v == "pointer-move") {
        Vector2 p{static_cast<float>(a.numbers[0]), static_cast<float>(a.numbers[1])};
        if (v == "pointer-down")
            Input::PointerDown(p);
        else if (v == "pointer-up")
            Input::PointerUp(p);
        else
            Input::PointerMove(p);
    } else if (v == "key-down") {
        Input::KeyDown(Plain(w[1]));
    } else if (v == "key-up") {
        Input::KeyUp(Plain(w[1]));
    } else if (v == "click") {
        GameObject* go = find(w[1]);
        // Click returns false if the element could not take the click, which makes this line fail;
        // a missing object was already reported by find.
        if (go && !Input::Click(go)) Fail(a, "\"" + go->Path() + "\" cannot be clicked (not active on screen)");
    } else if (v == "set") {
        GameObject* go = find(w[1]);
        if (!go) return;
        const std::string& what = w[2];
        if (what == "active") {
            go->SetActive(Plain(w[3]) == "true");
        } else if (what == "tag") {
            go->tag = Plain(w[3]);
        } else {
            // Set as local values, so under a parent they are relative to it and not to the world.
            Vector3 vec{static_cast<float>(a.numbers[0]), static_cast<float>(a.numbers[1]),
                        static_cast<float>(a.numbers[2])};
            if (what == "position")
                go->transform()->SetLocalPosition(vec);
            else if (what == "euler")
                go->transform()->SetLocalEuler(vec);
            else
                go->transform()->SetLocalScale(vec);
        }
    } else if (v == "call") {
        GameObject* go = find(w[1]);
        if (!go) return;
        std::string target = Plain(w[2]);
        auto dot = target.find('.');
        // Splits at the first dot: "Door.Open" gives the type Door and the operation Open. The dot
        // is certain to be there, as ParseText refuses the line without one.
        std::string type = target.substr(0, dot), op = target.substr(dot + 1);
        std::vector<Json> args;
        // Every argument goes in as text, numbers too: 3 is passed as "3", and turning it into the
        // parameter's type is left to the operation.
        for (size_t i = 3; i < w.size(); ++i) args.push_back(Plain(w[i]));
        WorldPaths ctx;
        // The object itself is not one of its components, so its operations are bound by name on
        // their own path. At most the first argument is used; without one a null pointer is
        // passed.
        if (type == "GameObject") {
            std::function<void(GameObject*)> fn;
            Json arg = args.empty() ? Json(nullptr) : args[0];
            if (!BindGameObjectOp(op, args.empty() ? nullptr : &arg, ctx, fn)) return Fail(a, ctx.error);
            Dispatch("GameObject." + op + " on " + go->Path(), [&] { fn(go); });
            return;
        }
        Component* c = go->FindByTypeName(type);
        if (!c) return Fail(a, "\"" + go->Path() + "\" has no component " + type);
        const OpInfo* info = c->Type()->FindOp(op);
        if (!info) return Fail(a, type + " has no operation \"" + op + "\"");
        // Like every call into the game, an empty reference ends the operation and is logged; the
        // scenario goes on.
        bool ran = true;
        // ran starts out true and becomes false only if the operation itself reports a failure. If
        // Dispatch ends the call early, the assignment is never reached and the line does not
        // count as failed.
        Dispatch(c, op, [&] { ran = info->run(c, args, ctx); });
        if (!ran) Fail(a, ctx.error);
    } else if (v == "expect-log" || v == "expect-no-log") {
        // Matched as the lines came (WatchLog): the log itself keeps only its newest lines.
        auto it = logTexts_.find(Plain(w[1]));
        // The keys are the plain texts from ParseText, so the lookup has to use Plain as well.
        bool has = it != logTexts_.end() && it->second;
        if (v == "expect-log" && !has) Fail(a, "no log line contains \"" + Plain(w[1]) + "\"");
        if (v == "expect-no-log" && has) Fail(a, "a log line contains \"" + Plain(w[1]) + "\"");
    } else if (v == "expect-store") {
        const std::string key = Plain(w[1]);
        // Stays null if no entry has the key, which is how a missing key is told from a wrong
        // value below. The visit keeps the stored type, so a stored text "5" does not turn into
        // the number 5.
        Json actual;
        for (auto& e : Store::Instance().Entries())
            if (e.key == key) std::visit([&](auto&& x) { actual = x; }, e.value);
        Json expected = ExpectedValue(w, 2);
        if (actual.is_null()) return Fail(a, "the store has no key \"" + key + "\"");
        if (!Matches(actual, expected)) Fail(a, "expected " + Show(expected) + ", found " + Show(actual));
    } else if (v == "expect") {
        GameObject* go = find(w[1]);
        if (!go) return;
        std::string target = Plain(w[2]);
        auto dot = target.find('.');
        std::string type = target.substr(0, dot), field = target.substr(dot + 1);
        Json actual;
        // These names belong to the object itself. Of the two states, active is the object's own
        // switch and activeInTree is a separate value that can be checked on its own.
        if (type == "GameObject") {
            if (field == "active")
                actual = go->active();
            else if (field == "activeInTree")
                actual = go->activeInTree();
            else if (field == "tag")
                actual = go->tag;
            else if (field == "name")
                actual = go->name;
            else
                return Fail(a, "GameObject has no field \"" + field + "\"");
        } else {
            Component* c = go->FindByTypeName(type);
            if (!c) return Fail(a, "\"" + go->Path() + "\" has no component " + type);
            const FieldInfo* f = c->Type()->FindField(field);
            // The type's own fields come first, so "enabled" reads the component's switch only if
            // the type has no field of that name.
            if (f)
                actual = f->write(static_cast<const Component*>(c));
            else if (field == "enabled")
                actual = c->enabled();
            else
                return Fail(a, type + " has no field \"" + field + "\"");
        }
        // The value starts at word 3 here, after the path and the field, but at word 2 for
        // expect-store, which has only a key before it.
        Json expected = ExpectedValue(w, 3);
        if (!Matches(actual, expected)) Fail(a, "expected " + Show(expected) + ", found " + Show(actual));
    }
}

}  // namespace bm
