/*
 * Queues fed input and turns it into per-frame state, pointer events and axis values. The feeding
 * calls for fingers, keys and the wheel only append events; Poll applies them in order, holds back
 * a second change of the same finger or key, then reports held fingers to their handlers. Gamepad,
 * tilt and held-axis values skip the queue and act at once. The shared data sits in one State that
 * belongs to the engine context, so reads made after Poll see that frame's result.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "platform/core/ContextPart.h"
#include "platform/core/Dispatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/AxisSource.h"
#include "platform/input/ScenePick.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UILayout.h"

namespace bm {
namespace {

// `pos` is a screen position for finger events and the notches turned for Wheel. `key` is filled
// only for key events, already in lower case.
struct QueuedEvent {
    enum Kind { Down, Up, Move, KeyDown, KeyUp, Wheel } kind;
    int finger = 0;
    Vector2 pos;
    std::string key;
    bool IsFinger() const { return kind == Down || kind == Up || kind == Move; }
};

// An entry stays in the map after the finger goes up, so its last position and press position can
// still be read; `down` tells whether it is held.
struct FingerState {
    bool down = false;
    bool downThisFrame = false;
    bool upThisFrame = false;
    Vector2 pos, pressPos;
    Ref<GameObject> target;  // object whose handlers got the press
    // Fixed when the press lands: a component enabled later during the same hold gets none of its
    // events.
    std::vector<Ref<Component>> handlers;
    bool onUI = false;
    Vector3 worldPoint;
};

struct State : ContextPart {
    std::deque<QueuedEvent> queue;
    std::map<int, FingerState> fingers;
    // The `std::less<>` comparator lets these be searched with a string_view without building a
    // string.
    std::set<std::string, std::less<>> keys, keysDown, keysUp;
    std::map<std::string, float, std::less<>> heldAxes;  // the runner's
    std::map<std::string, float, std::less<>> padAxes;
    std::set<std::string, std::less<>> padButtons;
    Vector3 tilt;
    Vector2 wheel;  // notches turned this frame
    bool axesMuted = false;
    Ref<GameObject> modalLayer;  // while set, presses reach only what is under it
    SteeringMode mode = SteeringMode::Wheel;
    // Not owned. AxisValue calls through these pointers, so a control must be removed before it is
    // destroyed.
    std::vector<AxisSource*> sources;
    unsigned long stamp = 0;
};

State& S() { return Installed<State>::Get("the input state"); }

// Desktop bindings of the named axes (the table in Input.h).
enum class Pad { None, StickX, StickY, Shoulders, Triggers };
struct Binding {
    std::string_view axis;
    std::string_view negKey, posKey, negKey2, posKey2;
    Pad pad;
    std::string_view padAxis;  // stick axis for StickX / StickY
    bool digital;              // the machines move only at exactly -1 or +1
    bool flip = false;         // the pad moves it the other way (a crane boom raised by -1)
};
// BindingValue takes the first row whose axis matches, and an axis without a row reads 0. An empty
// key name means there is no such key.
constexpr Binding kBindings[] = {
    {"Horizontal", "a", "d", "left", "right", Pad::StickX, "leftx", false},
    {"Vertical", "s", "w", "down", "up", Pad::StickY, "lefty", false},
    {"StateRotatPart", "q", "e", "", "", Pad::StickX, "rightx", true},
    {"ExcvatorBody", "q", "e", "", "", Pad::StickX, "rightx", true},
    // r raises and f lowers a boom on every machine: the crane's rises at -1, the excavator's at +1.
    {"BigPart", "r", "f", "", "", Pad::StickY, "righty", true, true},
    {"ExcvatorArm", "f", "r", "", "", Pad::StickY, "righty", true},
    {"InnerPart", "g", "t", "", "", Pad::Shoulders, "", true},
    {"StateScroll", "g", "t", "", "", Pad::Shoulders, "", true},
    {"ExcvatorForeArm", "g", "t", "", "", Pad::Shoulders, "", true},
    {"Rope", "h", "y", "", "", Pad::Triggers, "", true},
    {"ExcvatorHand", "h", "y", "", "", Pad::Triggers, "", true},
};

float PadAxis(std::string_view name) {
    auto it = S().padAxes.find(name);
    return it == S().padAxes.end() ? 0.0f : it->second;
}
bool PadButton(std::string_view name) { return S().padButtons.count(name) > 0; }

// Keys win over the gamepad. The pad is read only when the keys give 0, which is also the case
// when both directions are held.
float BindingValue(std::string_view axis) {
    for (const Binding& b : kBindings) {
        if (b.axis != axis) continue;
        auto key = [](std::string_view k) { return !k.empty() && Input::KeyHeld(k); };
        // Each side counts once however many of its keys are down: "a" with "left" gives -1, "a"
        // with "d" gives 0.
        float keys = (key(b.posKey) || key(b.posKey2) ? 1.0f : 0.0f) - (key(b.negKey) || key(b.negKey2) ? 1.0f : 0.0f);
        if (keys != 0) return keys;
        float pad = 0;
        switch (b.pad) {
            case Pad::StickX:
                pad = PadAxis(b.padAxis);
                // The d-pad adds to the stick, and the clamp below limits the sum: 0.4 + 1 = 1.4
                // becomes 1.
                if (b.axis == "Horizontal") pad += (PadButton("dpright") ? 1 : 0) - (PadButton("dpleft") ? 1 : 0);
                break;
            case Pad::StickY:  // SDL's y grows downwards; pushing up is +1
                pad = -PadAxis(b.padAxis);
                if (b.axis == "Vertical") pad += (PadButton("dpup") ? 1 : 0) - (PadButton("dpdown") ? 1 : 0);
                break;
            case Pad::Shoulders:
                pad = (PadButton("rightshoulder") ? 1.0f : 0.0f) - (PadButton("leftshoulder") ? 1.0f : 0.0f);
                break;
            case Pad::Triggers:
                pad = PadAxis("righttrigger") - PadAxis("lefttrigger");
                break;
            case Pad::None:
                break;
        }
        // Flipping comes before the digital step. For "BigPart" a stick pushed up reports -0.8, is
        // negated to 0.8, flipped to -0.8 and ends as -1.
        if (b.flip) pad = -pad;
        pad = std::clamp(pad, -1.0f, 1.0f);
        // Exactly 0.5 already counts as full; 0.49 gives 0.
        if (b.digital) pad = pad >= 0.5f ? 1.0f : (pad <= -0.5f ? -1.0f : 0.0f);
        return pad;
    }
    return 0;
}

// The nearest object at or above `go` with an enabled pointer handler.
GameObject* HandlerOwner(GameObject* go) {
    // Climbing the parents lets a press on a child without handlers, such as a button's label,
    // reach the button. Components that are disabled or about to be destroyed don't make an object
    // an owner.
    for (GameObject* g = go; g; g = g->parent())
        for (auto& c : g->components())
            if (c->IsRunning() && !c->DestroyRequested() && dynamic_cast<PointerHandler*>(c.get())) return g;
    return nullptr;
}

// `onUI` with a null `owner` means the press was stopped before the scene but has nobody to tell.
struct Hit {
    GameObject* owner = nullptr;
    bool onUI = false;
    Vector3 point;
};

// The layer counts as being under itself.
bool Under(const GameObject* go, const GameObject* layer) {
    for (const GameObject* g = go; g; g = g->parent())
        if (g == layer) return true;
    return false;
}

// UI first: a press on any UI element never reaches the scene below it. While a modal layer is
// up nothing but that layer's own elements is reached, whatever is drawn (or not) over the rest.
Hit HitAt(Vector2 p) {
    if (const GameObject* layer = S().modalLayer.Get()) {
        GameObject* ui = UILayout::HitTest(p);
        if (ui && Under(ui, layer)) return {HandlerOwner(ui), true, {}};
        // Reported as UI although nothing was hit, so the press isn't treated as one on the scene.
        return {nullptr, true, {}};
    }
    if (GameObject* ui = UILayout::HitTest(p)) return {HandlerOwner(ui), true, {}};
    if (auto h = ScenePick::Pick(p)) return {HandlerOwner(h->object), false, h->point};
    return {};
}

// Builds a separate copy of the values, so handlers called one after another get the same data
// even if one of them changes the finger's state.
PointerEventData DataOf(int finger, const FingerState& f, bool over) {
    PointerEventData d;
    d.finger = finger;
    d.position = f.pos;
    d.pressPosition = f.pressPos;
    d.pressed = f.target.Get();
    d.onUI = f.onUI;
    d.over = over;
    d.worldPoint = f.worldPoint;
    return d;
}

template <class Fn>
void EachHandler(const FingerState& f, Fn fn) {
    auto handlers = f.handlers;  // a handler may start another press
    // Each reference is resolved just before its call, because an earlier handler may have
    // disabled or destroyed this component; it is then skipped.
    for (auto& r : handlers)
        if (Component* c = r.Get(); c && c->IsRunning())
            if (auto* h = dynamic_cast<PointerHandler*>(c)) Dispatch(c, "a pointer event", [&] { fn(h); });
}

// The finger's state is complete before any handler runs, so a handler that asks GetFinger or
// PressedObject already sees this press.
void Press(int finger, Vector2 pos) {
    FingerState& f = S().fingers[finger];
    f.down = f.downThisFrame = true;
    f.pos = f.pressPos = pos;
    Hit hit = HitAt(pos);
    f.target = hit.owner;
    f.onUI = hit.onUI;
    f.worldPoint = hit.point;
    f.handlers.clear();
    // All running handlers on the owner get the press, but those on its ancestors don't: the
    // search stopped at the nearest owner.
    if (hit.owner)
        for (auto& c : hit.owner->components())
            if (c->IsRunning() && dynamic_cast<PointerHandler*>(c.get())) f.handlers.emplace_back(c.get());
    PointerEventData d = DataOf(finger, f, true);
    EachHandler(f, [&](PointerHandler* h) { h->PointerPressed(d); });
}

void Release(int finger, Vector2 pos) {
    FingerState& f = S().fingers[finger];
    f.pos = pos;
    f.down = false;
    f.upThisFrame = true;
    // Compares owners, not the exact elements hit, so sliding from a button's label to its
    // background is still over the button. A target that has gone away gives false.
    bool over = f.target && HitAt(pos).owner == f.target.Get();
    PointerEventData d = DataOf(finger, f, over);
    // The handlers are called from a copy, since the live entry is emptied first. A handler that
    // looks at the finger finds it already free. The event data has to be built before that,
    // because it reads the target.
    FingerState copy = f;
    f.target.Reset();
    f.handlers.clear();
    EachHandler(copy, [&](PointerHandler* h) { h->PointerReleased(d); });
}

void Apply(const QueuedEvent& e) {
    auto& s = S();
    switch (e.kind) {
        case QueuedEvent::Down:
            if (s.fingers[e.finger].down)
                s.fingers[e.finger].pos = e.pos;  // already held: a move
            else
                Press(e.finger, e.pos);
            break;
        case QueuedEvent::Up:
            if (s.fingers[e.finger].down)
                Release(e.finger, e.pos);
            else
                s.fingers[e.finger].pos = e.pos;
            break;
        case QueuedEvent::Move:
            s.fingers[e.finger].pos = e.pos;
            break;
        case QueuedEvent::KeyDown:
            // `second` is true only when the key wasn't held, so repeated key-down events don't
            // make KeyPressed true again.
            if (s.keys.insert(e.key).second) s.keysDown.insert(e.key);
            break;
        case QueuedEvent::KeyUp:
            if (s.keys.erase(e.key)) s.keysUp.insert(e.key);
            break;
        case QueuedEvent::Wheel:
            // Several wheel events in one frame add up; Poll clears the sum at the next frame.
            s.wheel = s.wheel + e.pos;
            break;
    }
}

// Whether the event would change a finger's or key's held state.
bool IsTransition(const QueuedEvent& e) {
    // Must be asked before Apply, which changes the very state compared here. Moves and wheel
    // turns are no transitions and may occur any number of times in a frame.
    auto& s = S();
    switch (e.kind) {
        case QueuedEvent::Down:
            return !s.fingers[e.finger].down;
        case QueuedEvent::Up:
            return s.fingers[e.finger].down;
        case QueuedEvent::KeyDown:
            return !s.keys.count(e.key);
        case QueuedEvent::KeyUp:
            return s.keys.count(e.key) > 0;
        default:
            return false;
    }
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because `std::tolower` is undefined for negative values
    // other than EOF, and plain char may be signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Runs in three steps: clear last frame's edges, apply the queue, send the drags. With Down, Up,
// Down, Up queued for one finger, each call applies one of them and puts the rest back, so the
// sequence takes four frames.
void Input::Poll() {
    auto& s = S();
    for (auto& [id, f] : s.fingers) f.downThisFrame = f.upThisFrame = false;
    s.keysDown.clear();
    s.keysUp.clear();
    s.wheel = {};

    std::deque<QueuedEvent> pending;
    // Handlers run inside Apply and may feed input. The swap makes their events go to the emptied
    // queue and not into the one being walked.
    pending.swap(s.queue);
    std::deque<QueuedEvent> deferred;
    std::set<std::string> changed, blocked;  // "f<n>" for fingers, "k<name>" for keys
    for (const QueuedEvent& e : pending) {
        // The prefix keeps finger 1 ("f1") apart from the key "f1" ("kf1").
        std::string id = e.IsFinger() ? "f" + std::to_string(e.finger) : "k" + e.key;
        // Once blocked, even moves of that finger wait, so its events keep their order. Other
        // fingers and keys carry on.
        if (blocked.count(id)) {
            deferred.push_back(e);
            continue;
        }
        if (IsTransition(e)) {
            if (changed.count(id)) {  // second change this frame: keep it and what follows for later
                blocked.insert(id);
                deferred.push_back(e);
                continue;
            }
            changed.insert(id);
        }
        Apply(e);
    }
    // Input fed by the handlers themselves comes after what was already waiting.
    for (auto& e : s.queue) deferred.push_back(e);
    s.queue.swap(deferred);

    // Held fingers tell their handlers where they are once per frame.
    std::vector<int> held;
    for (auto& [id, f] : s.fingers)
        if (f.down && f.target) held.push_back(id);
    // Works on collected ids because a handler can change the map, for instance through Reset;
    // each finger is therefore looked up again.
    for (int id : held) {
        auto it = s.fingers.find(id);
        if (it == s.fingers.end() || !it->second.down) continue;
        FingerState& f = it->second;
        bool over = f.target && HitAt(f.pos).owner == f.target.Get();
        PointerEventData d = DataOf(id, f, over);
        // Sent on each poll while the finger is held, even if it hasn't moved, and also in the
        // poll that delivered its press.
        EachHandler(f, [&](PointerHandler* h) { h->PointerDragged(d); });
    }
}

float Input::AxisValue(std::string_view name) {
    auto& s = S();
    if (s.axesMuted) return 0;
    bool found = false;
    unsigned long best = 0;
    float value = 0;
    for (AxisSource* src : s.sources) {
        float v = 0;
        // A control that holds the axis at 0 still counts as found and hides the keyboard. Of
        // stamps 3 and 7 the 7 wins; with equal stamps the control registered later does.
        if (src->ReadAxis(name, v) && (!found || src->holdStamp >= best)) {
            found = true;
            best = src->holdStamp;
            value = v;
        }
    }
    if (found) return std::clamp(value, -1.0f, 1.0f);
    // A 0 from the bindings means no input there, so the runner's held value is used next.
    if (float b = BindingValue(name); b != 0) return b;
    auto it = s.heldAxes.find(name);
    return it == s.heldAxes.end() ? 0.0f : it->second;
}

bool Input::KeyHeld(std::string_view key) { return S().keys.count(Lower(key)) > 0; }
bool Input::KeyPressed(std::string_view key) { return S().keysDown.count(Lower(key)) > 0; }
bool Input::GetKeyUp(std::string_view key) { return S().keysUp.count(Lower(key)) > 0; }

bool Input::GetPointerDown() {
    // Looked up with `find`, so that asking about a finger never seen doesn't create an entry.
    auto it = S().fingers.find(0);
    return !S().modalLayer && it != S().fingers.end() && it->second.downThisFrame;
}
bool Input::GetPointerUp() {
    auto it = S().fingers.find(0);
    return !S().modalLayer && it != S().fingers.end() && it->second.upThisFrame;
}
bool Input::GetPointer() { return !S().modalLayer && GetFinger(0); }

namespace {
bool (*g_controlAnswer)() = nullptr;  // wiring, like the type registry: it outlives contexts
}  // namespace

bool Input::PlayerHasControl() { return !g_controlAnswer || g_controlAnswer(); }
void Input::SetControlAnswer(bool (*answer)()) { g_controlAnswer = answer; }
Vector2 Input::PointerPosition() { return FingerPosition(0); }

int Input::FingerCount() {
    int n = 0;
    // Released fingers stay in the map, so its size would count too many.
    for (auto& [id, f] : S().fingers) n += f.down ? 1 : 0;
    return n;
}
bool Input::GetFinger(int finger) {
    auto it = S().fingers.find(finger);
    return it != S().fingers.end() && it->second.down;
}
Vector2 Input::FingerPosition(int finger) {
    auto it = S().fingers.find(finger);
    return it == S().fingers.end() ? Vector2{} : it->second.pos;
}
GameObject* Input::PressedObject(int finger) {
    auto it = S().fingers.find(finger);
    return it == S().fingers.end() || !it->second.down ? nullptr : it->second.target.Get();
}

Vector2 Input::PressPosition(int finger) {
    auto it = S().fingers.find(finger);
    return it == S().fingers.end() ? Vector2{} : it->second.pressPos;
}

Vector2 Input::WheelDelta() { return S().wheel; }

void Input::TakePress(int finger, GameObject* owner) {
    auto it = S().fingers.find(finger);
    if (it == S().fingers.end() || !it->second.down || !owner || it->second.target.Get() == owner) return;
    FingerState& f = it->second;
    // Taken before the target changes, so the old handlers still see their own object as the
    // pressed one, with `over` false.
    PointerEventData d = DataOf(finger, f, false);
    FingerState before = f;
    // The new owner is in place before the old handlers hear of the release. Its own handlers get
    // no PointerPressed, only the drags and the release.
    f.target = owner;
    f.handlers.clear();
    for (auto& c : owner->components())
        if (c->IsRunning() && dynamic_cast<PointerHandler*>(c.get())) f.handlers.emplace_back(c.get());
    // Let go away from the object, as if the finger had slid off it: a button clicks nothing.
    EachHandler(before, [&](PointerHandler* h) { h->PointerReleased(d); });
}

void Input::SetAxesMuted(bool muted) { S().axesMuted = muted; }
void Input::SetModalLayer(GameObject* layer) { S().modalLayer = layer; }
GameObject* Input::ModalLayer() { return S().modalLayer.Get(); }
bool Input::AxesMuted() { return S().axesMuted; }

void Input::HoldAxis(std::string_view name, float value) {
    float v = std::clamp(value, -1.0f, 1.0f);
    // The clamp comes first, so 2.5 is stored as 1. Storing 0 and having no entry read the same,
    // so 0 removes the entry.
    if (v == 0)
        S().heldAxes.erase(std::string(name));
    else
        S().heldAxes[std::string(name)] = v;
}

void Input::ReleaseHeldAxes() { S().heldAxes.clear(); }

void Input::PointerDown(Vector2 p, int finger) { S().queue.push_back({QueuedEvent::Down, finger, p, {}}); }
void Input::PointerUp(Vector2 p, int finger) { S().queue.push_back({QueuedEvent::Up, finger, p, {}}); }
void Input::PointerMove(Vector2 p, int finger) { S().queue.push_back({QueuedEvent::Move, finger, p, {}}); }
void Input::KeyDown(std::string_view key) { S().queue.push_back({QueuedEvent::KeyDown, 0, {}, Lower(key)}); }
void Input::KeyUp(std::string_view key) { S().queue.push_back({QueuedEvent::KeyUp, 0, {}, Lower(key)}); }
void Input::Wheel(Vector2 notches) { S().queue.push_back({QueuedEvent::Wheel, 0, notches, {}}); }

void Input::GamepadAxis(std::string_view axis, float value) {
    // Skips the queue: a later value in the same frame replaces this one, and no pressed or
    // released edge is recorded.
    S().padAxes[Lower(axis)] = std::clamp(value, -1.0f, 1.0f);
}
void Input::GamepadButton(std::string_view button, bool down) {
    if (down)
        S().padButtons.insert(Lower(button));
    else
        S().padButtons.erase(Lower(button));
}

void Input::SetTilt(Vector3 a) { S().tilt = a; }
Vector3 Input::Tilt() { return S().tilt; }

namespace {
bool g_tiltSensor = false;  // outside State: forgetting held input does not unplug a device
}
void Input::SetTiltSensor(bool present) { g_tiltSensor = present; }
bool Input::HasTiltSensor() { return g_tiltSensor; }

void Input::ReleaseAll() {
    auto& s = S();
    // KeyUp and PointerUp only append to the queue, so walking the sets here is fine. The releases
    // reach KeyUp reads and handlers at the next Poll, while the gamepad values below go at once.
    // Axes held by HoldAxis stay.
    for (auto& k : s.keys) KeyUp(k);
    for (auto& [id, f] : s.fingers)
        if (f.down) PointerUp(f.pos, id);
    s.padAxes.clear();
    s.padButtons.clear();
}

bool Input::Click(GameObject* go) {
    if (!go) {
        Log::Warning("click: no object to click");
        return false;
    }
    if (!UILayout::IsShown(go) || UILayout::GroupAlphaOf(go) <= 0) {
        Log::Warning("click on \"" + go->Path() + "\": it is not shown on a canvas");
        return false;
    }
    auto r = UILayout::ScreenRectOf(go);
    Vector2 c = r ? r->Center() : Vector2{};
    // The far edges are exclusive: on a screen 1920 wide a centre at x = 1920 is off it, one at
    // 1919 is on it.
    if (!r || r->width <= 0 || r->height <= 0 || c.x < 0 || c.y < 0 || c.x >= Screen::Width() ||
        c.y >= Screen::Height()) {
        Log::Warning("click on \"" + go->Path() + "\": its centre is not on the screen");
        return false;
    }
    // The click goes through the same hit-testing as a finger: tell when something else is on top.
    GameObject* top = UILayout::HitTest(c);
    bool reaches = false;
    // Climbs from the topmost element, so a hit on a child of `go` counts as reaching it.
    for (GameObject* g = top; g; g = g->parent()) reaches = reaches || g == go;
    // These two cases are only logged. The click is still queued and true returned, so the result
    // says that a click was sent, not that `go` received it.
    if (const GameObject* layer = S().modalLayer.Get(); layer && !Under(go, layer))
        Log::Info("click on \"" + go->Path() + "\" reaches nothing: \"" + layer->Path() + "\" is up over the game");
    else if (!reaches)
        Log::Info("click on \"" + go->Path() + "\" lands on " + (top ? "\"" + top->Path() + "\"" : "nothing") +
                  " at its centre");
    PointerDown(c, 0);
    PointerUp(c, 0);
    return true;
}

std::unique_ptr<ContextPart> Input::MakeState() { return ContextPart::Make<State>(); }

void Input::Reset() {
    auto& s = S();
    // The registered controls are carried over the wipe; otherwise those still enabled would no
    // longer be read by AxisValue. The rest, including the steering mode and modal layer, returns
    // to its defaults.
    auto sources = std::move(s.sources);
    s = State();
    s.sources = std::move(sources);
}

void Input::SetSteeringMode(SteeringMode mode) { S().mode = mode; }
SteeringMode Input::GetSteeringMode() { return S().mode; }

void Input::AddAxisSource(AxisSource* src) {
    auto& v = S().sources;
    // Adding a control twice keeps one entry, so a single removal is enough.
    if (std::find(v.begin(), v.end(), src) == v.end()) v.push_back(src);
}
void Input::RemoveAxisSource(AxisSource* src) {
    // Components leaving after the engine context ended have nothing to unregister.
    if (State* s = Installed<State>::Find()) std::erase(s->sources, src);
}
// Counts up before returning, so the first stamp is 1, above the 0 of a control that never took
// hold.
unsigned long Input::NextHoldStamp() { return ++S().stamp; }

}  // namespace bm
