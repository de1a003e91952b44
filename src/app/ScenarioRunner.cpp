#include "app/ScenarioRunner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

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
#include "platform/time/Time.h"

namespace bm {
namespace {

constexpr double kEps = 1e-6;

// Splits a line into words; double quotes group words and may hold \" and \\.
bool SplitWords(const std::string& line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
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
            out.push_back("\x01" + w);  // marks a quoted word: always a string
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
            out.push_back(w);
        }
    }
    return true;
}

bool IsQuoted(const std::string& w) { return !w.empty() && w[0] == '\x01'; }
std::string Plain(const std::string& w) { return IsQuoted(w) ? w.substr(1) : w; }

bool ParseNumber(const std::string& w, double& out) {
    if (IsQuoted(w) || w.empty()) return false;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    return *end == 0;
}

// An expected value as JSON: quoted words are strings, else JSON if it parses, else a string.
Json ExpectedValue(const std::vector<std::string>& words, size_t from) {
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
    if (!anyQuoted) {
        try {
            return Json::parse(joined);
        } catch (...) {
        }
    }
    Json arr = Json::array();
    for (size_t i = from; i < words.size(); ++i) {
        double d;
        if (!ParseNumber(words[i], d)) {
            std::string s;
            for (size_t k = from; k < words.size(); ++k) s += (k > from ? " " : "") + Plain(words[k]);
            return s;
        }
        arr.push_back(d);
    }
    return arr;
}

bool Matches(const Json& actual, const Json& expected) {
    if (expected.is_number() && actual.is_number()) {
        double a = actual.get<double>(), e = expected.get<double>();
        return std::fabs(a - e) <= 1e-4 * std::max(1.0, std::fabs(e));
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!Matches(actual[i], expected[i])) return false;
        return true;
    }
    if (expected.is_object() && actual.is_object()) {
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (!actual.contains(it.key()) || !Matches(actual[it.key()], it.value())) return false;
        return true;
    }
    if (expected.is_string() && !actual.is_string()) return actual.dump() == expected.get<std::string>();
    return actual == expected;
}

struct WorldPaths : LoadContext {
    GameObject* ResolvePath(std::string_view path) override { return World::Get().FindPath(path); }
};

const std::vector<std::string> kSetupVerbs = {"scene-file", "scene", "store-int", "store-float", "store-string",
                                              "store-clear", "settings-file"};
const std::vector<std::string> kVerbs = {"axis", "call", "click", "pointer-down", "pointer-up", "pointer-move",
                                         "key-down", "key-up", "set", "run", "expect-log", "expect-no-log", "expect",
                                         "expect-store"};

bool Known(const std::vector<std::string>& list, const std::string& w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

// Minimum word count per verb (verb included).
size_t MinWords(const std::string& v) {
    if (v == "store-clear") return 1;
    if (v == "click" || v == "key-down" || v == "key-up" || v == "run" || v == "expect-log" ||
        v == "expect-no-log" || v == "scene-file" || v == "scene" || v == "settings-file")
        return 2;
    if (v == "axis" || v == "call" || v == "store-int" || v == "store-float" || v == "store-string" ||
        v == "pointer-down" || v == "pointer-up" || v == "pointer-move")
        return v == "call" ? 3 : 3;
    if (v == "set" || v == "expect") return 4;
    if (v == "expect-store") return 3;
    return 1;
}

}  // namespace

bool ScenarioRunner::Parse(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text, error)) return false;
    return ParseText(text, file, error);
}

bool ScenarioRunner::ParseText(const std::string& text, const std::string& file, std::string& error) {
    file_ = file;
    dir_ = std::filesystem::path(file).parent_path().string();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    bool started = false;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Action a;
        a.line = n;
        a.text = line;
        std::string e;
        if (!SplitWords(line, a.words, e)) {
            error = file + ":" + std::to_string(n) + ": " + e;
            return false;
        }
        if (a.words.empty()) continue;
        if (a.words[0] == "at") {
            double t;
            if (a.words.size() < 3 || !ParseNumber(a.words[1], t) || t < 0) {
                error = file + ":" + std::to_string(n) + ": \"at\" needs a time in seconds and an action";
                return false;
            }
            a.at = t;
            a.words.erase(a.words.begin(), a.words.begin() + 2);
        }
        const std::string& verb = a.words[0];
        if (Known(kSetupVerbs, verb)) {
            if (a.at >= 0 || started) {
                error = file + ":" + std::to_string(n) + ": \"" + verb + "\" belongs before the first action";
                return false;
            }
        } else if (!Known(kVerbs, verb)) {
            error = file + ":" + std::to_string(n) + ": unknown action \"" + verb + "\"";
            return false;
        }
        if (a.words.size() < MinWords(verb)) {
            error = file + ":" + std::to_string(n) + ": \"" + verb + "\" is missing arguments";
            return false;
        }
        double num;
        if ((verb == "run" && !ParseNumber(a.words[1], num)) ||
            ((verb == "pointer-down" || verb == "pointer-up" || verb == "pointer-move") &&
             (!ParseNumber(a.words[1], num) || !ParseNumber(a.words[2], num))) ||
            (verb == "axis" && !ParseNumber(a.words[2], num)) ||
            (verb == "store-int" && !ParseNumber(a.words[2], num)) ||
            (verb == "store-float" && !ParseNumber(a.words[2], num))) {
            error = file + ":" + std::to_string(n) + ": \"" + verb + "\" needs a number";
            return false;
        }
        if (verb == "set") {
            const std::string& what = a.words[2];
            size_t need = (what == "position" || what == "euler" || what == "scale") ? 6 : 4;
            if (what != "position" && what != "euler" && what != "scale" && what != "active" && what != "tag") {
                error = file + ":" + std::to_string(n) + ": \"set\" takes position, euler, scale, active or tag";
                return false;
            }
            if (a.words.size() != need) {
                error = file + ":" + std::to_string(n) + ": \"set " + what + "\" has the wrong number of values";
                return false;
            }
            // Checked here so that a bad value stops the run with status 2 instead of at its time.
            bool numbers = need != 6 || (ParseNumber(a.words[3], num) && ParseNumber(a.words[4], num) &&
                                         ParseNumber(a.words[5], num));
            if (!numbers || (what == "active" && Plain(a.words[3]) != "true" && Plain(a.words[3]) != "false")) {
                error = file + ":" + std::to_string(n) + ": \"set " + what + "\" needs " +
                        (what == "active" ? "true or false" : "three numbers");
                return false;
            }
        }
        if (verb == "expect" && Plain(a.words[2]).find('.') == std::string::npos) {
            error = file + ":" + std::to_string(n) + ": \"expect\" needs Component.field";
            return false;
        }
        if (verb == "call" && Plain(a.words[2]).find('.') == std::string::npos) {
            error = file + ":" + std::to_string(n) + ": \"call\" needs Component.Operation";
            return false;
        }
        if (Known(kSetupVerbs, verb)) {
            setup_.push_back(std::move(a));
        } else {
            started = true;
            actions_.push_back(std::move(a));
        }
    }
    return true;
}

std::string ScenarioRunner::Resolve(const std::string& path) const {
    // Relative to the working folder, else to the scenario's own folder.
    if (std::filesystem::path(path).is_absolute() || std::filesystem::exists(path)) return path;
    auto beside = std::filesystem::path(dir_) / path;
    return std::filesystem::exists(beside) ? beside.string() : path;
}

bool ScenarioRunner::Start(std::string& error) {
    bool saveStore = false;
    for (auto& a : setup_) {
        const std::string& v = a.words[0];
        std::string where = file_ + ":" + std::to_string(a.line) + ": ";
        if (v == "scene-file") {
            sceneFile_ = Resolve(Plain(a.words[1]));
            sceneName_.clear();
            sceneLine_ = a.line;
        } else if (v == "scene") {
            sceneName_ = Plain(a.words[1]);
            sceneFile_.clear();
            sceneLine_ = a.line;
        } else if (v == "store-clear") {
            Store::Instance().DeleteAll();
            saveStore = true;
        } else if (v == "store-int") {
            Store::Instance().SetInt(Plain(a.words[1]), static_cast<int>(std::stol(a.words[2])));
            saveStore = true;
        } else if (v == "store-float") {
            Store::Instance().SetFloat(Plain(a.words[1]), std::stof(a.words[2]));
            saveStore = true;
        } else if (v == "store-string") {
            Store::Instance().SetString(Plain(a.words[1]), Plain(a.words[2]));
            saveStore = true;
        } else if (v == "settings-file") {
            settingsFile_ = Resolve(Plain(a.words[1]));
            std::string e;
            if (!Settings::ApplyOverride(settingsFile_, e)) {
                error = where + e;
                return false;
            }
        }
    }
    if (saveStore) Store::Instance().Save();
    std::string e;
    bool ok;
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

bool ScenarioRunner::BeforeFrame() {
    // Timed actions whose time has come, in file order.
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].at <= Time::unscaledTime + kEps) {
            Action a = pending_[i];
            pending_.erase(pending_.begin() + i);
            Execute(a);
        } else {
            ++i;
        }
    }
    while (next_ < actions_.size()) {
        const Action& a = actions_[next_];
        if (a.at >= 0 && a.at > Time::unscaledTime + kEps) {
            pending_.push_back(a);
            ++next_;
            continue;
        }
        if (a.words[0] == "run") {
            double until = std::stod(a.words[1]);
            if (Time::unscaledTime + kEps < until) return true;  // run another frame
            ++next_;
            continue;
        }
        Execute(a);
        ++next_;
    }
    return !pending_.empty();  // frames go on until the last timed action has run
}

void ScenarioRunner::Fail(const Action& a, const std::string& why) {
    ++failures_;
    std::fprintf(stderr, "%s:%d: FAILED: %s\n    %s\n", file_.c_str(), a.line, a.text.c_str(), why.c_str());
    Log::Error("scenario line " + std::to_string(a.line) + " failed: " + why);
}

void ScenarioRunner::Execute(const Action& a) {
    const auto& w = a.words;
    const std::string& v = w[0];
    auto find = [&](const std::string& path) -> GameObject* {
        GameObject* go = World::Get().FindPath(Plain(path));
        if (!go) Fail(a, "no object at path \"" + Plain(path) + "\"");
        return go;
    };
    if (v == "axis") {
        Input::HoldAxis(Plain(w[1]), std::stof(w[2]));
    } else if (v == "pointer-down" || v == "pointer-up" || v == "pointer-move") {
        Vector2 p{std::stof(w[1]), std::stof(w[2])};
        if (v == "pointer-down") Input::PointerDown(p);
        else if (v == "pointer-up") Input::PointerUp(p);
        else Input::PointerMove(p);
    } else if (v == "key-down") {
        Input::KeyDown(Plain(w[1]));
    } else if (v == "key-up") {
        Input::KeyUp(Plain(w[1]));
    } else if (v == "click") {
        GameObject* go = find(w[1]);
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
            Vector3 vec{std::stof(w[3]), std::stof(w[4]), std::stof(w[5])};
            if (what == "position") go->transform()->SetLocalPosition(vec);
            else if (what == "euler") go->transform()->SetLocalEulerAngles(vec);
            else go->transform()->SetLocalScale(vec);
        }
    } else if (v == "call") {
        GameObject* go = find(w[1]);
        if (!go) return;
        std::string target = Plain(w[2]);
        auto dot = target.find('.');
        std::string type = target.substr(0, dot), op = target.substr(dot + 1);
        std::vector<Json> args;
        for (size_t i = 3; i < w.size(); ++i) args.push_back(Plain(w[i]));
        WorldPaths ctx;
        if (type == "GameObject") {
            std::function<void(GameObject*)> fn;
            Json arg = args.empty() ? Json(nullptr) : args[0];
            if (!BindGameObjectOp(op, args.empty() ? nullptr : &arg, ctx, fn)) return Fail(a, ctx.error);
            fn(go);
            return;
        }
        Component* c = go->GetComponentByName(type);
        if (!c) return Fail(a, "\"" + go->Path() + "\" has no component " + type);
        const OpInfo* info = c->Type()->FindOp(op);
        if (!info) return Fail(a, type + " has no operation \"" + op + "\"");
        if (!info->invoke(c, args, ctx)) Fail(a, ctx.error);
    } else if (v == "expect-log" || v == "expect-no-log") {
        bool has = Log::Contains(Plain(w[1]));
        if (v == "expect-log" && !has) Fail(a, "no log line contains \"" + Plain(w[1]) + "\"");
        if (v == "expect-no-log" && has) Fail(a, "a log line contains \"" + Plain(w[1]) + "\"");
    } else if (v == "expect-store") {
        const std::string key = Plain(w[1]);
        Json actual;
        for (auto& e : Store::Instance().Entries())
            if (e.key == key) std::visit([&](auto&& x) { actual = x; }, e.value);
        Json expected = ExpectedValue(w, 2);
        if (actual.is_null()) return Fail(a, "the store has no key \"" + key + "\"");
        if (!Matches(actual, expected)) Fail(a, "expected " + expected.dump() + ", found " + actual.dump());
    } else if (v == "expect") {
        GameObject* go = find(w[1]);
        if (!go) return;
        std::string target = Plain(w[2]);
        auto dot = target.find('.');
        std::string type = target.substr(0, dot), field = target.substr(dot + 1);
        Json actual;
        if (type == "GameObject") {
            if (field == "active" || field == "activeSelf") actual = go->activeSelf();
            else if (field == "activeInHierarchy") actual = go->activeInHierarchy();
            else if (field == "tag") actual = go->tag;
            else if (field == "name") actual = go->name;
            else return Fail(a, "GameObject has no field \"" + field + "\"");
        } else {
            Component* c = go->GetComponentByName(type);
            if (!c) return Fail(a, "\"" + go->Path() + "\" has no component " + type);
            const FieldInfo* f = c->Type()->FindField(field);
            if (f)
                actual = f->write(static_cast<const Component*>(c));
            else if (field == "enabled")
                actual = c->enabled();
            else
                return Fail(a, type + " has no field \"" + field + "\"");
        }
        Json expected = ExpectedValue(w, 3);
        if (!Matches(actual, expected)) Fail(a, "expected " + expected.dump() + ", found " + actual.dump());
    }
}

}  // namespace bm
