/*
 * Drives a level from its opening fade to one of two endings. Percentage and the countdown in
 * Frame lead to LevelComplete and GameOver, whose flags isCompleted and isOver let only the first
 * ending show its panel. Frame does nothing until Timer has supplied the time and looked up the
 * text, and LateStart needs a running mission controller. Pausing and the control-choice panel
 * stop the global time scale, so their counterparts set it back to 1, as Started does for a newly
 * opened level.
 */
#include "shell/GameManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ads/KorvoSdk.h"
#include "analytics/My_Game_Analytics.h"
#include "missions/MissionAI.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/packages/VehicleController.h"
#include "platform/time/SetActiveAfter.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "shell/LevelManager.h"
#include "shell/Preferences.h"

namespace bm {

namespace {
// The control-choice panel's local heights within its parent: open and closed.
constexpr float kControlPanelOpen = 200;
constexpr float kControlPanelClosed = 750;

// An unset holder, a missing child and a child without text all end in the same error and a null
// result, which callers have to test.
Text* FirstChildText(const Ref<GameObject>& holder, const char* field) {
    GameObject* go = holder.Get();
    GameObject* child = go ? go->Child(0) : nullptr;
    Text* text = child ? child->Find<Text>() : nullptr;
    if (!text) Log::Error(std::string("GameManager: no text on the first child of ") + field);
    return text;
}

void PauseAllAudio(bool paused) { AudioSystem::SetPaused(paused); }

// The game's cues (clips made by scripts/make-sounds): progress, the last seconds, the ends.
constexpr const char* kChimeClip = "chime";
constexpr const char* kTickClip = "tick";
constexpr const char* kCompleteClip = "complete";
constexpr const char* kGameOverClip = "gameover";
constexpr int kTickSeconds = 10;  // the countdown ticks once a second from here down

void Cue(const Component* c, const char* clip) { AudioSystem::Get().PlayOnce(clip, 1, c->gameObject()->Path()); }
}  // namespace

void GameManager::Bind(TypeBuilder<GameManager>& t) {
    FIELD(t, pnLevelComplete);
    FIELD(t, pnGamePlay);
    FIELD(t, pnGameOver);
    FIELD(t, pnPause);
    FIELD(t, nextButton);
    FIELD(t, pnPleaseWait);
    FIELD(t, controllSetting);
    FIELD(t, btnSetting);
    FIELD(t, msnBriefing);
    FIELD(t, percentage);
    FIELD(t, percentText);
    FIELD(t, percentImg);
    FIELD(t, levelManager);
    FIELD(t, timerBG);
    STATE(t, isCompleted);
    STATE(t, isOver);
    STATE(t, lastMsg);
    STATE(t, timer);
    STATE(t, timerRotate);
    STATE(t, m_leftTime);
    STATE(t, Minutes);
    STATE(t, Seconds);
    STATE(t, m_text);
    STATE(t, gbToActiveDeactive);
    CALL(t, LateStart);
    CALL(t, ShowMsn);
    CALL(t, HideMsn);
    CALL(t, Set_LastMsg);
    CALL(t, HelpBtn);
    CALL(t, Percentage);
    CALL(t, Timer);
    CALL(t, GetLeftMinutes);
    CALL(t, GetLeftSeconds);
    CALL(t, GetInitialTime);
    CALL(t, LevelComplete);
    CALL(t, GameOver);
    CALL(t, btn_Next);
    CALL(t, btn_Replay);
    CALL(t, btn_MainMenu);
    CALL(t, btn_pause);
    CALL(t, btn_resume);
    CALL(t, Setting);
    CALL(t, Steering);
    CALL(t, Arrows);
    CALL(t, MobileMotion);
    CALL(t, FadeInOut);
    CALL(t, SetGameObject);
    CALL(t, ActiveLate);
    CALL(t, DeActiveLate);
    CALL(t, PlayerHealth);
    CALL(t, PointerDownBarrier);
    CALL(t, PointerUpBarrier);
    CALL(t, RewardDone);
    CALL(t, RewardFailed);
    CALL(t, btn_moreFun);
}

// ---- scene lifecycle ----

void GameManager::Created() {
    instance = this;
    if (KorvoSdk* sdk = KorvoSdk::Available()) sdk->ShowSequence(0);
}

void GameManager::Started() {
    // Both settings are global: btn_pause leaves the time scale at 0 and LevelCompleteRoutine
    // leaves the audio paused, so without these two lines a level opened afterwards could start
    // frozen or silent.
    Time::timeScale = 1;
    PauseAllAudio(false);
    if (!levelManager) levelManager = World::Get().FindInScenes<LevelManager>();
    CallLater("LateStart", 1);
    FadeInOut(3);
}

// Runs one second after Started, by which time the mission controller has to be registered.
// Without one, the progress bar and the settings button keep the state the scene gave them.
void GameManager::LateStart() {
    MissionAI* mission = MissionAI::instance.Get();
    if (!mission) {
        Log::Error("GameManager: no mission controller is running");
        return;
    }
    if (mission->activePercent) {
        percentText->text = "0 %";
        percentImg->fill = 0;
    } else {
        percentage->SetActive(false);
    }
    btnSetting->SetActive(mission->isCarControlActive);
}

// ---- briefing ----

void GameManager::ShowMsn(const std::string& msn) {
    lastMsg = msn;
    if (Text* text = FirstChildText(msnBriefing, "msnBriefing")) text->text = msn;
    msnBriefing->SetActive(true);
    // Each briefing has its own timer; a newer text does not restart the older one's.
    StartRoutine(HideBriefingAfter(5));
}

Routine GameManager::HideBriefingAfter(float seconds) {
    co_await WaitSeconds{seconds};
    msnBriefing->SetActive(false);
}

void GameManager::HideMsn() { msnBriefing->SetActive(false); }

void GameManager::Set_LastMsg(const std::string& msg) { lastMsg = msg; }

void GameManager::HelpBtn() { ShowMsn(lastMsg); }

// ---- progress ----

std::string GameManager::PercentText(float percent) {
    // One decimal, halves rounded away from zero. A float times ten is exact in a double, so the
    // rounding sees the true value: 6.25 reads 6.3, never 6.2 as round-half-even would give.
    if (!std::isfinite(percent)) percent = 0;
    const long long tenths = std::llround(static_cast<double>(percent) * 10.0);
    // The sign is printed separately because integer division would lose it: -0.5 gives -5 tenths,
    // and -5 / 10 is 0. A value that rounds to zero tenths, such as -0.04, prints as 0.0% without
    // a minus.
    const long long magnitude = tenths < 0 ? -tenths : tenths;
    return fmt::format("{}{}.{}%", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
}

void GameManager::Percentage(int current, int total) {
    // A count with nothing to do (no pieces of its kind in the level) is finished at once, as the
    // level scripts count it; dividing by it would put NaN or infinity into the bar.
    const float ratio = total > 0 ? static_cast<float>(current) / static_cast<float>(total) : 1.0f;
    percentText->text = PercentText(ratio * 100);
    // The text jumps to the new value while the bar takes half a second to reach it: 3 of 4 reads
    // 75.0% at once and the fill glides to 0.75.
    UITweens::Fill(percentImg.Get(), ratio, 0.5f).SetEase(Ease::Linear);
    // 99 of 100 already completes the level, while 98 of 100 only chimes and 0 of 100 does
    // neither. Further calls above the threshold are harmless, since LevelComplete returns once
    // isCompleted is set.
    if (ratio >= 0.99f)
        CallLater("LevelComplete", 0);
    else if (current > 0)
        Cue(this, kChimeClip);
}

// ---- countdown ----

void GameManager::Timer(float laptime) {
    m_leftTime = laptime;
    m_text = FirstChildText(Ref<GameObject>(timerBG ? timerBG->gameObject() : nullptr), "timerBG");
    timerTextMissingTold = !m_text;  // FirstChildText has just said so
    timer = true;
    countdownStarted_ = true;
    // Keeps the starting value while m_leftTime falls; ContinueAfterGameOver adds to the time left
    // but does not raise this.
    countdownStart_ = laptime;
}

void GameManager::SetTimerText(const std::string& text) {
    if (m_text) {
        m_text->text = text;
        return;
    }
    // The countdown runs on without its text; saying so every frame would bury the log.
    if (!timerTextMissingTold) Log::Error("GameManager: the countdown text is gone; the time left is not shown");
    timerTextMissingTold = true;
}

// Pairs with GetLeftSeconds: 125.7 s left gives 2 minutes here and 5 seconds there, shown as 2:05.
int GameManager::GetLeftMinutes() { return static_cast<int>(std::floor(m_leftTime / 60)); }

int GameManager::GetLeftSeconds() { return static_cast<int>(std::floor(std::fmod(m_leftTime, 60.0f))); }

// Frame rewrites Minutes and Seconds as it counts, so during a countdown this is the time left in
// whole seconds: 65.4 s gives 1 * 60 + 5 = 65. CountdownStart returns the starting value.
float GameManager::GetInitialTime() { return Minutes * 60 + Seconds; }

void GameManager::Frame() {
    if (!timer || m_leftTime <= 0) return;
    const float before = m_leftTime;
    m_leftTime -= Time::frameTime;
    // A tick as each of the last whole seconds begins (10, 9, ... 1 left).
    const int secondNow = static_cast<int>(std::ceil(m_leftTime)), secondBefore = static_cast<int>(std::ceil(before));
    // Rounding up makes the tick fall as a whole second is crossed: from 10.01 to 9.99 the value
    // drops from 11 to 10. A long frame from 9.5 to 6.5 gives one tick, not three. The lower bound
    // of 1 leaves zero to the game-over cue.
    if (secondNow < secondBefore && secondNow >= 1 && secondNow <= kTickSeconds) Cue(this, kTickClip);
    Minutes = static_cast<float>(GetLeftMinutes());
    Seconds = static_cast<float>(GetLeftSeconds());
    if (m_leftTime <= 0) {
        // The text is fixed because the last frame usually overshoots: -0.01 s would round down to
        // minute -1 and second -1.
        SetTimerText(" 0:00");
        GameOver();
        timer = false;
        return;
    }
    if (m_leftTime < 20 && timerRotate) {
        // Cleared on the first frame below 20 s so that the shake starts once and not every frame;
        // ContinueAfterGameOver sets it again.
        timerRotate = false;
        if (timerBG) Tweens::ShakePosition(timerBG->transform(), 20, 50, 10, 90, false, true);
    }
    SetTimerText(fmt::format(" {}:{:02}", static_cast<int>(Minutes), static_cast<int>(Seconds)));
}

// ---- end of level ----

int GameManager::LevelCount() const {
    if (!levelManager) {
        Log::Error("GameManager: levelManager is not set");
        // With zero levels, a non-negative level number unlocks nothing, hides the Next button and
        // is not advanced by btn_Next.
        return 0;
    }
    return static_cast<int>(levelManager->Levels.size());
}

void GameManager::LevelComplete() {
    if (isCompleted) return;
    // Set even when the level is already over. No panel appears then, but ContinueAfterGameOver
    // will refuse to resume the level.
    isCompleted = true;
    Log::Info("Level Complete Fun");
    if (!isOver) Cue(this, kCompleteClip);
    if (!isOver) StartRoutine(LevelCompleteRoutine());
}

void GameManager::GameOver() {
    if (isOver) return;
    isOver = true;
    Log::Info("Game Over Fun");
    if (!isCompleted) Cue(this, kGameOverClip);
    if (!isCompleted) StartRoutine(GameOverRoutine());
}

Routine GameManager::LevelCompleteRoutine() {
    Log::Info("Level Complete");
    const int levels = LevelCount();
    // Only finishing the newest unlocked level opens another. With 10 levels, finishing level 4
    // while 4 is unlocked opens 5; replaying level 2 changes nothing, and finishing level 10
    // leaves the value at 10.
    if (Preferences::Instance().Level() == Preferences::Instance().LevelUnlock() &&
        Preferences::Instance().LevelUnlock() < levels)
        Preferences::Instance().SetLevelUnlock(Preferences::Instance().LevelUnlock() + 1);
    pnGamePlay->SetActive(false);
    pnLevelComplete->SetActive(true);
    if (Preferences::Instance().Level() >= levels) nextButton->SetActive(false);
    co_await WaitSeconds{0};
    if (My_Game_Analytics* analytics = My_Game_Analytics::Available())
        analytics->Level_Up(Preferences::Instance().Level());
    if (KorvoSdk* sdk = KorvoSdk::Available()) sdk->ShowSequence(1);
    PauseAllAudio(true);
}

Routine GameManager::GameOverRoutine() {
    pnGameOver->SetActive(true);
    pnGamePlay->SetActive(false);
    co_await WaitSeconds{0};
    if (My_Game_Analytics* analytics = My_Game_Analytics::Available())
        analytics->Level_Failed(Preferences::Instance().Level());
    if (KorvoSdk* sdk = KorvoSdk::Available()) sdk->ShowSequence(1);
}

void GameManager::ContinueAfterGameOver(float extraSeconds) {
    if (!isOver || isCompleted) return;
    // Back to playing: the next end of the level, either one, counts again.
    isOver = false;
    // A level that never called Timer skips this block; otherwise continuing would give it a
    // countdown it did not have.
    if (countdownStarted_) {
        // The clamp drops the overshoot of the last frame, so -0.02 s plus 30 gives 30 and not
        // 29.98. A level lost with 12 s left resumes with 42.
        m_leftTime = std::max(0.0f, m_leftTime) + extraSeconds;
        timer = true;
        timerRotate = true;
        Minutes = static_cast<float>(GetLeftMinutes());
        Seconds = static_cast<float>(GetLeftSeconds());
        SetTimerText(fmt::format(" {}:{:02}", static_cast<int>(Minutes), static_cast<int>(Seconds)));
    }
    pnGameOver->SetActive(false);
    pnGamePlay->SetActive(true);
}

// ---- buttons ----

void GameManager::btn_Next() {
    if (Preferences::Instance().Level() < LevelCount())
        Preferences::Instance().SetLevel(Preferences::Instance().Level() + 1);
    FadeInOut(2);
    SceneManager::Get().LoadScene("LoadingScene");
}

// Takes the same path as btn_Next but leaves the stored level number unchanged.
void GameManager::btn_Replay() {
    FadeInOut(2);
    SceneManager::Get().LoadScene("LoadingScene");
}

void GameManager::btn_MainMenu() {
    // The fade in MainMenuRoutine runs on game time and would stand still at the scale of 0 that
    // btn_pause sets.
    Time::timeScale = 1;
    StartRoutine(MainMenuRoutine());
}

Routine GameManager::MainMenuRoutine() {
    FadeInOut(2);
    co_await WaitSeconds{0};
    SceneManager::Get().LoadScene("MainMenu");
}

void GameManager::btn_pause() {
    PauseAllAudio(true);
    pnGamePlay->SetActive(false);
    pnPause->SetActive(true);
    Time::timeScale = 0;
    if (KorvoSdk* sdk = KorvoSdk::Available()) sdk->ShowSequence(1);
}

void GameManager::btn_resume() {
    Time::timeScale = 1;
    PauseAllAudio(false);
    pnGamePlay->SetActive(true);
    pnPause->SetActive(false);
}

void GameManager::SlideControlPanel(float y) {
    if (!controllSetting) {
        Log::Error("GameManager: controllSetting is not set");
        return;
    }
    // Real time: the panel has to move while the game stands still behind it.
    Tweens::LocalMoveAxis(controllSetting->transform(), 1, y, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
}

// Time stays stopped until a control is chosen: Steering, Arrows and MobileMotion each restore it
// and slide the panel back. Unlike btn_pause, this leaves the audio playing.
void GameManager::Setting() {
    Time::timeScale = 0;
    SlideControlPanel(kControlPanelOpen);
}

void GameManager::Steering() {
    Time::timeScale = 1;
    VehicleController::SetSteeringMode(SteeringMode::Wheel);
    SlideControlPanel(kControlPanelClosed);
}

void GameManager::Arrows() {
    Time::timeScale = 1;
    VehicleController::SetSteeringMode(SteeringMode::Arrows);
    SlideControlPanel(kControlPanelClosed);
}

void GameManager::MobileMotion() {
    Time::timeScale = 1;
    VehicleController::SetSteeringMode(SteeringMode::Tilt);
    SlideControlPanel(kControlPanelClosed);
}

// ---- fade ----

void GameManager::FadeInOut(float time) {
    Image* img = pnPleaseWait ? pnPleaseWait->Find<Image>() : nullptr;
    if (!img) {
        Log::Error("GameManager: pnPleaseWait has no image");
        return;
    }
    // The fade to clear starts only when the zero-length fade to opaque completes, so the two do
    // not compete for the same alpha. The Ref is tested because the image may be gone by then, for
    // instance when a button loads another scene right after this call.
    Ref<Image> target(img);
    UITweens::Fade(img, 1, 0).OnComplete([target, time] {
        if (target) UITweens::Fade(target.Get(), 0, time).SetEase(Ease::Linear);
    });
}

// ---- delayed activation ----

void GameManager::SetGameObject(GameObject* gb) { gbToActiveDeactive = gb; }

// The object is taken at the time of the call, so a later SetGameObject does not redirect a wait
// already running. Two objects can therefore be timed at once by remembering and scheduling them
// in turn.
void GameManager::ActiveLate(float time) {
    if (!gbToActiveDeactive) {
        Log::Info("GameObject not set");
        return;
    }
    StartRoutine(SetActiveAfter(gbToActiveDeactive.Get(), time, true));
}

void GameManager::DeActiveLate(float time) {
    if (!gbToActiveDeactive) {
        Log::Info("GameObject not set");
        return;
    }
    StartRoutine(SetActiveAfter(gbToActiveDeactive.Get(), time, false));
}

}  // namespace bm
