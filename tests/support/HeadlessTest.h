#pragma once
// Shared fixture: a fresh engine world stepped in frames of a fixed length, so every timing is exact.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "RegisterGameTypes.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/device/Store.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Time.h"

namespace bm::test {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineOptions o;
        o.headless = true;
        o.contentRoot = BM_SOURCE_DIR "/content";
        Engine::Init(o);  // a fresh engine context: nothing of an earlier test is left
        RegisterGameTypes();
        Store::Instance().OpenInMemory();
        Store::Instance().DeleteAll();
        Log::Clear();
        Log::SetEcho(false);
    }
    void TearDown() override { Engine::Shutdown(); }

    /// Loads a scene from JSON text and makes it the only loaded scene; fails the test on error.
    Scene* LoadScene(const std::string& jsonText) {
        auto r = SceneLoader::Read(Json::parse(jsonText), "test.scene.json", -1);
        EXPECT_TRUE(r) << r.error;
        if (!r) return nullptr;
        World::Get().UnloadAllScenes();
        return World::Get().AddScene(std::move(r.scene));
    }
    /// Error text of a scene that must not load.
    std::string LoadError(const std::string& jsonText) {
        auto r = SceneLoader::Read(Json::parse(jsonText), "test.scene.json", -1);
        return r ? std::string() : r.error;
    }
    /// Runs `frames` frames of `dt` seconds.
    void Step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) FrameLoop::Get().Step(dt);
    }
    /// Runs frames until `seconds` more of unscaled time have passed.
    void RunFor(double seconds, float dt = kDt) {
        double end = Time::unscaledTime + seconds - 1e-9;
        while (Time::unscaledTime < end) FrameLoop::Get().Step(dt);
    }
    GameObject* Find(const std::string& path) { return World::Get().FindPath(path); }

    static constexpr float kDt = 1.0f / 60.0f;
};

}  // namespace bm::test
