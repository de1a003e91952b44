#pragma once
#include <string>
#include <vector>

#include "platform/anim/ClipBinding.h"
#include "platform/anim/ClipRef.h"
#include "platform/core/Component.h"

namespace bm {

/// A named bool parameter of an Animator.
struct AnimatorParameter {
    static void Bind(TypeBuilder<AnimatorParameter>& t);
    std::string name;
    bool value = false;  ///< value at load; the dump shows the current one
};

/// A state of an Animator: a clip played while the state is current.
struct AnimatorState {
    static void Bind(TypeBuilder<AnimatorState>& t);
    std::string name;
    ClipRef clip;      ///< may be empty: the state holds the pose it was entered with
    float speed = 1;   ///< playback rate
    bool loop = true;  ///< false: the clip stops on its last key
};

/// One test of a transition: the bool `parameter` equals `value`.
struct AnimatorCondition {
    static void Bind(TypeBuilder<AnimatorCondition>& t);
    std::string parameter;
    bool value = true;
};

/// A change of state that happens once all its conditions hold.
struct AnimatorTransition {
    static void Bind(TypeBuilder<AnimatorTransition>& t);
    std::string from;  ///< state left; empty or "Any": from every other state
    std::string to;    ///< state entered
    std::vector<AnimatorCondition> conditions;
    float duration = 0.25f;  ///< cross-fade seconds of game time
};

/// An animation controller: states bound to clips, chosen by named bool parameters. Each frame
/// (LateFrame, after game code and routines changed parameters) it checks the transitions from the
/// current state in list order and takes the first whose conditions all hold, cross-fading into
/// the new state; then it advances on game time (standing still while the time scale is 0) and
/// sets the sampled pose on the objects below its own object by the tracks' node paths.
///
/// Without `transitions`, a state named like a bool parameter is entered (from a state whose own
/// parameter is false or missing) while that parameter is true, fading over `crossFade` seconds:
/// the usual set-up of an animal with "Idle", "Walk", ... states.
///
/// From event lists, which pass one constant argument, `SetTrue("Walk")` and `SetFalse("Walk")`
/// set a parameter; `SetBool Walk true` (two arguments) is for code, scenarios and scheduled calls.
class Animator : public Component {
public:
    static void Bind(TypeBuilder<Animator>& t);

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  ///< entered first; empty: the first state
    float crossFade = 0.25f;   ///< seconds of the fades made without `transitions`
    float speed = 1;           ///< playback rate of every state

    /// Sets a bool parameter; an unknown name logs a warning (once per name) and is ignored.
    void SetBool(const std::string& name, bool value);
    /// A bool parameter's value; an unknown name logs a warning (once per name) and reads false.
    bool GetBool(const std::string& name);
    /// Event-list forms of SetBool.
    void SetTrue(const std::string& name) { SetBool(name, true); }
    void SetFalse(const std::string& name) { SetBool(name, false); }
    /// Enters a state at once, without a fade; an unknown state logs a line.
    void Play(const std::string& state);
    /// Fades into a state over `seconds`.
    void CrossFade(const std::string& state, float seconds);

    /// The state playing (the one faded from during a fade); empty before the first frame.
    const std::string& CurrentState() const { return currentState; }
    /// The state faded into, or empty.
    const std::string& NextState() const { return nextState; }
    /// Weight of the state faded into: 0 at the start of a fade, 1 at its end; 0 without a fade.
    float FadeWeight() const { return blend; }
    /// Seconds the current state has played (before wrapping).
    float StateTime() const { return stateTime; }

    void Started() override;
    void LateFrame() override;

private:
    int FindState(const std::string& name) const;
    AnimatorParameter* FindParameter(const std::string& name);
    void Warn(const std::string& name);
    void BindClips();
    void Enter(int state, float fade);
    // The state a transition from `from` leads to now (and its fade seconds), or -1.
    int NextByTransitions(int from, float& fade);
    void Advance(float dt);
    void ApplyPose();
    float ClipTime(int state, float t) const;

    std::string currentState;
    std::string nextState;
    float blend = 0;
    float stateTime = 0;

    int current_ = -1;
    int next_ = -1;
    float nextTime_ = 0;
    float fadeTime_ = 0;
    float fadeDuration_ = 0;
    bool bound_ = false;
    std::vector<ClipBinding> bindings_;  // per state
    std::vector<std::string> warned_;
    std::vector<ClipBinding::Value> from_, to_;  // scratch poses
};

}  // namespace bm
