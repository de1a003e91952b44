/*
 * Keeps eight integers of player progress in step with the persistent store. Instance() refills
 * one shared object from the store on each call, and each setter changes one field and then writes
 * all eight back through Save(). Setters are best called on a fresh Instance(): a reference held
 * while something else writes the store would put its older values back.
 */
#include "shell/Preferences.h"

#include "platform/device/Store.h"

namespace bm {

Preferences& Preferences::Instance() {
    // Built with the initial values and loaded on every access, so what callers read is always
    // what the store holds, whoever wrote it last.
    static Preferences prefs;
    // The reference returned earlier points to this same object, so its fields change here too.
    prefs = Preferences();
    prefs.Load();
    return prefs;
}

void Preferences::Load() {
    Store& s = Store::Instance();
    // The defaults repeat the initial values in the header; keep both in step. An empty store
    // gives level 1 and score 0.
    level_ = s.GetInt("level", 1);
    levelUnlock_ = s.GetInt("levelUnlock", 1);
    score_ = s.GetInt("score", 0);
    rateUs_ = s.GetInt("rateUs", 1);
    control_ = s.GetInt("control", 1);
    swordSelected_ = s.GetInt("swordSelected", 1);
    sword1Unlock_ = s.GetInt("sword1Unlock", 0);
    sword2Unlock_ = s.GetInt("sword2Unlock", 0);
}

void Preferences::Save() {
    Store& s = Store::Instance();
    s.SetInt("level", level_);
    s.SetInt("levelUnlock", levelUnlock_);
    s.SetInt("score", score_);
    s.SetInt("rateUs", rateUs_);
    s.SetInt("control", control_);
    s.SetInt("swordSelected", swordSelected_);
    s.SetInt("sword1Unlock", sword1Unlock_);
    s.SetInt("sword2Unlock", sword2Unlock_);
    s.Save();
}

void Preferences::Reset() {
    Store::Instance().DeleteAll();
    Store::Instance().Save();
    // With the keys gone, every GetInt falls back to its default.
    Load();
}

void Preferences::SetLevel(std::int32_t v) {
    level_ = v;
    Save();
}
void Preferences::SetLevelUnlock(std::int32_t v) {
    levelUnlock_ = v;
    Save();
}
void Preferences::SetScore(std::int32_t v) {
    score_ = v;
    Save();
}
void Preferences::SetRateUs(std::int32_t v) {
    rateUs_ = v;
    Save();
}
void Preferences::SetControl(std::int32_t v) {
    control_ = v;
    Save();
}
void Preferences::SetSwordSelected(std::int32_t v) {
    swordSelected_ = v;
    Save();
}
void Preferences::SetSword1Unlock(std::int32_t v) {
    sword1Unlock_ = v;
    Save();
}
void Preferences::SetSword2Unlock(std::int32_t v) {
    sword2Unlock_ = v;
    Save();
}

}  // namespace bm
