/*
 * Turns bool parameters into a playing clip and writes its pose to the transforms below the
 * object. Started enters the first state; from then on LateFrame asks NextByTransitions for a new
 * target, hands it to Enter, moves the clocks in Advance and writes the pose in ApplyPose. Play
 * and CrossFade reach the same Enter from outside. The methods share two indices into states:
 * current_ is the state playing and next_ the one being faded into, each -1 when there is none;
 * currentState and nextState hold the matching names.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace bm {

void AnimatorParameter::Bind(TypeBuilder<AnimatorParameter>& t) {
    FIELD(t, name);
    FIELD(t, value);
}

void AnimatorState::Bind(TypeBuilder<AnimatorState>& t) {
    FIELD(t, name);
    FIELD(t, clip);
    FIELD(t, speed);
    FIELD(t, loop);
}

void AnimatorCondition::Bind(TypeBuilder<AnimatorCondition>& t) {
    FIELD(t, parameter);
    FIELD(t, value);
}

void AnimatorTransition::Bind(TypeBuilder<AnimatorTransition>& t) {
    FIELD(t, from);
    FIELD(t, to);
    FIELD(t, conditions);
    FIELD(t, duration);
}

void Animator::Bind(TypeBuilder<Animator>& t) {
    FIELD(t, parameters);
    FIELD(t, states);
    FIELD(t, transitions);
    FIELD(t, defaultState);
    FIELD(t, crossFade);
    FIELD(t, speed);
    // These four are written only by Enter and Advance, which keep the names in step with current_
    // and next_.
    STATE(t, currentState);
    STATE(t, nextState);
    STATE(t, blend);
    STATE(t, stateTime);
    CALL(t, SetBool);
    CALL(t, SetTrue);
    CALL(t, SetFalse);
    CALL(t, Play);
    CALL(t, CrossFade);
}

int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorParameter* Animator::FindParameter(const std::string& name) {
    // The pointer goes into the parameters vector and holds only until that vector is changed.
    for (AnimatorParameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::Warn(const std::string& name) {
    // Names already reported are remembered, as a condition on an unknown parameter would
    // otherwise log in every frame.
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.push_back(name);
    Log::Warning("Animator on \"" + gameObject()->Path() + "\" has no parameter \"" + name + "\"");
}

void Animator::SetBool(const std::string& name, bool value) {
    if (AnimatorParameter* p = FindParameter(name))
        p->value = value;
    else
        Warn(name);
}

bool Animator::GetBool(const std::string& name) {
    if (AnimatorParameter* p = FindParameter(name)) return p->value;
    Warn(name);
    return false;
}

void Animator::Play(const std::string& state) {
    int s = FindState(state);
    if (s < 0) {
        Log::Warning("Animator on \"" + gameObject()->Path() + "\" has no state \"" + state + "\"");
        return;
    }
    Enter(s, 0);
}

void Animator::CrossFade(const std::string& state, float seconds) {
    int s = FindState(state);
    if (s < 0) {
        Log::Warning("Animator on \"" + gameObject()->Path() + "\" has no state \"" + state + "\"");
        return;
    }
    Enter(s, seconds);
}

void Animator::Started() {
    // A state entered by Play or CrossFade before this call is kept.
    if (current_ < 0 && !states.empty()) {
        int s = defaultState.empty() ? 0 : FindState(defaultState);
        if (s < 0) {
            Log::Warning("Animator on \"" + gameObject()->Path() + "\": default state \"" + defaultState +
                         "\" is not one of its states; starting in \"" + states[0].name + "\"");
            s = 0;
        }
        Enter(s, 0);
    }
}

void Animator::BindClips() {
    // bindings_ runs parallel to states and is built once, on the first LateFrame that has a
    // current state, so states must keep its order and size from then on.
    bound_ = true;
    bindings_.assign(states.size(), {});
    for (size_t i = 0; i < states.size(); ++i) bindings_[i].Bind(states[i].clip.clip, transform());
}

void Animator::Enter(int state, float fade) {
    // Without a current state there is nothing to fade from, so a CrossFade jumps too.
    if (current_ < 0 || fade <= 0) {
        // A jump: the new state plays from its start and any fade in progress is dropped.
        current_ = state;
        next_ = -1;
        stateTime = 0;
        blend = 0;
        currentState = states[state].name;
        nextState.clear();
        return;
    }
    if (next_ >= 0) {
        // A fade interrupted by another: the state being faded into becomes the one faded from.
        current_ = next_;
        stateTime = nextTime_;
        currentState = nextState;
    }
    // While Idle fades into Walk, a CrossFade to Walk has just made Walk current with the time it
    // had played, so the fade ends here instead of running from Walk to itself.
    if (state == current_) {
        next_ = -1;
        blend = 0;
        nextState.clear();
        return;
    }
    next_ = state;
    nextTime_ = 0;
    fadeTime_ = 0;
    fadeDuration_ = fade;
    blend = 0;
    nextState = states[state].name;
}

int Animator::NextByTransitions(int from, float& fade) {
    // The value for the mode without transitions; a transition taken below replaces it with its
    // own duration.
    fade = crossFade;
    const std::string& name = states[from].name;
    if (transitions.empty()) {
        // States named like parameters: stay while the own parameter holds, else go to the first
        // state whose parameter is true.
        if (AnimatorParameter* own = FindParameter(name); own && own->value) return -1;
        for (size_t i = 0; i < states.size(); ++i) {
            if (static_cast<int>(i) == from) continue;
            if (AnimatorParameter* p = FindParameter(states[i].name); p && p->value) return static_cast<int>(i);
        }
        return -1;
    }
    for (const AnimatorTransition& tr : transitions) {
        if (!tr.from.empty() && tr.from != "Any" && tr.from != name) continue;
        // A transition that leaves from any state would otherwise lead to its own target again in
        // each frame.
        if (tr.to == name) continue;
        bool holds = true;
        for (const AnimatorCondition& c : tr.conditions) {
            AnimatorParameter* p = FindParameter(c.parameter);
            if (!p) Warn(c.parameter);
            // An unknown parameter fails the condition even when the condition asks for false.
            if (!p || p->value != c.value) {
                holds = false;
                break;
            }
        }
        if (!holds) continue;
        int to = FindState(tr.to);
        if (to < 0) {
            Warn(tr.to);
            continue;
        }
        fade = tr.duration;
        return to;
    }
    return -1;
}

float Animator::ClipTime(int state, float t) const {
    float d = bindings_[state].Duration();
    // Also keeps a zero length away from fmod, which would return NaN.
    if (d <= 0) return 0;
    // At t = 5 a clip of 2 seconds stands at 2 when it does not loop and at 1 when it does.
    if (!states[state].loop) return std::min(t, d);
    return std::fmod(t, d);
}

void Animator::Advance(float dt) {
    stateTime += dt * speed * states[current_].speed;
    if (next_ < 0) return;
    nextTime_ += dt * speed * states[next_].speed;
    // The fade runs on plain game time: a speed of 2 doubles the pace of the clips, but a fade of
    // 0.25 seconds still takes 0.25.
    fadeTime_ += dt;
    // Frame times add up with rounding: without the slack a fade would end a frame late.
    if (fadeTime_ + 1e-6f >= fadeDuration_) {
        current_ = next_;
        // The clock gathered during the fade goes along, so the clip does not start over when the
        // fade ends.
        stateTime = nextTime_;
        currentState = nextState;
        next_ = -1;
        nextState.clear();
        blend = 0;
        return;
    }
    blend = fadeTime_ / fadeDuration_;
}

void Animator::ApplyPose() {
    if (next_ < 0) {
        bindings_[current_].Apply(ClipTime(current_, stateTime));
        return;
    }
    bindings_[current_].Sample(ClipTime(current_, stateTime), from_);
    bindings_[next_].Sample(ClipTime(next_, nextTime_), to_);
    // A part only one of the two clips drives blends with where the object stands now.
    std::vector<bool> matched(to_.size(), false);
    for (ClipBinding::Value& a : from_) {
        // The copy carries target and path, which Read needs when the other clip has no matching
        // part.
        ClipBinding::Value b = a;
        bool found = false;
        for (size_t i = 0; i < to_.size() && !found; ++i)
            if (!matched[i] && to_[i].target == a.target && to_[i].path == a.path) {
                b = to_[i];
                matched[i] = found = true;
            }
        if (!found) ClipBinding::Read(b);
        ClipBinding::Set(ClipBinding::Blend(a, b, blend));
    }
    // What is left are the parts only the new clip drives; they blend from the transform's present
    // value.
    for (size_t i = 0; i < to_.size(); ++i) {
        if (matched[i]) continue;
        ClipBinding::Value a = to_[i];
        ClipBinding::Read(a);
        ClipBinding::Set(ClipBinding::Blend(a, to_[i], blend));
    }
}

void Animator::LateFrame() {
    if (states.empty() || current_ < 0) return;
    if (!bound_) BindClips();
    float fade = 0;
    // During a fade the target counts as the state to leave. Asked from current_, the same
    // transition would hold again and Enter would end the fade at once.
    int to = NextByTransitions(next_ >= 0 ? next_ : current_, fade);
    if (to >= 0) Enter(to, fade);
    Advance(Time::frameTime);
    ApplyPose();
}

}  // namespace bm
