#pragma once
// Fixture of the level play tests: a small game scene with the HUD, a level set-up and three
// inactive levels (tests/shell/fixtures/hud.scene.json), plus helpers to read run-time state the
// way the state dump shows it.
#include <fstream>
#include <sstream>

#include "../support/HeadlessTest.h"
#include "platform/core/Dispatch.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ServiceLog.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"

namespace bm::test {

class LevelSceneFixture : public HeadlessTest {
protected:
    static std::string ReadText(const std::string& relative) {
        std::ifstream in(std::string(BM_SOURCE_DIR) + "/" + relative);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    Scene* LoadHud() { return LoadScene(ReadText("tests/shell/fixtures/hud.scene.json")); }

    template <class T>
    T* Get(const std::string& path) {
        GameObject* go = Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->Find<T>() : nullptr;
    }
    /// A registered field as the dump writes it.
    static Json State(const Component* c, const std::string& field) {
        const FieldInfo* f = c->Type()->FindField(field);
        EXPECT_NE(f, nullptr) << field;
        return f ? f->write(c) : Json();
    }
    bool Active(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInTree();
    }
    /// Events of one section of the service record whose key `key` equals `value`.
    static std::vector<Json> Recorded(const std::string& section, const std::string& key, const Json& value) {
        std::vector<Json> out;
        const Json all = ServiceLog::All();
        for (auto& e : all[section])
            if (e.contains(key) && e[key] == value) out.push_back(e);
        return out;
    }
    /// Calls `type`.`op` of the object at `path` by name with `args` (paths for objects), as a scene
    /// event or a scenario's `call` does: an empty reference inside ends it and is logged. False
    /// when the operation is unknown, its arguments are refused, or it was ended that way.
    bool CallByName(const std::string& path, const std::string& type, const std::string& op,
                    const std::vector<Json>& args = {}) {
        GameObject* go = Find(path);
        Component* c = go ? go->FindByTypeName(type) : nullptr;
        const OpInfo* info = c ? c->Type()->FindOp(op) : nullptr;
        EXPECT_NE(info, nullptr) << path << " " << type << "." << op;
        if (!info) return false;
        struct Paths : LoadContext {
            GameObject* ResolvePath(std::string_view p) override { return World::Get().FindPath(p); }
        } ctx;
        bool ran = false;
        Dispatch(c, op, [&] { ran = info->run(c, args, ctx); });
        return ran;
    }
    /// Index of the first log line containing `text` at or after `from`, or -1.
    static long LogIndex(const std::string& text, long from = 0) {
        const auto& lines = Log::Lines();
        for (long i = from; i < static_cast<long>(lines.size()); ++i)
            if (lines[i].message.find(text) != std::string::npos) return i;
        return -1;
    }
};

}  // namespace bm::test
