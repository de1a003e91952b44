/*
 * Loads a scene in the background and holds it back until both bars are full. Started runs the
 * timed bar and, through a tween callback, BeginLoad; LoadProgress then polls the load. The bars
 * report through `allow1` and `allow2`, and FixedStep waits for both before it schedules the black
 * cover and the activation. The load is therefore never activated before the timed bar has
 * finished, however fast it is.
 */
#include "shell/LoadingScene.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/UITweens.h"

namespace bm {

void LoadingScene::Bind(TypeBuilder<LoadingScene>& t) {
    FIELD(t, fill);
    FIELD(t, Image);
    FIELD(t, blackImage);
    FIELD(t, level);
    // The running background load is shown in the dump as its scene, progress and flags.
    FieldInfo async;
    async.name = "async";
    async.readOnly = true;
    async.write = [](const void* o) -> Json {
        // The void pointer is cast back to Component first and only then down to LoadingScene; a
        // direct cast could give a wrong address if the two differ.
        const auto* s = static_cast<const LoadingScene*>(static_cast<const Component*>(o));
        if (!s->async) return nullptr;
        return Json{{"sceneName", s->async->sceneName},
                    {"progress", s->async->progress},
                    {"activationAllowed", s->async->activationAllowed},
                    {"finished", s->async->finished}};
    };
    async.read = [](void*, const Json&, LoadContext& c) { return c.Fail("async is run-time state"); };
    // Copying the component leaves the copy's `async` as it is, so a running load is not shared
    // between two screens.
    async.copy = [](void*, const void*, CopyContext&) {};
    t.Info().fields.push_back(std::move(async));
    STATE(t, allow1);
    STATE(t, allow2);
    CALL(t, activation);
    CALL(t, onblackscreen);
    CALL(t, LoadProgress);
}

void LoadingScene::Created() { Time::timeScale = 1; }

void LoadingScene::Started() {
    allow1 = false;
    allow2 = false;
    // The callbacks run later and hold a Ref they can test, because the component may be gone by
    // then.
    Ref<LoadingScene> self(this);
    // The bar is reset first; the background load begins once that reset has been applied.
    UITweens::Fill(fill.Get(), 0, 0).OnComplete([self] {
        if (self) self->BeginLoad();
    });
    UITweens::Fill(fill.Get(), 1, 5).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->allow1 = true;
    });
}

void LoadingScene::BeginLoad() {
    async = SceneManager::Get().LoadInBackground(level);
    // Without this the loaded scene could take over at once, ahead of the timed bar and the cover.
    async->activationAllowed = false;
    LoadProgress();
}

void LoadingScene::LoadProgress() {
    if (!async) return;
    Ref<LoadingScene> self(this);
    float p = async->progress;
    // The engine holds a background load at 0.9 until activation is allowed: loaded and waiting.
    if (p >= 0.9f) {
        UITweens::Fill(Image.Get(), 1, 0).OnComplete([self] {
            if (self) self->allow2 = true;
        });
    } else {
        // The zero-length tween sets the bar, and its completion queues the next poll. A progress
        // of 0.45 shows as 0.45, while 0.9 takes the branch above, fills the bar to 1 and ends the
        // polling.
        UITweens::Fill(Image.Get(), p, 0).OnComplete([self] {
            if (self) self->CallLater("LoadProgress", 0);
        });
    }
}

void LoadingScene::FixedStep() {
    if (allow1 && allow2) {
        // Both flags are cleared so that later steps do not schedule the switch again.
        allow1 = false;
        allow2 = false;
        // Methods are called by name here, so these strings must match the ones registered with
        // CALL in Bind. The cover goes up first, 0.2 s before activation.
        CallLater("onblackscreen", 0);
        CallLater("activation", 0.2f);
    }
}

void LoadingScene::activation() {
    if (!async) {
        Log::Warning("LoadingScene.activation: no background load is running");
        return;
    }
    async->activationAllowed = true;
}

void LoadingScene::onblackscreen() {
    if (!blackImage) {
        Log::Warning("LoadingScene.onblackscreen: blackImage is not set");
        return;
    }
    blackImage->gameObject()->SetActive(true);
}

}  // namespace bm
