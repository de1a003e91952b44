#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/time/Routine.h"

namespace bm {

class Text;
class Image;
class LevelManager;

/// Runs one level of the game scene: the HUD (briefing, progress bar, countdown, pause, control
/// choice, fade) and the two ends of a level, level complete and game over.
class GameManager : public Component {
public:
    static void Bind(TypeBuilder<GameManager>& t);

    /// The controller of the current level scene.
    static inline Ref<GameManager> instance;

    Ref<GameObject> pnLevelComplete;  ///< level-complete panel, inactive during play
    Ref<GameObject> pnGamePlay;       ///< in-play HUD
    Ref<GameObject> pnGameOver;       ///< game-over panel
    Ref<GameObject> pnPause;          ///< pause panel
    Ref<GameObject> nextButton;       ///< Next button of the level-complete panel
    Ref<GameObject> pnPleaseWait;     ///< full-screen overlay whose image alpha is faded
    Ref<GameObject> controllSetting;  ///< control-choice panel, slides vertically in its parent
    Ref<GameObject> btnSetting;       ///< HUD button that opens the control-choice panel
    Ref<GameObject> msnBriefing;      ///< briefing panel; its first child holds the text
    Ref<GameObject> percentage;       ///< the progress-bar group
    Ref<Text> percentText;            ///< progress text
    Ref<Image> percentImg;            ///< progress fill, 0..1
    Ref<LevelManager> levelManager;   ///< the level set-up (its level count is used)
    Ref<Image> timerBG;               ///< timer background; its first child holds the text

    void Created() override;
    void Started() override;
    void Frame() override;

    /// Shows the progress bar or hides it, and the control-choice button, as the mission says.
    void LateStart();

    /// Shows a briefing for 5 s of game time.
    void ShowMsn(const std::string& msn);
    /// Hides the briefing at once.
    void HideMsn();
    /// Remembers a briefing for the help button without showing it.
    void Set_LastMsg(const std::string& msg);
    /// Shows the last briefing again.
    void HelpBtn();

    /// Shows progress current/total and completes the level at 99 %; a total of 0 or less counts
    /// as done.
    void Percentage(int current, int total);
    /// A percentage as the progress text shows it: one decimal, halves away from zero, then "%".
    static std::string PercentText(float percent);

    /// Starts the countdown with `laptime` seconds.
    void Timer(float laptime);
    /// Whole minutes left.
    int GetLeftMinutes();
    /// Whole seconds left within the minute.
    int GetLeftSeconds();
    /// Minutes × 60 + Seconds.
    float GetInitialTime();

    /// Ends the level as completed (once).
    void LevelComplete();
    /// Ends the level as failed (once).
    void GameOver();

    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    void btn_pause();
    void btn_resume();
    /// Stops time and slides the control-choice panel open (real time).
    void Setting();
    /// On-screen steering wheel.
    void Steering();
    /// On-screen arrow buttons.
    void Arrows();
    /// Device tilt.
    void MobileMotion();

    /// Fades the overlay from opaque to clear over `time` seconds of game time.
    void FadeInOut(float time);

    /// Remembers the object for ActiveLate and DeActiveLate.
    void SetGameObject(GameObject* gb);
    /// Activates the remembered object `time` seconds later.
    void ActiveLate(float time);
    /// Deactivates the remembered object `time` seconds later.
    void DeActiveLate(float time);

    // Read by the game's own components (not bound for scenes).
    /// The level was completed / failed (either may come first; only the first shows its panel).
    bool Completed() const { return isCompleted; }
    bool Over() const { return isOver; }
    /// Whether the countdown was started in this level, the seconds it was started with, and the
    /// seconds left now.
    bool HadCountdown() const { return countdownStarted_; }
    float CountdownStart() const { return countdownStart_; }
    float TimeLeft() const { return m_leftTime; }
    /// Takes the player back into a level that is over (not completed): the game-over panel goes,
    /// the HUD comes back and, where the level has a countdown, it runs again with `extraSeconds`
    /// more. Nothing happens unless the level is over and not completed.
    void ContinueAfterGameOver(float extraSeconds);

    // Bound from scene content; they do nothing.
    void PlayerHealth() {}
    void PointerDownBarrier() {}
    void PointerUpBarrier() {}
    void RewardDone() {}
    void RewardFailed() {}
    void btn_moreFun() {}

private:
    Routine HideBriefingAfter(float seconds);
    Routine LevelCompleteRoutine();
    Routine GameOverRoutine();
    Routine MainMenuRoutine();
    void SlideControlPanel(float y);
    void SetTimerText(const std::string& text);
    int LevelCount() const;

    bool isCompleted = false;
    bool isOver = false;
    std::string lastMsg;
    bool timer = false;
    bool timerRotate = true;
    float m_leftTime = 0;
    float Minutes = 0;
    float Seconds = 0;
    Ref<Text> m_text;
    bool timerTextMissingTold = false;  ///< the missing countdown text was reported
    bool countdownStarted_ = false;     ///< Timer ran in this level
    float countdownStart_ = 0;          ///< seconds Timer last started with
    Ref<GameObject> gbToActiveDeactive;
};

}  // namespace bm
